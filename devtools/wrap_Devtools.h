#pragma once
// The script-visible types of the developer tools, in registration order.

#include "engine/lua/Registration.h"

namespace devtools {

engine::lua::BindList GetDevtoolsBindList();

}  // namespace devtools
