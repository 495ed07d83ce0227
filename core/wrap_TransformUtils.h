#pragma once
// Script registration of Utils.TransformUtils and IgnoreShadow.

#include "engine/lua/Delegate.h"
#include "engine/lua/LuaApi.h"

namespace Utils {

// The tween library's no-argument completion callback as scripts pass it
// (shared by every tween wrapper, so one script function serves them all).
using TweenCallback = engine::lua::Delegate<struct TweenCallbackTag, void()>;

void BindTransformUtils(lua_State* L);
void BindIgnoreShadow(lua_State* L);

}  // namespace Utils
