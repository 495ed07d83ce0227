#pragma once
// Callback slots over host components that keep a plain std::function (the
// engine's tween component and cutscene player know nothing of scripts).
// The slot's delegate lives inside the function, so the "+=" and removal
// forms find what an earlier assignment put there, as with any slot.

#include <functional>

#include "engine/lua/Class.h"

namespace scriptapi {

// The function a slot stores: it calls the delegate's targets.
template <class D>
struct DelegateCall {
    D delegate;  // The script's callbacks, in the order added.
    void operator()() const { delegate(); }
};

// A setter-only accessor for the std::function that `Slot(self)` returns:
// nil clears it, a function or a callback box replaces it, {"+=", f} adds
// and {other, f} removes. A host function held there before is replaced.
template <class D, class C, std::function<void()>& (*Slot)(C*)>
void SetFunctionSlot(C* self, lua_State* L) {
    std::function<void()>& fn = Slot(self);
    DelegateCall<D>* call = fn.template target<DelegateCall<D>>();
    D delegate = call ? call->delegate : D();
    engine::lua::AssignSlot(engine::lua::BindStateOf(L), L, 2, delegate);
    if (delegate.Empty())
        fn = nullptr;
    else
        fn = DelegateCall<D>{std::move(delegate)};
}

}  // namespace scriptapi
