#pragma once
// Run-time descriptions of host types for developer tools that list an
// object's members (the object formatter of the debug helpers). They come
// from the same declarations as the script registrations: every field and
// property a Class<T> registers is described too, with its declared type
// and a reader, as a public instance or static member. Members the scripts
// do not see are described on request (Describe<T>, with Access::NonPublic).
//
// A description knows a type's short name (generic types end in a
// backquote and their number of type arguments, "List`1"), its full name
// with namespace ("Aio.Octets", "engine.Vector3"), its kind, array element
// and generic arguments, and how to read its values: their text form,
// equality, and elements by index or by key. Host class names are the C++
// names with "." between the parts; engine types live under "engine.".
//
// Descriptions live for the process. Registration fills them on the main
// thread; reading them is main-thread work as well.

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/lua/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"
#include "engine/text/Utf.h"

namespace engine::lua {

template <class T>
class List;

enum class TypeKind { Enum, Primitive, String, Array, Generic, ValueType, Class, Other };

enum class Access { Public, NonPublic };

struct TypeDescriptor;

// A value read through a description: its type and where it lives.
struct Reflected {
    const TypeDescriptor* type = nullptr;  // The value's own type (its declared type when no other is known).
    const void* ptr = nullptr;             // The value; null for a missing one.
    std::shared_ptr<const void> keep;      // Keeps a value read by copy (or its owner) alive.

    bool present() const { return ptr != nullptr; }
};

struct MemberDescriptor {
    std::string name;                      // Member name.
    const TypeDescriptor* type = nullptr;  // Declared type.
    bool isField = true;                   // Field (true) or property.
    bool isStatic = false;                 // Class-wide member.
    bool isPublic = true;                  // Visible to the scripts.
    std::function<Reflected(const void* self)>
        read;  // Reads the value; may throw. `self` is ignored when static.
};

struct TypeDescriptor {
    std::string name;                                      // Short name.
    std::string fullName;                                  // Name with namespace.
    TypeKind kind = TypeKind::Other;                       // What sort of type it is.
    int rank = 0;                                          // Arrays: number of dimensions.
    const TypeDescriptor* element = nullptr;               // Arrays: element type.
    std::vector<const TypeDescriptor*> arguments;          // Generic types: type arguments.
    bool isCollection = false;                             // Generic types: has a count and elements.
    std::function<std::string(const void*)> text;          // The value's own text form; empty function: none.
    std::function<bool(const void*, const void*)> equals;  // Value equality; empty function: identity.
    std::function<int(const void*)> count;                 // Arrays and collections: element count.
    std::function<Reflected(const void*, int)> at;         // Element by index (may throw).
    std::function<std::vector<std::pair<Reflected, Reflected>>(const void*)> entries;  // Maps, in key order.
    std::function<Reflected(const void*)> resolve;     // Classes: the value as its own most-derived type.
    const Object* (*asObject)(const void*) = nullptr;  // Engine objects: the value as an engine object.
    std::vector<std::pair<std::int64_t, std::string>> enumNames;  // Enumerations: value names.
    std::vector<MemberDescriptor> members;                        // Fields and properties, declaration order.

    // The value's text, "" for a missing value or a type without text.
    std::string Text(const Reflected& value) const;
    // Equal by the type's own equality (identity for reference types).
    bool Same(const Reflected& a, const Reflected& b) const;
    // Adds a member; a later one of the same name and placement replaces it
    // in place, so registering a type in many script states describes it once.
    void AddMember(MemberDescriptor member);
};

// Looks a description up by full name ("Aio.Octets", "int32[]"); null when
// no description of that name was made.
const TypeDescriptor* FindTypeByName(std::string_view fullName);
// The description of a registered host type, or null.
const TypeDescriptor* FindDescriptor(const TypeInfo* type);

namespace detail {

std::string DemangledName(const std::type_info& type);  // "::" replaced by "."
std::string ShortName(const std::string& fullName);     // last part outside template brackets
void RememberDescriptor(TypeDescriptor* d, const std::type_info* rtti, const TypeInfo* info);
const TypeDescriptor* FindByRtti(const std::type_info& type);
std::string RectText(const Rect& r);
std::string FloatValueText(double v, bool isFloat);

template <class T>
const char* PrimitiveName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, char16_t>)
        return "char16";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, long double>)
        return "double";
    else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1)
            return "int8";
        else if constexpr (sizeof(T) == 2)
            return "int16";
        else if constexpr (sizeof(T) == 4)
            return "int32";
        else
            return "int64";
    } else {
        if constexpr (sizeof(T) == 1)
            return "uint8";
        else if constexpr (sizeof(T) == 2)
            return "uint16";
        else if constexpr (sizeof(T) == 4)
            return "uint32";
        else
            return "uint64";
    }
}

template <class T>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};

// Instances of class templates (library containers and the like) never use
// their operator== here: many are declared for every element type and fail
// only when used.
template <class T>
struct IsTemplateInstance : std::false_type {};
template <template <class...> class Tmpl, class... A>
struct IsTemplateInstance<Tmpl<A...>> : std::true_type {};

template <class T>
void MakeDescriptor(TypeDescriptor& d);

}  // namespace detail

// The description of T, made on first use.
template <class T>
TypeDescriptor& DescriptorOf() {
    using U = std::remove_cv_t<T>;
    if constexpr (!std::is_same_v<T, U>) {
        return DescriptorOf<U>();
    } else {
        static TypeDescriptor* d = [] {
            auto* made = new TypeDescriptor();  // lives for the process, like TypeInfo
            detail::MakeDescriptor<U>(*made);
            return made;
        }();
        return *d;
    }
}

// How a value of declared type D is read: its declared description and the
// value itself (pointers, shared pointers, weak handles and optionals are
// looked through; a null one is a missing value).
template <class D, class Enable = void>
struct Reflect {
    static const TypeDescriptor* Declared() { return &DescriptorOf<D>(); }
    static Reflected Read(const D& v, std::shared_ptr<const void> keep) {
        if constexpr (std::is_class_v<D> && std::is_polymorphic_v<D>) {
            if (const TypeDescriptor* rt = detail::FindByRtti(typeid(v)); rt != nullptr && rt != Declared())
                return {rt, dynamic_cast<const void*>(&v), std::move(keep)};
        }
        return {Declared(), &v, std::move(keep)};
    }
};

template <class X>
struct Reflect<X*> {
    using V = std::remove_cv_t<X>;
    static const TypeDescriptor* Declared() { return Reflect<V>::Declared(); }
    static Reflected Read(X* const& p, std::shared_ptr<const void> keep) {
        if (p == nullptr) return {Declared(), nullptr, {}};
        if constexpr (std::is_base_of_v<Object, V>) {
            if (p->IsDestroyed()) return {Declared(), nullptr, {}};
        }
        return Reflect<V>::Read(*p, std::move(keep));
    }
};

template <class X>
struct Reflect<std::shared_ptr<X>> {
    using V = std::remove_cv_t<X>;
    static const TypeDescriptor* Declared() { return Reflect<V>::Declared(); }
    static Reflected Read(const std::shared_ptr<X>& p, std::shared_ptr<const void>) {
        if (!p) return {Declared(), nullptr, {}};
        return Reflect<V>::Read(*p, p);
    }
};

template <class X>
struct Reflect<Ref<X>> {
    using V = std::remove_cv_t<X>;
    static const TypeDescriptor* Declared() { return Reflect<V>::Declared(); }
    static Reflected Read(const Ref<X>& r, std::shared_ptr<const void> keep) {
        X* p = r.Get();
        if (p == nullptr) return {Declared(), nullptr, {}};
        return Reflect<V>::Read(*p, std::move(keep));
    }
};

template <class X>
struct Reflect<std::optional<X>> {
    static const TypeDescriptor* Declared() { return Reflect<X>::Declared(); }
    static Reflected Read(const std::optional<X>& o, std::shared_ptr<const void> keep) {
        if (!o) return {Declared(), nullptr, {}};
        return Reflect<X>::Read(*o, std::move(keep));
    }
};

// Reads a value that was computed (a property's result): the copy is kept
// alive by the returned value.
template <class R>
Reflected ReflectResult(R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R>) {
        return Reflect<D>::Read(r, {});
    } else {
        auto copy = std::make_shared<const D>(std::forward<R>(r));
        return Reflect<D>::Read(*copy, copy);
    }
}

// Names an enumeration's values for its text form (unnamed values print
// as numbers).
template <class E>
void NameEnumValues(std::vector<std::pair<std::int64_t, std::string>> names) {
    static_assert(std::is_enum_v<E>);
    DescriptorOf<E>().enumNames = std::move(names);
}
// Names one value (the enumeration registrations call it for each of their
// constants); a value already named keeps its first name.
template <class E>
void NameEnumValue(E value, const std::string& name) {
    static_assert(std::is_enum_v<E>);
    auto& names = DescriptorOf<E>().enumNames;
    const auto v = static_cast<std::int64_t>(value);
    for (const auto& [known, text] : names)
        if (known == v) return;
    names.emplace_back(v, name);
}

// Describes members of T: Class<T> does it for what it registers; call it
// directly for members the scripts do not see.
template <class T>
class Describe {
public:
    template <auto M>
    Describe& field(const char* name, Access access = Access::Public) {
        using D = std::remove_cv_t<typename MemberPointer<decltype(M)>::Type>;
        Add(name, Reflect<D>::Declared(), true, false, access, [](const void* self) -> Reflected {
            return Reflect<D>::Read(static_cast<const T*>(self)->*M, {});
        });
        return *this;
    }
    template <auto V>
    Describe& staticField(const char* name, Access access = Access::Public) {
        using D = std::remove_cvref_t<decltype(*V)>;
        Add(name, Reflect<D>::Declared(), true, true, access,
            [](const void*) -> Reflected { return Reflect<D>::Read(*V, {}); });
        return *this;
    }
    // A property from a getter callable with the object (member function, or
    // a plain function taking T* or T&); other getters are not described.
    template <auto G>
    Describe& property(const char* name, Access access = Access::Public) {
        using F = decltype(G);
        if constexpr (std::is_invocable_v<F, T*>) {
            AddComputed<std::invoke_result_t<F, T*>>(name, false, access, [](const void* self) -> Reflected {
                return ReflectResult(std::invoke(G, const_cast<T*>(static_cast<const T*>(self))));
            });
        } else if constexpr (std::is_invocable_v<F, T&>) {
            AddComputed<std::invoke_result_t<F, T&>>(name, false, access, [](const void* self) -> Reflected {
                return ReflectResult(std::invoke(G, *const_cast<T*>(static_cast<const T*>(self))));
            });
        }
        return *this;
    }
    // A class constant: a static field holding a copy of the value (text
    // constants as strings).
    template <class V>
    Describe& constant(const char* name, const V& value) {
        using D = std::conditional_t<std::is_convertible_v<const V&, std::string_view>, std::string, V>;
        auto held = std::make_shared<const D>(value);
        DescriptorOf<T>().AddMember({name, Reflect<D>::Declared(), true, true, true,
                                     [held](const void*) -> Reflected { return Reflect<D>::Read(*held, held); }});
        return *this;
    }
    template <auto G>
    Describe& staticProperty(const char* name, Access access = Access::Public) {
        using F = decltype(G);
        if constexpr (std::is_invocable_v<F>) {
            AddComputed<std::invoke_result_t<F>>(name, true, access,
                                                 [](const void*) -> Reflected { return ReflectResult(G()); });
        }
        return *this;
    }

private:
    template <class P>
    struct MemberPointer;
    template <class C, class D>
    struct MemberPointer<D C::*> {
        using Type = D;
    };

    template <class R, class Fn>
    void AddComputed(const char* name, bool isStatic, Access access, Fn read) {
        if constexpr (!std::is_void_v<R>) {
            Add(name, Reflect<std::remove_cvref_t<R>>::Declared(), false, isStatic, access, read);
        }
    }
    void Add(const char* name, const TypeDescriptor* type, bool isField, bool isStatic, Access access,
             Reflected (*read)(const void*)) {
        DescriptorOf<T>().AddMember({name, type, isField, isStatic, access == Access::Public, read});
    }
};

// Ties a registered host type to its description (Class<T>::finish).
template <class T>
void SealDescriptor() {
    detail::RememberDescriptor(&DescriptorOf<T>(), nullptr, &TypeOf<T>());
}

namespace detail {

template <class T>
void MakeDescriptor(TypeDescriptor& d) {
    if constexpr (std::is_arithmetic_v<T>) {
        d.name = d.fullName = PrimitiveName<T>();
        d.kind = TypeKind::Primitive;
        d.text = [](const void* p) -> std::string {
            const T& v = *static_cast<const T*>(p);
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_floating_point_v<T>) {
                return FloatValueText(static_cast<double>(v), std::is_same_v<T, float>);
            } else if constexpr (std::is_same_v<T, char>) {
                return std::string(1, v);
            } else {
                return std::to_string(v);
            }
        };
        d.equals = [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        RememberDescriptor(&d, nullptr, nullptr);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                         std::is_same_v<T, std::u16string>) {
        d.name = d.fullName = "string";
        d.kind = TypeKind::String;
        d.text = [](const void* p) -> std::string {
            if constexpr (std::is_same_v<T, std::u16string>) {
                return Utf16ToUtf8(*static_cast<const T*>(p));
            } else {
                return std::string(*static_cast<const T*>(p));
            }
        };
        d.equals = [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        if constexpr (std::is_same_v<T, std::string>) RememberDescriptor(&d, nullptr, nullptr);
    } else if constexpr (std::is_enum_v<T>) {
        d.fullName = DemangledName(typeid(T));
        d.name = ShortName(d.fullName);
        d.kind = TypeKind::Enum;
        const TypeDescriptor* self = &d;
        d.text = [self](const void* p) -> std::string {
            const auto v = static_cast<std::int64_t>(*static_cast<const T*>(p));
            for (const auto& [value, name] : self->enumNames)
                if (value == v) return name;
            return std::to_string(v);
        };
        d.equals = [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        RememberDescriptor(&d, &typeid(T), nullptr);
    } else if constexpr (IsStdVector<T>::value) {
        using E = typename T::value_type;
        const TypeDescriptor* e = Reflect<E>::Declared();
        d.name = e->name + "[]";
        d.fullName = e->fullName + "[]";
        d.kind = TypeKind::Array;
        d.rank = 1;
        d.element = e;
        d.count = [](const void* p) { return static_cast<int>(static_cast<const T*>(p)->size()); };
        d.at = [](const void* p, int i) -> Reflected {
            const T& v = *static_cast<const T*>(p);
            if constexpr (std::is_same_v<E, bool>) {
                return ReflectResult(static_cast<bool>(v.at(static_cast<std::size_t>(i))));
            } else {
                return Reflect<E>::Read(v.at(static_cast<std::size_t>(i)), {});
            }
        };
        RememberDescriptor(&d, nullptr, nullptr);
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                         std::is_same_v<T, Quat> || std::is_same_v<T, Color> || std::is_same_v<T, Rect> ||
                         std::is_same_v<T, Mat4>) {
        if constexpr (std::is_same_v<T, Vec2>)
            d.name = "Vector2";
        else if constexpr (std::is_same_v<T, Vec3>)
            d.name = "Vector3";
        else if constexpr (std::is_same_v<T, Vec4>)
            d.name = "Vector4";
        else if constexpr (std::is_same_v<T, Quat>)
            d.name = "Quaternion";
        else if constexpr (std::is_same_v<T, Color>)
            d.name = "Color";
        else if constexpr (std::is_same_v<T, Rect>)
            d.name = "Rect";
        else
            d.name = "Matrix4x4";
        d.fullName = "engine." + d.name;
        d.kind = TypeKind::ValueType;
        d.text = [](const void* p) -> std::string {
            if constexpr (std::is_same_v<T, Rect>) {
                return RectText(*static_cast<const T*>(p));
            } else if constexpr (std::is_same_v<T, Mat4>) {
                return "Matrix4x4";
            } else {
                return ToString(*static_cast<const T*>(p));
            }
        };
        d.equals = [](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
        RememberDescriptor(&d, nullptr, nullptr);
    } else if constexpr (std::is_class_v<T>) {
        d.fullName = DemangledName(typeid(T));
        d.name = ShortName(d.fullName);
        d.kind = TypeKind::Class;
        d.resolve = [](const void* p) -> Reflected {
            return Reflect<T>::Read(*static_cast<const T*>(p), {});
        };
        if constexpr (std::is_base_of_v<Object, T>) {
            d.asObject = [](const void* p) -> const Object* { return static_cast<const T*>(p); };
            d.text = [](const void* p) -> std::string {
                const Object* o = static_cast<const T*>(p);
                return o->name() + " (" + DemangledName(typeid(*o)) + ")";
            };
        } else {
            const TypeDescriptor* self = &d;
            d.text = [self](const void*) { return self->fullName; };
            if constexpr (!IsTemplateInstance<T>::value && !std::is_polymorphic_v<T> &&
                          std::equality_comparable<T>) {
                // Records compare by value; reference types by identity (the default).
                d.equals = [self](const void* a, const void* b) {
                    if (self->kind != TypeKind::ValueType) return a == b;
                    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
                };
            }
        }
        RememberDescriptor(&d, &typeid(T), nullptr);
    } else {
        d.fullName = DemangledName(typeid(T));
        d.name = ShortName(d.fullName);
        d.kind = TypeKind::Other;
    }
}

}  // namespace detail

// Generic lists: "List`1" with the element type as its argument.
template <class E>
struct Reflect<List<E>> {
    static const TypeDescriptor* Declared() {
        static TypeDescriptor* d = [] {
            auto* made = new TypeDescriptor();
            made->name = "List`1";
            made->arguments = {Reflect<E>::Declared()};
            made->fullName = "engine.lua.List`1[" + made->arguments[0]->fullName + "]";
            made->kind = TypeKind::Generic;
            made->isCollection = true;
            made->count = [](const void* p) { return static_cast<const List<E>*>(p)->Count(); };
            made->at = [](const void* p, int i) -> Reflected {
                return Reflect<E>::Read(static_cast<const List<E>*>(p)->items.at(static_cast<std::size_t>(i)),
                                        {});
            };
            detail::RememberDescriptor(made, nullptr, nullptr);
            return made;
        }();
        return d;
    }
    static Reflected Read(const List<E>& v, std::shared_ptr<const void> keep) {
        return {Declared(), &v, std::move(keep)};
    }
};

// Ordered maps: "Map`2" with the key and value types as arguments, entries
// in key order.
template <class K, class V, class C, class A>
struct Reflect<std::map<K, V, C, A>> {
    using M = std::map<K, V, C, A>;
    static const TypeDescriptor* Declared() {
        static TypeDescriptor* d = [] {
            auto* made = new TypeDescriptor();
            made->name = "Map`2";
            made->arguments = {Reflect<K>::Declared(), Reflect<V>::Declared()};
            made->fullName =
                "std.Map`2[" + made->arguments[0]->fullName + "," + made->arguments[1]->fullName + "]";
            made->kind = TypeKind::Generic;
            made->isCollection = true;
            made->count = [](const void* p) { return static_cast<int>(static_cast<const M*>(p)->size()); };
            made->entries = [](const void* p) {
                std::vector<std::pair<Reflected, Reflected>> out;
                for (const auto& [k, v] : *static_cast<const M*>(p))
                    out.emplace_back(Reflect<K>::Read(k, {}), Reflect<V>::Read(v, {}));
                return out;
            };
            detail::RememberDescriptor(made, nullptr, nullptr);
            return made;
        }();
        return d;
    }
    static Reflected Read(const M& v, std::shared_ptr<const void> keep) {
        return {Declared(), &v, std::move(keep)};
    }
};

}  // namespace engine::lua
