/*
 * Turns a sound request into a script call. The arguments are pushed, captured as references and
 * popped, which leaves the Lua stack level before the call.
 */
#include "ui/events/SoundForwarder.h"

#include <vector>

#include "boot/resources/API.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptRuntime.h"

LuaModule& SoundForwarder::luaModule() {
    static LuaModule module;
    return module;
}

void SoundForwarder::Play(int id, bool stopLast) {
    LuaModule& module = luaModule();
    engine::lua::ScriptRuntime* rt = API::ScriptRuntime;
    // Without a loaded module or a runtime the sound is silently dropped.
    if (!module.table || rt == nullptr) return;
    lua_State* L = rt->State();
    lua_pushinteger(L, id);
    lua_pushboolean(L, stopLast ? 1 : 0);
    std::vector<engine::lua::LuaRef> args{engine::lua::LuaRef(rt->Core(), L, -2),
                                          engine::lua::LuaRef(rt->Core(), L, -1)};
    lua_pop(L, 2);
    module.CallMethod("PlaySound", &args);
}
