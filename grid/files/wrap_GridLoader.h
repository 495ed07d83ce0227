#pragma once
// What the scripts see of the grid's loader statics and shape maps.

#include "engine/lua/Registration.h"

namespace Brisel {

engine::lua::BindList GetGridBindList();

}  // namespace Brisel
