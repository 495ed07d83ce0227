#pragma once
// Script registration of Utils.TransformUtils and IgnoreShadow.

#include "engine/lua/LuaApi.h"
#include "engine/lua/SharedCallbacks.h"

namespace Utils {

// The tween completions are the class library's plain no-argument callback,
// the one type every member of that shape takes, so a script function that
// serves a tween can serve any of them.
using TweenCallback = engine::lua::Action<>;

void BindTransformUtils(lua_State* L);
void BindIgnoreShadow(lua_State* L);

}  // namespace Utils
