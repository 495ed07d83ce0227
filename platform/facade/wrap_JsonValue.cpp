/*
 * Converts between Lua stack values and the platform's JSON in both directions. ReadJson walks a
 * Lua value recursively and classes each table as an array or an object; the two map readers build
 * on it and then copy the members out. PushJson walks the other way and builds the tables on the
 * stack. Both directions limit nesting, and both take their own slots off the stack before an
 * exception leaves them.
 */
#include "platform/facade/wrap_JsonValue.h"

#include "engine/io/BoundedJson.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine::lua {

namespace {

constexpr int kMaxDepth = 32;

// Gives the member text for a table key and leaves the key itself unchanged, because lua_next
// needs the original to find the next entry.
std::string KeyText(lua_State* L, int idx, int argIdx) {
    int t = lua_type(L, idx);
    if (t == LUA_TSTRING) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    if (t == LUA_TNUMBER) {
        lua_Number n = lua_tonumber(L, idx);
        // Below 2 to the power 53 a double holds whole numbers exactly, so key 3 becomes "3"
        // without fraction or exponent.
        if (n == std::floor(n) && std::fabs(n) < 9.007199254740992e15)
            return std::to_string(static_cast<long long>(n));
        lua_pushvalue(L, idx);  // lua_tolstring would change the key in place
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    throw ArgError(argIdx, "a table with string or number keys",
                   std::string("a ") + lua_typename(L, t) + " key");
}

Platform::Json Read(lua_State* L, int idx, int depth, int argIdx) {
    // Made absolute because the pushes below would shift what a negative index refers to.
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return Platform::Json();
        case LUA_TBOOLEAN:
            return Platform::Json(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: {
            lua_Number n = lua_tonumber(L, idx);
            // Whole numbers become JSON integers, so 2 is written as 2 and not 2.0; larger or
            // fractional ones stay doubles.
            if (n == std::floor(n) && std::fabs(n) < 9.007199254740992e15)
                return Platform::Json(static_cast<std::int64_t>(n));
            return Platform::Json(static_cast<double>(n));
        }
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return Platform::Json(std::string(s, len));
        }
        case LUA_TTABLE:
            break;
        default:
            throw ArgError(argIdx, "a JSON value", TypeNameAt(L, idx));
    }
    // The outermost table has depth 0, so 32 nested tables pass and the 33rd throws. This also
    // ends the recursion for a table that contains itself.
    if (depth >= kMaxDepth) throw ArgError(argIdx, "a JSON value nested at most 32 deep", "a deeper table");
    // Keys first: a sequence 1..n is an array, anything else an object.
    std::vector<std::pair<std::string, int>> keys;  // Text, or "" with the array index.
    std::size_t count = 0;
    bool sequence = true;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        // Drops the value but keeps the key, which the next lua_next call consumes.
        lua_pop(L, 1);
        ++count;
        if (lua_type(L, -1) != LUA_TNUMBER || lua_tonumber(L, -1) != std::floor(lua_tonumber(L, -1)) ||
            lua_tonumber(L, -1) < 1)
            sequence = false;
    }
    // The keys so far are whole numbers from 1 up, and keys are unique, so finding 1..count all
    // filled proves there are no gaps. Keys 1, 2 and 5 give count 3, index 3 is nil, and the table
    // becomes an object.
    if (sequence && count > 0) {
        for (std::size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            if (lua_isnil(L, -1)) sequence = false;
            lua_pop(L, 1);
        }
    }
    if (sequence && count > 0) {
        Platform::Json array = Platform::Json::array();
        for (std::size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            try {
                array.push_back(Read(L, -1, depth + 1, argIdx));
            } catch (...) {
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        return array;
    }
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        lua_pop(L, 1);
        try {
            names.push_back(KeyText(L, -1, argIdx));
        } catch (...) {
            // The value is already popped, so only the key of the unfinished traversal remains to
            // remove.
            lua_pop(L, 1);
            throw;
        }
    }
    // Lua's traversal order is unspecified; sorting fixes the order in which members are read and
    // added.
    std::sort(names.begin(), names.end());
    Platform::Json object = Platform::Json::object();
    for (const auto& name : names) {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, idx);
        // The names hold text only, so a number key misses the first lookup: for a table with keys
        // 10 and "x", "10" finds nothing as text and is then looked up as the number 10.
        if (lua_isnil(L, -1)) {  // a number key written as text
            lua_pop(L, 1);
            lua_pushnumber(L, std::stod(name));
            lua_rawget(L, idx);
        }
        try {
            object[name] = Read(L, -1, depth + 1, argIdx);
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
    }
    return object;
}

}  // namespace

// The absolute index doubles as the argument number in errors, so a fault deep inside a table
// still names the argument that held it.
Platform::Json ReadJson(lua_State* L, int idx) {
    int abs = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    return Read(L, abs, 0, abs);
}

namespace {

void Push(lua_State* L, const Platform::Json& value, int depth) {
    // Values from outside were bounded when parsed; this also covers values
    // built in the host, and the Lua stack grows only as far as allowed.
    // Levels are arrays and objects, counted as the parser counts them.
    if (value.is_structured() && depth > engine::JsonMaxDepth())
        throw ScriptError("JSON value nested deeper than " + std::to_string(engine::JsonMaxDepth()) + " levels");
    // Each level reserves its own slots, for its table, a key and a value, since Lua does not grow
    // the stack by itself.
    if (!lua_checkstack(L, 3)) throw ScriptError("JSON value too deep for the script stack");
    switch (value.type()) {
        case Platform::Json::value_t::null:
        case Platform::Json::value_t::discarded:
            lua_pushnil(L);
            return;
        case Platform::Json::value_t::boolean:
            lua_pushboolean(L, value.get<bool>() ? 1 : 0);
            return;
        case Platform::Json::value_t::number_integer:
        case Platform::Json::value_t::number_unsigned:
        case Platform::Json::value_t::number_float:
            lua_pushnumber(L, value.get<double>());
            return;
        case Platform::Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case Platform::Json::value_t::array: {
            lua_createtable(L, static_cast<int>(value.size()), 0);
            int i = 1;
            for (const auto& item : value) {
                Push(L, item, depth + 1);
                // The index advances for null items too, so [1, null, 3] leaves a hole at 2 and
                // keeps 3 at index 3.
                lua_rawseti(L, -2, i++);
            }
            return;
        }
        case Platform::Json::value_t::object: {
            lua_createtable(L, 0, static_cast<int>(value.size()));
            for (const auto& [key, item] : value.items()) {
                lua_pushlstring(L, key.data(), key.size());
                Push(L, item, depth + 1);
                // Pops key and value into the table beneath them; a null member stores nil and so
                // leaves no entry.
                lua_rawset(L, -3);
            }
            return;
        }
        case Platform::Json::value_t::binary:
            lua_pushnil(L);
            return;
    }
}

}  // namespace

void PushJson(lua_State* L, const Platform::Json& value) {
    const int top = lua_gettop(L);
    try {
        // The outermost array or object counts as level 1, not 0 as in Read.
        Push(L, value, 1);
    } catch (...) {
        // A throw from a nested level leaves half-built tables and keys behind; resetting the top
        // drops them all at once.
        lua_settop(L, top);
        throw;
    }
}

Platform::TextMap Value<Platform::TextMap>::Get(BindState&, lua_State* L, int idx) {
    Platform::TextMap map;
    if (lua_isnoneornil(L, idx)) return map;
    if (lua_type(L, idx) != LUA_TTABLE) throw ArgError(idx, "table", GotAt(L, idx));
    Platform::Json object = ReadJson(L, idx);
    // An empty table reads as an object and passes, but one such as {"a"} reads as an array and is
    // refused.
    if (!object.is_object()) throw ArgError(idx, "a table of key to text", "a sequence");
    // Strings are copied as they are, since dump would add quotes; other values take their JSON
    // text, so 5 gives "5", true gives "true" and a nested table gives its JSON.
    for (const auto& [key, item] : object.items())
        map.Set(key, item.is_string() ? item.get<std::string>() : item.dump());
    return map;
}

// Accepts and refuses the same input as the text map reader, but keeps each member as a JSON value
// instead of flattening it to text.
Platform::ValueMap Value<Platform::ValueMap>::Get(BindState&, lua_State* L, int idx) {
    Platform::ValueMap map;
    if (lua_isnoneornil(L, idx)) return map;
    if (lua_type(L, idx) != LUA_TTABLE) throw ArgError(idx, "table", GotAt(L, idx));
    Platform::Json object = ReadJson(L, idx);
    if (!object.is_object()) throw ArgError(idx, "a map from text to value", "a sequence");
    for (const auto& [key, item] : object.items())
        map.Set(key, item);
    return map;
}

}  // namespace engine::lua
