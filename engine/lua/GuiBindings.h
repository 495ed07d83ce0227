#pragma once
// The immediate-mode GUI's types the scripts see: the style (GUIStyle)
// that developer overlays take. Part of the engine bind list.

#include "engine/lua/Registration.h"

namespace engine::lua {

void BindGuiTypes(lua_State* L);

}  // namespace engine::lua
