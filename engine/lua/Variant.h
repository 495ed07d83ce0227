#pragma once
// A generic script value for host operations that take "any object": nil,
// boolean, number, string, a list (a Lua table with keys 1..n, or empty), a
// map (any other table; keys are strings, number keys are turned into
// text) or a host object box.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/Convert.h"

namespace engine::lua {

class Variant : public CustomValue {
public:
    enum class Kind { Nil, Boolean, Number, String, List, Map, Object };

    Variant() = default;
    static Variant Boolean(bool v);
    static Variant Number(double v);
    static Variant String(std::string v);
    static Variant List(std::vector<Variant> v);
    static Variant Map(std::map<std::string, Variant> v);
    template <class T>
    static Variant Object(std::shared_ptr<T> v) {
        Variant out;
        out.kind = Kind::Object;
        out.type = &TypeOf<T>();
        out.ptr = v.get();
        out.keep = std::move(v);
        return out;
    }

    // The object as T (null when this is no object of T or derived).
    template <class T>
    T* As() const {
        if (kind != Kind::Object || type == nullptr || ptr == nullptr) return nullptr;
        return static_cast<T*>(type->CastTo(ptr, &TypeOf<T>()));
    }

    Kind kind = Kind::Nil;               // What the value holds.
    bool boolean = false;                // Kind::Boolean.
    double number = 0;                   // Kind::Number.
    std::string string;                  // Kind::String.
    std::vector<Variant> list;           // Kind::List, 0-based.
    std::map<std::string, Variant> map;  // Kind::Map.
    const TypeInfo* type = nullptr;      // Kind::Object: the box's type.
    void* ptr = nullptr;                 // Kind::Object: the object as `type`.
    std::shared_ptr<void> keep;          // Kind::Object: its owner, when shared.
};

template <>
struct Value<Variant> {
    static const char* Expected() { return "value"; }
    static bool Test(lua_State*, int) { return true; }
    static Variant Get(BindState& bs, lua_State* L, int idx);
    static void Push(BindState& bs, lua_State* L, const Variant& v);
};

}  // namespace engine::lua
