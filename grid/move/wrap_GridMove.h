#pragma once
// What the scripts see of movement, jump links and placement on their own:
// the result enumerations and the records they fill.

#include "engine/lua/Registration.h"

namespace Brisel {

engine::lua::BindList GetGridMoveBindList();

}  // namespace Brisel
