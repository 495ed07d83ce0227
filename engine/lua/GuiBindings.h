#pragma once
// The immediate-mode GUI's types the scripts see: the style (GUIStyle)
// that developer overlays take. Part of the engine bind list.

#include "engine/lua/Registration.h"

namespace engine::lua {

// Text alignment, shared by UI texts and GUI styles (engine UI list).
void BindTextAnchor(lua_State* L);
void BindGuiTypes(lua_State* L);

}  // namespace engine::lua
