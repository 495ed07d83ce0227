#pragma once
// Every script registration of the UI widgets, in order; the host's bind
// list appends it.

#include "engine/lua/Registration.h"

namespace Brisel {

engine::lua::BindList GetUIBindList();

}  // namespace Brisel
