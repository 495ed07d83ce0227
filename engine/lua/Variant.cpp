/*
 * Carries loosely typed values between Lua and the host. Read copies a stack value into a tagged
 * Variant, descending into tables, and Push rebuilds the Lua value from it. Host objects are not
 * copied by Read: the Variant takes the box's type, pointer and keep handle.
 */
#include "engine/lua/Variant.h"

namespace engine::lua {

// The factories set kind together with the member it selects, which is what Push relies on when it
// switches on kind.
Variant Variant::Boolean(bool v) {
    Variant out;
    out.kind = Kind::Boolean;
    out.boolean = v;
    return out;
}

Variant Variant::Number(double v) {
    Variant out;
    out.kind = Kind::Number;
    out.number = v;
    return out;
}

Variant Variant::String(std::string v) {
    Variant out;
    out.kind = Kind::String;
    out.string = std::move(v);
    return out;
}

Variant Variant::List(std::vector<Variant> v) {
    Variant out;
    out.kind = Kind::List;
    out.list = std::move(v);
    return out;
}

Variant Variant::Map(std::map<std::string, Variant> v) {
    Variant out;
    out.kind = Kind::Map;
    out.map = std::move(v);
    return out;
}

namespace {

constexpr int kMaxDepth = 32;  // deeper tables are refused (and cycles end here)

// argIndex stays that of the outermost argument through the recursion, so an error deep in a table
// still names the argument the caller passed. Table branches restore the stack before returning or
// rethrowing.
Variant Read(BindState& bs, lua_State* L, int idx, int argIndex, int depth) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return Variant();
        case LUA_TBOOLEAN:
            return Variant::Boolean(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER:
            return Variant::Number(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return Variant::String(std::string(s, len));
        }
        case LUA_TTABLE: {
            // The outermost table has depth 0, so 32 nested levels pass and the 33rd throws.
            if (depth >= kMaxDepth) throw ArgError(argIndex, "value", "a table nested too deeply");
            // Later pushes would shift a relative index; with five values on the stack, -1 becomes
            // 5 and stays valid.
            if (idx < 0) idx = lua_gettop(L) + idx + 1;
            // A list when the keys are exactly 1..n.
            std::size_t n = lua_objlen(L, idx), count = 0;
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                ++count;
                lua_pop(L, 1);
            }
            // An empty table has 0 on both sides and becomes a list. With {1, 2, x = 3} the length
            // is 2 but the count 3, so it becomes a map with keys "1", "2" and "x".
            if (count == n) {
                std::vector<Variant> list;
                list.reserve(n);
                for (std::size_t i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, static_cast<int>(i));
                    try {
                        list.push_back(Read(bs, L, -1, argIndex, depth + 1));
                    } catch (...) {
                        // Each level removes its own element before passing the error on, so the
                        // stack is level again at the top.
                        lua_pop(L, 1);
                        throw;
                    }
                    lua_pop(L, 1);
                }
                return Variant::List(std::move(list));
            }
            std::map<std::string, Variant> map;
            lua_pushnil(L);
            while (lua_next(L, idx) != 0) {
                int kt = lua_type(L, -2);
                if (kt != LUA_TSTRING && kt != LUA_TNUMBER) {
                    std::string got = lua_typename(L, kt);
                    // Drops both the value and the key, as lua_next will not run again to consume
                    // the key.
                    lua_pop(L, 2);
                    throw ArgError(argIndex, "table with string keys", "a " + got + " key");
                }
                lua_pushvalue(L, -2);  // converting a copy keeps lua_next's key intact
                std::string key = lua_tostring(L, -1);
                lua_pop(L, 1);
                try {
                    // Number 1 and string "1" give the same key; whichever is visited later stays.
                    map[key] = Read(bs, L, -1, argIndex, depth + 1);
                } catch (...) {
                    lua_pop(L, 2);
                    throw;
                }
                lua_pop(L, 1);
            }
            return Variant::Map(std::move(map));
        }
        case LUA_TUSERDATA:
            // Userdata that is not one of the binder's boxes leaves the switch and is refused
            // below.
            if (Box* box = ToBox(L, idx)) {
                Variant out;
                if (box->Get() == nullptr) return out;  // a destroyed object is nothing
                out.kind = Variant::Kind::Object;
                out.type = box->type;
                out.ptr = box->Get();
                out.keep = box->keep;
                return out;
            }
            break;
        default:
            break;
    }
    // Functions, threads and light userdata also end here.
    throw ArgError(argIndex, "value", TypeNameAt(L, idx));
}

}  // namespace

Variant Value<Variant>::Get(BindState& bs, lua_State* L, int idx) {
    // The stack index doubles as the argument number in errors.
    return Read(bs, L, idx, idx, 0);
}

void Value<Variant>::Push(BindState& bs, lua_State* L, const Variant& v) {
    switch (v.kind) {
        case Variant::Kind::Nil:
            lua_pushnil(L);
            break;
        case Variant::Kind::Boolean:
            lua_pushboolean(L, v.boolean);
            break;
        case Variant::Kind::Number:
            lua_pushnumber(L, v.number);
            break;
        case Variant::Kind::String:
            lua_pushlstring(L, v.string.data(), v.string.size());
            break;
        case Variant::Kind::List:
            lua_createtable(L, static_cast<int>(v.list.size()), 0);
            for (std::size_t i = 0; i < v.list.size(); ++i) {
                Push(bs, L, v.list[i]);
                // Stores and pops the element, shifting from 0-based to 1-based: list[0] lands at
                // index 1.
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
            break;
        case Variant::Kind::Map:
            lua_createtable(L, 0, static_cast<int>(v.map.size()));
            for (const auto& [key, value] : v.map) {
                lua_pushlstring(L, key.data(), key.size());
                Push(bs, L, value);
                // Key and value lie above the table, hence -3.
                lua_rawset(L, -3);
            }
            break;
        case Variant::Kind::Object:
            // For records the fifth argument is null, as every push makes a fresh copy; other
            // objects pass their own pointer there.
            PushObject(bs, L, v.type, v.ptr, v.type && v.type->isRecord ? nullptr : v.ptr, v.keep);
            break;
    }
}

}  // namespace engine::lua
