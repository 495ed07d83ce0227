#pragma once
// Our own type identity for the binder: one TypeInfo per host C++ type, with
// its declared base. "Of the entry's type or derived" is answered by walking
// this chain, never by RTTI name comparison.

#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine::lua {

struct BindState;

struct TypeInfo {
    std::string name;                            // Script type name once registered, else a placeholder.
    const TypeInfo* base = nullptr;              // Declared host base, or null at the root.
    void* (*toBase)(void*) = nullptr;            // Converts a pointer of this type to one of `base`.
    bool isRecord = false;                       // Crosses by value: every push is a fresh copy.
    bool isComponent = false;                    // A scene-object script; gets no constructor.
    bool isEngineObject = false;                 // Held through a weak handle; reads nil once destroyed.
    void (*lazyRegister)(BindState&) = nullptr;  // Builds its script side on first use (generic boxes).

    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo* other) const;
    // Converts `ptr` (of this type) to a pointer of the ancestor `target`;
    // null when `target` is not an ancestor.
    void* CastTo(void* ptr, const TypeInfo* target) const;
};

// The exact TypeInfo of a polymorphic object's dynamic type, or null when
// that type was never declared to the binder.
const TypeInfo* FindByRtti(const std::type_info& type);
void RememberRtti(const std::type_info& type, TypeInfo* info);

template <class T>
TypeInfo& TypeOf() {
    static_assert(std::is_same_v<T, std::remove_cv_t<T>>);
    static TypeInfo* info = [] {
        auto* made = new TypeInfo();  // lives for the process: states may outlive any one user
        made->name = typeid(T).name();
        RememberRtti(typeid(T), made);
        return made;
    }();
    return *info;
}

// Declares that T derives from Base (both host types), so objects of T are
// accepted wherever Base is expected. Registration does this for the base it
// is given; call it directly for intermediate types that have no entry.
template <class T, class Base>
void DeclareBase() {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo& info = TypeOf<T>();
    info.base = &TypeOf<Base>();
    info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
}

}  // namespace engine::lua
