#pragma once
// A parameter that takes any script value and reads it through its run-time
// type description (engine/lua/TypeDescriptor.h): a host object box becomes
// the described object (as its most-derived described type, kept alive by
// the box's owner for the call); nil, a destroyed object, a value of a type
// without description and plain script values (numbers, strings, tables)
// read as a missing object.

#include "engine/lua/Class.h"
#include "engine/lua/TypeDescriptor.h"

namespace engine::lua {

struct DescribedValue : CustomValue {
    Reflected value;  // The object read, or a missing one.
};

template <>
struct Value<DescribedValue> {
    static const char* Expected() { return "any value"; }
    static bool Test(lua_State*, int) { return true; }
    static DescribedValue Get(BindState&, lua_State* L, int idx) {
        DescribedValue out;
        Box* box = ToBox(L, idx);
        if (box == nullptr) return out;
        void* ptr = box->Get();
        const TypeDescriptor* type = FindDescriptor(box->type);
        if (ptr == nullptr || type == nullptr) return out;
        out.value = type->resolve ? type->resolve(ptr) : Reflected{type, ptr, {}};
        out.value.keep = box->keep;
        return out;
    }
    static void Push(BindState&, lua_State* L, const DescribedValue&) { lua_pushnil(L); }
};

}  // namespace engine::lua
