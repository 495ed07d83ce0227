#pragma once
// Script-visible scene types of the engine: object root, scene object,
// component, transform, behaviour, game-code component base, and the clocks.

#include "engine/lua/LuaApi.h"

namespace engine::lua {

void BindSceneTypes(lua_State* L);
// The UI component base (first of the engine UI list).
void BindUIBehaviour(lua_State* L);

}  // namespace engine::lua
