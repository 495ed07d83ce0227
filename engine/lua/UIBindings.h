#pragma once
// The engine UI types the scripts see: rects, canvases, graphics, layout
// elements, controls, the scroll view and UI events. Part of the engine
// bind list, after the scene types.

#include "engine/lua/Registration.h"

namespace engine::lua {

void BindUITypes(lua_State* L);

}  // namespace engine::lua
