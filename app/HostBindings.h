#pragma once
// The host's own bind list for the scripts: every subsystem's registrations
// that exist so far, in the order of building. The engine list comes first
// (the runtime registers it itself).

#include "engine/lua/Registration.h"

namespace app {

engine::lua::BindList HostBindList();

}  // namespace app
