#pragma once
// Callback slots over host objects that keep a plain std::function (classes
// that know nothing of scripts: the link, the engine's tween component, the
// cutscene player). The slot's delegate lives inside the function it stores,
// so the "+=" and removal forms find what an earlier assignment put there,
// as with any other slot.

#include <functional>
#include <utility>

#include "engine/lua/Class.h"

namespace engine::lua {

// What a slot stores by default: a call of the delegate's targets with the
// function's arguments. A slot whose host signature differs from the
// delegate's writes a functor of its own with the same `delegate` member.
template <class D, class... A>
struct DelegateCall {
    D delegate;  // The script's callbacks, in the order added.
    void operator()(A... args) const { delegate(std::forward<A>(args)...); }
};

// A slot setter's body: reads the value at stack index 2 (nil, a function, a
// callback box, {"+=", f} or {other, f}) into the delegate that `fn` keeps in
// a `Call`. A host function held there before is replaced.
template <class Call, class Fn>
void AssignFunctionSlot(Fn& fn, lua_State* L) {
    using D = decltype(Call::delegate);
    Call* call = fn.template target<Call>();
    D delegate = call != nullptr ? call->delegate : D();
    AssignSlot(BindStateOf(L), L, 2, delegate);
    if (delegate.Empty())
        fn = nullptr;
    else
        fn = Call{std::move(delegate)};
}

}  // namespace engine::lua
