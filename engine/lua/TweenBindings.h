#pragma once
// The tween library as the scripts see it: tweens and sequences as opaque
// handles, and the library's two callback types (no arguments; one
// integer). Part of the engine bind list.

#include <functional>

#include "engine/lua/Delegate.h"
#include "engine/lua/Registration.h"

namespace engine::lua {

using TweenCallback = Delegate<struct TweenCallbackTag, void()>;
using TweenCallbackInt = Delegate<struct TweenCallbackIntTag, void(int)>;

// Host forms of the script callbacks (empty for an unset callback).
std::function<void()> AsTweenCall(TweenCallback callback);
std::function<void(int)> AsTweenCall(TweenCallbackInt callback);

void BindTweenTypes(lua_State* L);

}  // namespace engine::lua
