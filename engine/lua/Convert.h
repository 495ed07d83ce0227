#pragma once
// Conversions between host values and script values. Value<T> has:
//   Test(L, idx)            the overload type test (no conversion, no error);
//   Get(bs, L, idx) -> T    converts or throws ArgError (never raises);
//   Push(bs, L, value)      pushes the script form.
// Nothing here raises a Lua error, so registered functions can convert
// inside a scope that holds C++ objects and raise only after it is left.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lua/Binder.h"
#include "engine/lua/Errors.h"
#include "engine/lua/LuaRef.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"
#include "engine/text/Utf.h"

namespace engine::lua {

template <class T, class Enable = void>
struct Value;

// An output parameter: not read from the script, returned after the result.
template <class T>
struct Out {
    T value{};  // What the host wrote.
    operator T&() { return value; }
};

// Values that have their own conversion rather than the host-object one.
template <class T>
struct IsSpecialValue : std::false_type {};
template <>
struct IsSpecialValue<std::string> : std::true_type {};
template <>
struct IsSpecialValue<std::string_view> : std::true_type {};
template <>
struct IsSpecialValue<Vec2> : std::true_type {};
template <>
struct IsSpecialValue<Vec3> : std::true_type {};
template <>
struct IsSpecialValue<Vec4> : std::true_type {};
template <>
struct IsSpecialValue<Quat> : std::true_type {};
template <>
struct IsSpecialValue<Color> : std::true_type {};
template <>
struct IsSpecialValue<Rect> : std::true_type {};
template <>
struct IsSpecialValue<LuaRef> : std::true_type {};
template <class T>
struct IsSpecialValue<std::optional<T>> : std::true_type {};
template <class T>
struct IsSpecialValue<std::vector<T>> : std::true_type {};
template <class T>
struct IsSpecialValue<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSpecialValue<Out<T>> : std::true_type {};

// Types registered through hand-written Value specialisations (delegates,
// the generic object) mark themselves by deriving from this.
struct CustomValue {};

template <class T>
constexpr bool kIsObject =
    std::is_class_v<T> && !IsSpecialValue<T>::value && !std::is_base_of_v<CustomValue, T>;

inline std::string GotAt(lua_State* L, int idx) {
    return TypeNameAt(L, idx);
}

// ---- booleans: the type test wants a boolean; nil reads as false.
template <>
struct Value<bool> {
    static const char* Expected() { return "boolean"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static bool Get(BindState&, lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, idx) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE) return false;
        throw ArgError(idx, "boolean", GotAt(L, idx));
    }
    static void Push(BindState&, lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

// Whether a number, truncated toward zero, fits the integer type T (false
// for NaN). Limits as doubles: the upper bound of 64-bit types rounds up, so
// it is compared with <.
template <class T>
bool FitsInteger(lua_Number n) {
    static_assert(std::is_integral_v<T>);
    const lua_Number t = std::trunc(n);
    constexpr lua_Number lo = static_cast<lua_Number>(std::numeric_limits<T>::min());
    constexpr lua_Number hi = static_cast<lua_Number>(std::numeric_limits<T>::max());
    return t >= lo && (sizeof(T) >= 8 ? t < hi : t <= hi);
}

// ---- numbers: integers truncate toward zero and must fit their width.
template <class T>
struct Value<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Expected() { return "number"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Get(BindState&, lua_State* L, int idx) {
        // One API call on the common path; a zero is checked for being a
        // number. Numeric strings convert, as the Lua C API does.
        lua_Number n = lua_tonumber(L, idx);
        if (n == 0 && !lua_isnumber(L, idx)) throw ArgError(idx, "number", GotAt(L, idx));
        if constexpr (std::is_integral_v<T>) {
            if (!FitsInteger<T>(n)) throw ArgError(idx, "number in the range of its integer type", std::to_string(n));
            return static_cast<T>(std::trunc(n));
        } else {
            return static_cast<T>(n);
        }
    }
    static void Push(BindState&, lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// ---- enumerations cross as integers.
template <class T>
struct Value<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static const char* Expected() { return "number"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Get(BindState& bs, lua_State* L, int idx) { return static_cast<T>(Value<U>::Get(bs, L, idx)); }
    static void Push(BindState&, lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v)));
    }
};

// ---- strings: UTF-8 bytes; nil reads as empty (std::optional tells "missing").
// Numbers are accepted where a string is wanted, as Lua itself does, but
// the overload test asks for a string or nil.
template <>
struct Value<std::string> {
    static const char* Expected() { return "string"; }
    static bool Test(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    static std::string Get(BindState&, lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TSTRING && t != LUA_TNUMBER) throw ArgError(idx, "string", GotAt(L, idx));
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    static void Push(BindState&, lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
    }
};

// A view of a script string, valid for the call it is passed to.
template <>
struct Value<std::string_view> {
    static const char* Expected() { return "string"; }
    static bool Test(lua_State* L, int idx) { return Value<std::string>::Test(L, idx); }
    static std::string_view Get(BindState&, lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TSTRING && t != LUA_TNUMBER) throw ArgError(idx, "string", GotAt(L, idx));
        std::size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string_view(s, len);
    }
    static void Push(BindState&, lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Value<const char*> {
    static void Push(BindState&, lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};

// UTF-16 text (UI text counts 16-bit units): converted from and to UTF-8;
// every unusable byte of invalid UTF-8 becomes U+FFFD, as do unpaired
// surrogates going out.
inline std::u16string Utf8ToUtf16(std::string_view utf8) {
    return engine::Utf8ToUtf16(utf8, engine::Utf8Repair::EachByte);
}
inline std::string Utf16ToUtf8(std::u16string_view utf16) {
    return engine::Utf16ToUtf8(utf16);
}

template <>
struct IsSpecialValue<std::u16string> : std::true_type {};

template <>
struct Value<std::u16string> {
    static const char* Expected() { return "string"; }
    static bool Test(lua_State* L, int idx) { return Value<std::string>::Test(L, idx); }
    static std::u16string Get(BindState& bs, lua_State* L, int idx) {
        return Utf8ToUtf16(Value<std::string_view>::Get(bs, L, idx));
    }
    static void Push(BindState&, lua_State* L, const std::u16string& v) {
        std::string s = Utf16ToUtf8(v);
        lua_pushlstring(L, s.data(), s.size());
    }
};

template <class T>
struct Value<std::optional<T>> {
    static const char* Expected() { return Value<T>::Expected(); }
    static bool Test(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Value<T>::Test(L, idx); }
    static std::optional<T> Get(BindState& bs, lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Value<T>::Get(bs, L, idx);
    }
    static void Push(BindState& bs, lua_State* L, const std::optional<T>& v) {
        if (v)
            Value<T>::Push(bs, L, *v);
        else
            lua_pushnil(L);
    }
};

// ---- vectors, quaternions, colours and rectangles: tables {x=, y=, ...}
// with the shared metatable of their kind (defined by the prelude). Reading
// takes any table with number fields of those names.
inline constexpr const char* kValueNames[6] = {"Vector2",    "Vector3", "Vector4",
                                               "Quaternion", "Color",   "Rect"};
inline constexpr const char* kValueFields[6][4] = {{"x", "y"},           {"x", "y", "z"},
                                                   {"x", "y", "z", "w"}, {"x", "y", "z", "w"},
                                                   {"r", "g", "b", "a"}, {"x", "y", "width", "height"}};

// Reads `n` number fields of kind `kind` from the table at `idx` into `out`.
void ReadValueFields(lua_State* L, int idx, int kind, int n, float* out);
// Pushes a table of kind `kind` with `n` fields.
void PushValueFields(BindState& bs, lua_State* L, int kind, int n, const float* in);

template <class V, int Kind, int N>
struct VectorValue {
    static const char* Expected() { return kValueNames[Kind]; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static V Get(BindState&, lua_State* L, int idx) {
        float f[4];
        ReadValueFields(L, idx, Kind, N, f);
        V v{};
        for (int i = 0; i < N; ++i)
            v[i] = f[i];
        return v;
    }
    static void Push(BindState& bs, lua_State* L, const V& v) {
        float f[4];
        for (int i = 0; i < N; ++i)
            f[i] = v[i];
        PushValueFields(bs, L, Kind, N, f);
    }
};
template <>
struct Value<Vec2> : VectorValue<Vec2, 0, 2> {};
template <>
struct Value<Vec3> : VectorValue<Vec3, 1, 3> {};
template <>
struct Value<Vec4> : VectorValue<Vec4, 2, 4> {};
// glm::quat indexes x, y, z, w in that order, like the script form.
template <>
struct Value<Quat> : VectorValue<Quat, 3, 4> {};

template <>
struct Value<Color> {
    static const char* Expected() { return "Color"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static Color Get(BindState&, lua_State* L, int idx) {
        float f[4];
        ReadValueFields(L, idx, 4, 4, f);
        return Color(f[0], f[1], f[2], f[3]);
    }
    static void Push(BindState& bs, lua_State* L, const Color& c) {
        const float f[4] = {c.r, c.g, c.b, c.a};
        PushValueFields(bs, L, 4, 4, f);
    }
};

template <>
struct Value<Rect> {
    static const char* Expected() { return "Rect"; }
    static bool Test(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static Rect Get(BindState&, lua_State* L, int idx) {
        float f[4];
        ReadValueFields(L, idx, 5, 4, f);
        return Rect(f[0], f[1], f[2], f[3]);
    }
    static void Push(BindState& bs, lua_State* L, const Rect& r) {
        const float f[4] = {r.x, r.y, r.width, r.height};
        PushValueFields(bs, L, 5, 4, f);
    }
};

// ---- references to script values.
template <>
struct Value<LuaRef> {
    static const char* Expected() { return "value"; }
    static bool Test(lua_State*, int) { return true; }
    static LuaRef Get(BindState& bs, lua_State* L, int idx) { return LuaRef(bs.core, L, idx); }
    static void Push(BindState&, lua_State* L, const LuaRef& v) { v.Push(L); }
};

// ---- host objects.

// Liveness of an engine object's box (its keep is the object's control block).
bool EngineObjectAlive(const void* keep);

template <class T>
concept SharedFromThis = requires(T* p) {
    p->weak_from_this();
};

// Pushes a host object by reference: the same object always gives the same
// userdata, typed by its exact registered type. Records are copied instead.
// `alive`, with `keep`, tells when the object's holder is gone (a member of
// an engine object reads nil once that object is destroyed).
template <class T>
void PushRef(BindState& bs, lua_State* L, T* p, std::shared_ptr<void> keep = {},
             bool (*alive)(const void*) = nullptr) {
    using U = std::remove_cv_t<T>;
    if (p == nullptr) {
        lua_pushnil(L);
        return;
    }
    const TypeInfo* type = &TypeOf<U>();
    if constexpr (requires(U * q) { LazyRegisterFor(q); }) {
        if (type->lazyRegister == nullptr)
            TypeOf<U>().lazyRegister = LazyRegisterFor(static_cast<U*>(nullptr));
    }
    // (Engine objects are never records; their copy constructors may be
    // declared but unusable.)
    if constexpr (!std::is_base_of_v<Object, U> && std::is_copy_constructible_v<U>) {
        if (type->isRecord) {
            auto copy = std::make_shared<U>(*p);
            U* raw = copy.get();
            PushObject(bs, L, type, raw, nullptr, std::move(copy));
            return;
        }
    }
    if constexpr (std::is_base_of_v<Object, U>) {
        if (p->IsDestroyed()) {  // a destroyed engine object reads as nil
            lua_pushnil(L);
            return;
        }
    }
    void* ptr = const_cast<U*>(p);
    const void* identity = ptr;
    if constexpr (std::is_polymorphic_v<U>) {
        void* most = dynamic_cast<void*>(const_cast<U*>(p));
        identity = most;
        const TypeInfo* exact = FindByRtti(typeid(*p));
        if (exact != nullptr && exact != type && bs.Registered(exact) != nullptr) {
            type = exact;
            ptr = most;
        }
    }
    if constexpr (std::is_base_of_v<Object, U>) {
        // Engine objects belong to their scene: the box holds the weak handle.
        // One held through a shared pointer (a data asset, a material) is
        // also kept alive by the box, which still reads nil once destroyed.
        if constexpr (SharedFromThis<U>) {
            if (!keep) keep = p->weak_from_this().lock();
        }
        std::shared_ptr<void> handle(p->Control());
        if (keep) {
            struct Held {
                std::shared_ptr<void> owner;  // Keeps the object.
                std::shared_ptr<void> control;  // Its liveness, what the box tests.
            };
            auto held = std::make_shared<Held>(Held{std::move(keep), handle});
            handle = std::shared_ptr<void>(held, handle.get());
        }
        PushObject(bs, L, type, ptr, identity, std::move(handle), &EngineObjectAlive);
        return;
    }
    if constexpr (SharedFromThis<U>) {
        if (!keep) {
            auto owner = p->weak_from_this().lock();
            if (owner) keep = std::shared_ptr<void>(owner, ptr);
        }
    }
    PushObject(bs, L, type, ptr, identity, std::move(keep), alive);
}

// The object at `idx` as T*, or null for nil and for destroyed engine
// objects; anything else throws ArgError.
template <class T>
T* BoxPtr(int idx, Box* box) {
    const TypeInfo* want = &TypeOf<std::remove_cv_t<T>>();
    void* raw = box->Get();
    if (box->type == want) return static_cast<T*>(raw);
    if (!box->type->IsA(want)) throw ArgError(idx, want->name, box->type->name);
    return static_cast<T*>(box->type->CastTo(raw, want));
}

template <class T>
T* GetPtr(lua_State* L, int idx, bool allowNil = true) {
    Box* box = ToBox(L, idx);
    if (box == nullptr) {
        if (allowNil && lua_isnoneornil(L, idx)) return nullptr;
        throw ArgError(idx, TypeOf<std::remove_cv_t<T>>().name, GotAt(L, idx));
    }
    const TypeInfo* want = &TypeOf<std::remove_cv_t<T>>();
    void* raw = box->Get();
    if (box->type == want) return static_cast<T*>(raw);
    if (!box->type->IsA(want)) throw ArgError(idx, want->name, box->type->name);
    return static_cast<T*>(box->type->CastTo(raw, want));
}

template <class T>
bool TestObject(lua_State* L, int idx, bool allowNil = true) {
    if (allowNil && lua_isnoneornil(L, idx)) return true;
    Box* box = ToBox(L, idx);
    return box != nullptr && box->type->IsA(&TypeOf<std::remove_cv_t<T>>());
}

template <class T>
struct Value<T*, std::enable_if_t<kIsObject<std::remove_cv_t<T>>>> {
    static std::string Expected() { return TypeOf<std::remove_cv_t<T>>().name; }
    static bool Test(lua_State* L, int idx) { return TestObject<T>(L, idx); }
    static T* Get(BindState&, lua_State* L, int idx) { return GetPtr<T>(L, idx); }
    static void Push(BindState& bs, lua_State* L, T* v) { PushRef(bs, L, v); }
};

template <class T>
struct Value<std::shared_ptr<T>, std::enable_if_t<kIsObject<std::remove_cv_t<T>>>> {
    static std::string Expected() { return TypeOf<std::remove_cv_t<T>>().name; }
    static bool Test(lua_State* L, int idx) { return TestObject<T>(L, idx); }
    static std::shared_ptr<T> Get(BindState&, lua_State* L, int idx) {
        T* p = GetPtr<T>(L, idx);
        if (p == nullptr) return nullptr;
        return std::shared_ptr<T>(ToBox(L, idx)->keep, p);  // shares the box's owner (empty when not owned)
    }
    static void Push(BindState& bs, lua_State* L, const std::shared_ptr<T>& v) { PushRef(bs, L, v.get(), v); }
};

// A host object by value: a copy of the boxed object; pushing makes a new box.
template <class T>
struct Value<T, std::enable_if_t<kIsObject<T>>> {
    static std::string Expected() { return TypeOf<T>().name; }
    static bool Test(lua_State* L, int idx) { return TestObject<T>(L, idx, false); }
    static T Get(BindState&, lua_State* L, int idx) {
        T* p = GetPtr<T>(L, idx, false);
        if (p == nullptr) throw ArgError(idx, TypeOf<T>().name, "a destroyed object");
        return *p;
    }
    static void Push(BindState& bs, lua_State* L, const T& v) {
        auto copy = std::make_shared<T>(v);
        T* raw = copy.get();
        PushObject(bs, L, &TypeOf<T>(), raw, TypeOf<T>().isRecord ? nullptr : raw, std::move(copy));
    }
};

// ---- weak engine handles: nil once the object is gone.
template <class T>
struct IsSpecialValue<Ref<T>> : std::true_type {};

template <class T>
struct Value<Ref<T>> {
    static std::string Expected() { return TypeOf<std::remove_cv_t<T>>().name; }
    static bool Test(lua_State* L, int idx) { return TestObject<T>(L, idx); }
    static Ref<T> Get(BindState&, lua_State* L, int idx) { return Ref<T>(GetPtr<T>(L, idx)); }
    static void Push(BindState& bs, lua_State* L, const Ref<T>& v) { PushRef(bs, L, v.Get()); }
};

// ---- arrays. std::vector<T> by value reads a Lua sequence (1-based) or an
// array box, and pushes a new array box over a copy. A shared
// std::vector (std::shared_ptr<std::vector<T>>) is a reference to the host
// array: the script's changes reach the host.
template <class T>
void RegisterArrayType(BindState& bs);

template <class T>
struct Value<std::shared_ptr<std::vector<T>>> {
    static const char* Expected() { return "array"; }
    static bool Test(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE || lua_isnoneornil(L, idx) ||
               TestObject<std::vector<T>>(L, idx);
    }
    static std::shared_ptr<std::vector<T>> Get(BindState& bs, lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (lua_type(L, idx) == LUA_TTABLE) {
            auto out = std::make_shared<std::vector<T>>();
            int n = static_cast<int>(lua_objlen(L, idx));
            out->reserve(n);
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, idx, i);
                int top = lua_gettop(L);
                try {
                    out->push_back(Value<T>::Get(bs, L, top));
                } catch (const ArgError& e) {
                    lua_pop(L, 1);
                    throw ArgError(idx, std::string("array of ") + ExpectedOf(),
                                   "an element that is " + e.got);
                }
                lua_pop(L, 1);
            }
            return out;
        }
        std::vector<T>* p = GetPtr<std::vector<T>>(L, idx);
        return std::shared_ptr<std::vector<T>>(ToBox(L, idx)->keep, p);
    }
    static void Push(BindState& bs, lua_State* L, const std::shared_ptr<std::vector<T>>& v) {
        if (!v) {
            lua_pushnil(L);
            return;
        }
        TypeOf<std::vector<T>>().lazyRegister = &RegisterArrayType<T>;
        PushObject(bs, L, &TypeOf<std::vector<T>>(), v.get(), v.get(), v);
    }
    static std::string ExpectedOf() {
        if constexpr (requires { Value<T>::Expected(); }) return std::string(Value<T>::Expected());
        return "values";
    }
};

template <class T>
struct Value<std::vector<T>> {
    static const char* Expected() { return "array"; }
    static bool Test(lua_State* L, int idx) { return Value<std::shared_ptr<std::vector<T>>>::Test(L, idx); }
    static std::vector<T> Get(BindState& bs, lua_State* L, int idx) {
        auto p = Value<std::shared_ptr<std::vector<T>>>::Get(bs, L, idx);
        return p ? *p : std::vector<T>{};
    }
    static void Push(BindState& bs, lua_State* L, const std::vector<T>& v) {
        using E = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, E>) {
            // Engine objects go into the script's array as weak handles, so an
            // element destroyed later reads as nil instead of dangling.
            auto refs = std::make_shared<std::vector<Ref<E>>>(v.begin(), v.end());
            Value<std::shared_ptr<std::vector<Ref<E>>>>::Push(bs, L, refs);
        } else {
            Value<std::shared_ptr<std::vector<T>>>::Push(bs, L, std::make_shared<std::vector<T>>(v));
        }
    }
};

}  // namespace engine::lua
