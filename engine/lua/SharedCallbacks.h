#pragma once
// The generic callback types of the class library: one type per shape,
// shared by every member that takes that shape, so one script function can
// serve all of them (a script function is bound to one callback type only).
// Members whose Part names a callback type of their own (`Aio.Link.
// ConnectedHandler`, `Pages.HasPage`, ...) keep their own tagged Delegate;
// members that take a plain "no arguments", "one boolean", "one integer", ...
// callback use these.
//
//   engine::lua::Action<>            no arguments, no result
//   engine::lua::Action<bool>        one boolean
//   engine::lua::Action<int>         one integer
//   engine::lua::Func<int>           no arguments, an integer result
//   engine::lua::Func<float, T*>     one argument, a number result
//
// Name each shape once for messages with NameSharedCallbacks (below) or, for
// a shape first used outside the engine layer, with NameCallback beside the
// registration that introduces it.

#include "engine/lua/Delegate.h"

namespace engine::lua {

template <class... A>
struct ActionTag {};
template <class R, class... A>
struct FuncTag {};

template <class... A>
using Action = Delegate<ActionTag<A...>, void(A...)>;
template <class R, class... A>
using Func = Delegate<FuncTag<R, A...>, R(A...)>;

}  // namespace engine::lua

// After the shapes: Callback.h brings in the class builder, whose lists
// take comparisons and predicates of these shapes.
#include "engine/lua/Callback.h"

namespace engine::lua {

// Gives the common shapes their script-facing names ("Action", "Action<bool>",
// ...). Called by the engine bind list; safe to call more than once.
inline void NameSharedCallbacks() {
    NameCallback<Action<>>("Action");
    NameCallback<Action<bool>>("Action<bool>");
    NameCallback<Action<int>>("Action<int>");
    NameCallback<Action<float>>("Action<float>");
    NameCallback<Action<const std::string&>>("Action<string>");
}

}  // namespace engine::lua
