#pragma once
// Script-visible render and UI-input types of the engine: the camera (which
// scripts pass to the camera helpers) and the pointer event data that UI
// handlers take.

#include "engine/lua/LuaApi.h"

namespace engine::lua {

void BindRenderTypes(lua_State* L);
// The UI event records and their events (engine UI list).
void BindEventDataTypes(lua_State* L);

}  // namespace engine::lua
