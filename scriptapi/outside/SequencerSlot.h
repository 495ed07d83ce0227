#pragma once
// Callback slots over the engine's tween component and cutscene player,
// which keep a plain std::function<void()>.

#include <functional>

#include "engine/lua/FunctionSlot.h"

namespace scriptapi {

// A setter-only accessor for the std::function that `Slot(self)` returns.
template <class D, class C, std::function<void()>& (*Slot)(C*)>
void SetFunctionSlot(C* self, lua_State* L) {
    engine::lua::AssignFunctionSlot<engine::lua::DelegateCall<D>>(Slot(self), L);
}

}  // namespace scriptapi
