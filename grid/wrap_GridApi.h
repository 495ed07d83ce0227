#pragma once
// What the scripts see of a loaded grid world's facade and of the
// path-finding records it takes and returns.

#include "engine/lua/Registration.h"

namespace Brisel {

engine::lua::BindList GetGridApiBindList();

}  // namespace Brisel
