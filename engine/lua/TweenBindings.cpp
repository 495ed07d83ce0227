/*
 * Wraps script callbacks as std::function values for the tween library and registers the callback
 * names and the tween handle classes with a script state.
 */
#include "engine/lua/TweenBindings.h"

#include "engine/lua/Class.h"
#include "engine/tween/Tween.h"

namespace engine::lua {

std::function<void()> AsTweenCall(TweenCallback callback) {
    // A lambda around an unset callback would still make a std::function that tests as set, so the
    // empty one is returned here.
    if (!callback) return nullptr;
    return [callback = std::move(callback)] { callback(); };
}

std::function<void(int)> AsTweenCall(TweenCallbackInt callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)](int i) { callback(i); };
}

void BindTweenTypes(lua_State* L) {
    NameCallback<TweenCallback>("TweenCallback");
    NameCallback<TweenCallbackInt>("TweenCallback<int>");
    // Handles only: scripts pass them back to the tween facades.
    Class<Tween>(L, "Tween")
        .method<&Tween::IsActive>("IsActive")
        .method<&Tween::IsPlaying>("IsPlaying")
        .finish();
    Class<Sequence, Tween>(L, "Sequence").finish();
}

}  // namespace engine::lua
