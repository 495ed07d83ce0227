#pragma once
// Script-visible wait instructions and the URL fetch handle that scripts
// hand to components to wait on.

#include "engine/lua/LuaApi.h"

namespace engine::lua {

void BindWaitInstructions(lua_State* L);

}  // namespace engine::lua
