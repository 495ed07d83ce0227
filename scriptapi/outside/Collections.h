#pragma once
// The class library's keyed and last-in-first-out collections as scripts
// use them: a dictionary from integers to text, and stacks of script
// values. Reading a missing key or popping an empty stack is a script error
// with a plain message, never a default value.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Convert.h"
#include "engine/lua/LuaRef.h"

namespace scriptapi {

class IntStringDictionary {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // A key already present is an error (setItem replaces instead).
    void Add(int key, const std::string& value);
    bool Remove(int key) { return items_.erase(key) > 0; }
    bool ContainsKey(int key) const { return items_.count(key) > 0; }
    bool ContainsValue(const std::string& value) const;
    // The value, or false and nil when the key is absent.
    bool TryGetValue(int key, engine::lua::Out<std::optional<std::string>>& value) const;
    void Clear() { items_.clear(); }
    std::string getItem(int key) const;
    void setItem(int key, const std::string& value) { items_[key] = value; }
    std::vector<int> Keys() const;  // ascending
    std::vector<std::string> Values() const;  // in key order

private:
    std::map<int, std::string> items_;  // By key, ascending.
};

// Which script values a stack takes.
enum class StackHolds { AnyValue, Tables };

// A stack of script values (nil included), held by reference so tables and
// host objects keep their identity: Contains compares the way rawequal does.
template <StackHolds Holds>
class ScriptValueStack {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void Push(lua_State* L, engine::lua::LuaRef value) {
        if constexpr (Holds == StackHolds::Tables) {
            const int type = value.Type(L);
            if (type != LUA_TTABLE && type != LUA_TNIL)
                throw engine::lua::ScriptError(std::string("Push: a table expected, got ") + lua_typename(L, type));
        }
        items_.push_back(std::move(value));
    }
    engine::lua::LuaRef Pop() {
        engine::lua::LuaRef top = Top("Pop");
        items_.pop_back();
        return top;
    }
    engine::lua::LuaRef Peek() const { return Top("Peek"); }
    bool Contains(lua_State* L, const engine::lua::LuaRef& value) const {
        value.Push(L);
        bool found = false;
        for (const auto& item : items_) {
            item.Push(L);
            found = lua_rawequal(L, -1, -2) != 0;
            lua_pop(L, 1);
            if (found) break;
        }
        lua_pop(L, 1);
        return found;
    }
    void Clear() { items_.clear(); }

private:
    engine::lua::LuaRef Top(const char* op) const {
        if (items_.empty()) throw engine::lua::ScriptError(std::string(op) + ": the stack is empty");
        return items_.back();
    }

    std::vector<engine::lua::LuaRef> items_;  // Bottom first.
};

using ObjectStack = ScriptValueStack<StackHolds::AnyValue>;
using TableStack = ScriptValueStack<StackHolds::Tables>;

}  // namespace scriptapi
