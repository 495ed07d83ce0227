/*
 * Keeps Lua values alive for C++ code by storing them in the registry, where copies of a LuaRef
 * share one slot.
 */
#include "engine/lua/LuaRef.h"

namespace engine::lua {

LuaRef::LuaRef(const std::shared_ptr<RuntimeCore>& core, lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return;
    state_ = std::make_shared<State>();
    state_->core = core;
    // luaL_ref pops the value it stores, so a copy is pushed and the caller's stack stays
    // unchanged.
    lua_pushvalue(L, idx);
    state_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaRef::State::~State() {
    if (core) core->Release(ref);
}

void LuaRef::Push(lua_State* L) const {
    if (state_ == nullptr) {
        lua_pushnil(L);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, state_->ref);
    }
}

int LuaRef::Type(lua_State* L) const {
    Push(L);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

}  // namespace engine::lua
