/*
 * Picks the overload for a script call by argument count, then by type, and words a failed
 * conversion as the message that Guard raises.
 */
#include "engine/lua/Class.h"

namespace engine::lua {

namespace detail {

void PushArgError(lua_State* L, const ArgError& e) {
    std::string text =
        "bad argument #" + std::to_string(e.index) + " to '" +
        std::string(lua_isstring(L, lua_upvalueindex(2)) ? lua_tostring(L, lua_upvalueindex(2)) : "?") +
        "' (" + e.what() + ")";
    lua_pushlstring(L, text.data(), text.size());
}

int Dispatch(lua_State* L, const FormEntry* forms, std::size_t n, bool isCtor) {
    const int count = lua_gettop(L);
    std::size_t first = n, matches = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (forms[i].count == count) {
            if (matches == 0) first = i;
            ++matches;
        }
    }
    BindState& bs = StateOf(L);
    // No type test runs here, so a wrong argument fails in its conversion, whose error can name
    // the position.
    if (matches == 1) return forms[first].invoke(bs, L);
    // With form counts 1, 2, 2 and two arguments, first is 1 and matches is 2, so testing starts
    // at the second form.
    for (std::size_t i = first; i < n && matches > 0; ++i) {
        if (forms[i].count != count) continue;
        if (forms[i].test(L)) return forms[i].invoke(bs, L);
    }
    if (isCtor) throw ScriptError("New object failed.");
    throw ScriptError(std::string("No matched override function ") + lua_tostring(L, lua_upvalueindex(2)) +
                      " to call");
}

}  // namespace detail

}  // namespace engine::lua
