#pragma once
// How the platform's JSON values and text maps cross to the scripts.
//
// A JSON value reaches a script as plain Lua data: null is nil, booleans,
// numbers and strings as themselves, an array as a sequence table (1-based)
// and an object as a table keyed by member name. From a script, a table
// whose keys are exactly 1..n is an array, any other table an object (an
// empty table is an empty object, the form "no parameters" takes); number
// keys become text, other keys and nesting deeper than 32 are errors.
// Object members from a script are written in sorted key order, so the
// same table always gives the same text.

#include "engine/lua/Class.h"
#include "platform/facade/Json.h"

namespace engine::lua {

template <>
struct IsSpecialValue<Platform::Json> : std::true_type {};
template <>
struct IsSpecialValue<Platform::TextMap> : std::true_type {};
template <>
struct IsSpecialValue<Platform::ValueMap> : std::true_type {};

Platform::Json ReadJson(lua_State* L, int idx);
void PushJson(lua_State* L, const Platform::Json& value);

template <>
struct Value<Platform::Json> {
    static const char* Expected() { return "JSON value"; }
    static bool Test(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        return t == LUA_TNIL || t == LUA_TNONE || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING ||
               t == LUA_TTABLE;
    }
    static Platform::Json Get(BindState&, lua_State* L, int idx) { return ReadJson(L, idx); }
    static void Push(BindState&, lua_State* L, const Platform::Json& v) { PushJson(L, v); }
};

// A table of key to text (sorted keys); numbers convert to text.
template <>
struct Value<Platform::TextMap> {
    static const char* Expected() { return "table"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE || lua_isnoneornil(L, idx);
    }
    static Platform::TextMap Get(BindState&, lua_State* L, int idx);
};

// A map from text to value (sorted keys).
template <>
struct Value<Platform::ValueMap> {
    static const char* Expected() { return "table"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE || lua_isnoneornil(L, idx);
    }
    static Platform::ValueMap Get(BindState&, lua_State* L, int idx);
};

}  // namespace engine::lua
