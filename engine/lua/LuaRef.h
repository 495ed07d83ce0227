#pragma once
// A host-held reference to a script value (table, function, ...): a registry
// reference that is released when the last copy goes, on the main thread
// (from other threads it waits in the runtime's release queue).

#include <memory>

#include "engine/lua/Binder.h"

namespace engine::lua {

class LuaRef {
public:
    LuaRef() = default;
    // References the value at `idx` of L (nil gives an empty reference).
    LuaRef(const std::shared_ptr<RuntimeCore>& core, lua_State* L, int idx);

    bool IsNil() const { return state_ == nullptr; }
    explicit operator bool() const { return !IsNil(); }
    // Pushes the value (nil for an empty reference).
    void Push(lua_State* L) const;
    int Type(lua_State* L) const;  // the LUA_T* type of the value
    bool operator==(const LuaRef& other) const { return state_ == other.state_; }

private:
    struct State {
        std::shared_ptr<RuntimeCore> core;  // Releases the reference.
        int ref = LUA_NOREF;                // Registry reference.
        ~State();
    };
    std::shared_ptr<State> state_;  // Shared by copies; the reference goes with the last.
};

}  // namespace engine::lua
