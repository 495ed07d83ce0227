#pragma once
// The host's bind list for the scripts after the two engine lists (which the
// runtime registers itself): the host's own third list, then the script
// interface registry.

#include "engine/lua/Registration.h"

namespace app {

engine::lua::BindList HostBindList();

}  // namespace app
