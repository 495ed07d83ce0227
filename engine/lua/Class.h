#pragma once
// Typed registration front end. Thunks are generated from member and
// function pointers at compile time: one lua_CFunction per member name,
// converting arguments and calling the host directly.
//
//   Class<Counter>(L, "Sample.Counter")
//       .ctor<Args<>, Args<int>>()
//       .method<&Counter::Add>("Add")
//       .overloads<select<void(int)>(&Counter::Set), select<void(std::string)>(&Counter::Set)>("Set")
//       .field<&Counter::count>("count")
//       .finish();
//
// Error safety: every thunk converts and calls inside an inner scope and
// raises the script error only after that scope has ended, so no C++ object
// is alive when lua_error unwinds (longjmp in the C build of PUC Lua).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/Callback.h"
#include "engine/lua/Convert.h"
#include "engine/lua/TypeDescriptor.h"
#include "engine/scene/Component.h"

namespace engine::lua {

// The BindState of a state (set up by ScriptRuntime).
BindState& BindStateOf(lua_State* L);

// Picks one overload of an overloaded host function: select<void(int)>(&C::Set).
template <class Sig, class C>
constexpr auto select(Sig C::*p) {
    return p;
}
template <class Sig>
constexpr auto select(Sig* p) {
    return p;
}

template <class... A>
struct Args {};

namespace detail {

template <class C>
struct Self {};  // the host object of an instance operation

template <class F>
struct Fn;
template <class R, class... A>
struct Fn<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr bool kMember = false;
};
template <class R, class... A>
struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...)> {
    using Result = R;
    using Params = std::tuple<Self<C>, A...>;
    static constexpr bool kMember = true;
};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const> : Fn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...)> {};

template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<Out<T>> : std::true_type {};

// How one declared parameter is read, held during the call, passed and
// possibly returned.
template <class P>
struct Param {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kObjRef = (std::is_reference_v<P> && kIsObject<D>);
    static constexpr bool kByRef = std::is_lvalue_reference_v<P> &&
                                   !std::is_const_v<std::remove_reference_t<P>> && !kIsObject<D> &&
                                   !IsOut<D>::value;
    static constexpr bool kReads = !IsOut<D>::value && !std::is_same_v<D, lua_State*>;
    static constexpr bool kReturns = IsOut<D>::value || kByRef;
    using Stored = std::conditional_t<kObjRef, D*, D>;

    static bool Test(lua_State* L, int idx) {
        if constexpr (!kReads) {
            return true;
        } else if constexpr (kObjRef) {
            return TestObject<D>(L, idx, false);
        } else {
            return Value<D>::Test(L, idx);
        }
    }
    static Stored Get(BindState& bs, lua_State* L, int idx) {
        if constexpr (std::is_same_v<D, lua_State*>) {
            return L;
        } else if constexpr (IsOut<D>::value) {
            return D{};
        } else if constexpr (kObjRef) {
            D* p = GetPtr<D>(L, idx, false);
            if (p == nullptr) throw ArgError(idx, TypeOf<D>().name, "a destroyed object");
            return p;
        } else {
            return Value<D>::Get(bs, L, idx);
        }
    }
    static decltype(auto) Pass(Stored& s) {
        if constexpr (kObjRef) {
            return static_cast<P>(*s);
        } else if constexpr (std::is_lvalue_reference_v<P>) {
            return static_cast<P>(s);
        } else {
            return static_cast<Stored&&>(s);
        }
    }
    static void PushBack(BindState& bs, lua_State* L, Stored& s) {
        if constexpr (IsOut<D>::value) {
            Value<std::remove_cvref_t<decltype(s.value)>>::Push(bs, L, s.value);
        } else if constexpr (kByRef) {
            Value<D>::Push(bs, L, s);
        }
    }
};

template <class C>
struct Param<Self<C>> {
    static constexpr bool kReads = true;
    static constexpr bool kReturns = false;
    using Stored = C*;
    static bool Test(lua_State* L, int idx) { return TestObject<C>(L, idx, false); }
    static C* Get(BindState&, lua_State* L, int idx) {
        Box* box = ToBox(L, idx);
        if (box == nullptr || !box->type->IsA(&TypeOf<C>())) NotSelf(L, idx);
        C* p = BoxPtr<C>(idx, box);
        if (p == nullptr) Destroyed();
        return p;
    }
    [[noreturn]] static void NotSelf(lua_State* L, int idx) {
        throw ScriptError("'" + TypeNameAt(L, idx) + "' is not an object of type " + TypeOf<C>().name);
    }
    [[noreturn]] static void Destroyed() {
        throw ScriptError("the " + TypeOf<C>().name + " object has been destroyed");
    }
    static C* Pass(C*& s) { return s; }
    static void PushBack(BindState&, lua_State*, C*&) {}
};

// The host object of an operation given as a plain function whose first
// parameter is the object (C*, C& or const C&).
template <class P>
struct SelfParam {};

template <class P>
struct Param<SelfParam<P>> {
    using C = std::remove_cvref_t<std::remove_pointer_t<P>>;
    static constexpr bool kReads = true;
    static constexpr bool kReturns = false;
    using Stored = C*;
    static bool Test(lua_State* L, int idx) { return Param<Self<C>>::Test(L, idx); }
    static C* Get(BindState& bs, lua_State* L, int idx) { return Param<Self<C>>::Get(bs, L, idx); }
    static decltype(auto) Pass(C*& s) {
        if constexpr (std::is_pointer_v<P>) {
            return static_cast<P>(s);
        } else {
            return static_cast<P>(*s);
        }
    }
    static void PushBack(BindState&, lua_State*, C*&) {}
};

template <class Params>
struct WithSelf;
template <>
struct WithSelf<std::tuple<>> {
    using type = std::tuple<>;
};
template <class A0, class... A>
struct WithSelf<std::tuple<A0, A...>> {
    using type = std::tuple<SelfParam<A0>, A...>;
};
template <class C, class... A>
struct WithSelf<std::tuple<Self<C>, A...>> {
    using type = std::tuple<Self<C>, A...>;
};

template <class R>
void PushResult(BindState& bs, lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && kIsObject<D>) {
        PushRef(bs, L, &r);
    } else {
        Value<D>::Push(bs, L, r);
    }
}

// Where each parameter sits on the stack: `base` plus the number of read
// parameters before it.
template <class Params, std::size_t... I>
constexpr std::array<int, sizeof...(I)> StackSlots(std::index_sequence<I...>) {
    constexpr bool reads[] = {Param<std::tuple_element_t<I, Params>>::kReads..., false};
    std::array<int, sizeof...(I)> out{};
    int at = 0;
    for (std::size_t i = 0; i < sizeof...(I); ++i) {
        out[i] = at;
        if (reads[i]) ++at;
    }
    return out;
}

template <class Params, std::size_t... I>
constexpr int ReadCount(std::index_sequence<I...>) {
    return (0 + ... + (Param<std::tuple_element_t<I, Params>>::kReads ? 1 : 0));
}

template <class Params, std::size_t... I>
constexpr int ReturnCount(std::index_sequence<I...>) {
    return (0 + ... + (Param<std::tuple_element_t<I, Params>>::kReturns ? 1 : 0));
}

// A callable form: F with its parameters starting at stack slot `Base`.
template <auto F, int Base, bool Discard = false, bool SelfFirst = false>
struct Form {
    using Traits = Fn<decltype(F)>;
    using Params = std::conditional_t<SelfFirst, typename WithSelf<typename Traits::Params>::type,
                                      typename Traits::Params>;
    using R = typename Traits::Result;
    static constexpr std::size_t N = std::tuple_size_v<Params>;
    using Seq = std::make_index_sequence<N>;
    static constexpr auto kSlots = StackSlots<Params>(Seq{});
    static constexpr int kCount = Base - 1 + ReadCount<Params>(Seq{});  // arguments the script passes

    template <std::size_t... I>
    static bool TestImpl([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        return (true && ... && Param<std::tuple_element_t<I, Params>>::Test(L, Base + kSlots[I]));
    }
    static bool Test(lua_State* L) { return TestImpl(L, Seq{}); }

    template <class Tuple, std::size_t... I>
    static decltype(auto) Call(Tuple& st, std::index_sequence<I...>) {
        return std::invoke(F, Param<std::tuple_element_t<I, Params>>::Pass(std::get<I>(st))...);
    }

    template <std::size_t... I>
    static int InvokeImpl([[maybe_unused]] BindState& bs, lua_State* L, std::index_sequence<I...> seq) {
        std::tuple<typename Param<std::tuple_element_t<I, Params>>::Stored...> st{
            Param<std::tuple_element_t<I, Params>>::Get(bs, L, Base + kSlots[I])...};
        if constexpr (std::is_void_v<R> || Discard) {
            Call(st, seq);
        } else {
            PushResult<R>(bs, L, Call(st, seq));
        }
        (Param<std::tuple_element_t<I, Params>>::PushBack(bs, L, std::get<I>(st)), ...);
        return kResults;
    }
    // Every conversion pushes exactly one value.
    static constexpr int kResults = (std::is_void_v<R> || Discard ? 0 : 1) + ReturnCount<Params>(Seq{});
    static int Invoke(BindState& bs, lua_State* L) {
        if constexpr (N == 0) {
            return InvokeImpl(bs, L, std::index_sequence<>{});
        } else {
            return InvokeImpl(bs, L, Seq{});
        }
    }
};

// Turns a failure of `body` into a script error raised after every C++
// object of the call is gone.
void PushArgError(lua_State* L, const ArgError& e);

template <class Body>
inline int Guard(lua_State* L, Body body) {
    int n = -1;
    {
        try {
            n = body();
        } catch (const ArgError& e) {
            PushArgError(L, e);
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
        }
    }
    if (n < 0) return lua_error(L);
    return n;
}

template <class FormT>
int Thunk(lua_State* L) {
    return Guard(L, [L] { return FormT::Invoke(StateOf(L), L); });
}

struct FormEntry {
    int count;                              // Arguments the form takes, object or class table included.
    bool (*test)(lua_State*);               // The overload type test.
    int (*invoke)(BindState&, lua_State*);  // Converts and calls.
};

template <class... Forms>
constexpr std::array<FormEntry, sizeof...(Forms)> SortedForms() {
    std::array<FormEntry, sizeof...(Forms)> forms{FormEntry{Forms::kCount, &Forms::Test, &Forms::Invoke}...};
    // Stable insertion sort by count: equal counts keep declaration order.
    for (std::size_t i = 1; i < forms.size(); ++i)
        for (std::size_t j = i; j > 0 && forms[j - 1].count > forms[j].count; --j)
            std::swap(forms[j - 1], forms[j]);
    return forms;
}

// Chooses a form: a unique count decides alone; shared counts are tested in order.
int Dispatch(lua_State* L, const FormEntry* forms, std::size_t n, bool isCtor);

template <bool IsCtor, class... Forms>
int OverloadThunk(lua_State* L) {
    static constexpr auto forms = SortedForms<Forms...>();
    return Guard(L, [L] { return Dispatch(L, forms.data(), forms.size(), IsCtor); });
}

template <class T, class... A>
std::shared_ptr<T> MakeShared(A... a) {
    if constexpr (sizeof...(A) == 0) {
        return std::make_shared<T>();
    } else {
        return std::make_shared<T>(std::forward<A>(a)...);
    }
}

template <class T, class A>
struct CtorOf;
template <class T, class... A>
struct CtorOf<T, Args<A...>> {
    static constexpr auto fn = &MakeShared<T, A...>;
};

template <auto M>
struct MemberOf;
template <class C, class D, D C::*M>
struct MemberOf<M> {
    using Class = C;
    using Type = D;
};

template <auto M>
int FieldGet(lua_State* L) {
    using C = typename MemberOf<M>::Class;
    using D = std::remove_cv_t<typename MemberOf<M>::Type>;
    return Guard(L, [L] {
        BindState& bs = StateOf(L);
        C* self = Param<Self<C>>::Get(bs, L, 1);
        if constexpr (kIsObject<D>) {
            // Records come out as copies; other objects by reference, sharing
            // the owner (and the liveness) of the object that holds them.
            const Box* holder = ToBox(L, 1);
            PushRef(bs, L, &(self->*M), holder->keep, holder->alive);
        } else {
            Value<D>::Push(bs, L, self->*M);
        }
        return 1;
    });
}

template <auto M>
int FieldSet(lua_State* L) {
    using C = typename MemberOf<M>::Class;
    using D = std::remove_cv_t<typename MemberOf<M>::Type>;
    return Guard(L, [L] {
        BindState& bs = StateOf(L);
        C* self = Param<Self<C>>::Get(bs, L, 1);
        self->*M = Value<D>::Get(bs, L, 2);
        return 0;
    });
}

template <auto M>
int SlotSet(lua_State* L) {
    using C = typename MemberOf<M>::Class;
    return Guard(L, [L] {
        BindState& bs = StateOf(L);
        C* self = Param<Self<C>>::Get(bs, L, 1);
        AssignSlot(bs, L, 2, self->*M);
        return 0;
    });
}

template <auto V>
int StaticVarGet(lua_State* L) {
    using D = std::remove_cvref_t<decltype(*V)>;
    return Guard(L, [L] {
        BindState& bs = StateOf(L);
        if constexpr (kIsObject<D>) {
            PushRef(bs, L, V);
        } else {
            Value<D>::Push(bs, L, *V);
        }
        return 1;
    });
}

template <auto V>
int StaticVarSet(lua_State* L) {
    using D = std::remove_cvref_t<decltype(*V)>;
    return Guard(L, [L] {
        *V = Value<D>::Get(StateOf(L), L, 2);
        return 0;
    });
}

template <auto V>
int StaticSlotSet(lua_State* L) {
    return Guard(L, [L] {
        AssignSlot(StateOf(L), L, 2, *V);
        return 0;
    });
}

}  // namespace detail

template <class T, class Base = void>
class Class {
public:
    Class(lua_State* L, const std::string& name, bool hidden = false) : bs_(BindStateOf(L)) {
        if constexpr (!std::is_void_v<Base>) DeclareBase<T, Base>();
        if constexpr (std::is_base_of_v<Object, T>) TypeOf<T>().isEngineObject = true;
        if constexpr (std::is_base_of_v<Component, T>) TypeOf<T>().isComponent = true;
        entry_ = OpenType(bs_, name, hidden);
    }

    // Crosses by value: every push is a copy, setters change the script's copy.
    Class& record() {
        TypeOf<T>().isRecord = true;
        DescriptorOf<T>().kind = TypeKind::ValueType;
        return *this;
    }
    // A scene-object script: it never gets a constructor.
    Class& component() {
        TypeOf<T>().isComponent = true;
        return *this;
    }

    template <auto F>
    Class& method(const char* name) {
        AddMethod(bs_, entry_, name, &detail::Thunk<detail::Form<F, 1, false, true>>, false);
        return *this;
    }
    template <auto... Fs>
    Class& overloads(const char* name) {
        AddMethod(bs_, entry_, name, &detail::OverloadThunk<false, detail::Form<Fs, 1, false, true>...>,
                  false);
        return *this;
    }
    template <auto F>
    Class& staticMethod(const char* name) {
        static_assert(!detail::Fn<decltype(F)>::kMember, "a static operation takes a plain function");
        AddMethod(bs_, entry_, name, &detail::Thunk<detail::Form<F, 1>>, true);
        return *this;
    }
    template <auto... Fs>
    Class& staticOverloads(const char* name) {
        AddMethod(bs_, entry_, name, &detail::OverloadThunk<false, detail::Form<Fs, 1>...>, true);
        return *this;
    }

    // A field: getter and setter (getter only for a const member).
    template <auto M>
    Class& field(const char* name) {
        using D = typename detail::MemberOf<M>::Type;
        lua_CFunction set = nullptr;
        if constexpr (!std::is_const_v<D>) set = &detail::FieldSet<M>;
        AddAccessor(bs_, entry_, name, &detail::FieldGet<M>, set, false);
        Mark(name, 'f');
        Describe<T>().template field<M>(name);
        return *this;
    }
    template <auto M>
    Class& readonlyField(const char* name) {
        AddAccessor(bs_, entry_, name, &detail::FieldGet<M>, nullptr, false);
        Mark(name, 'f');
        Describe<T>().template field<M>(name);
        return *this;
    }
    // A property from a getter and/or a setter (pass nullptr for the absent one).
    template <auto Get, auto Set = nullptr>
    Class& property(const char* name) {
        AddAccessor(bs_, entry_, name, Getter<Get, 1, true>(), Setter<Set, 1, true>(), false);
        Mark(name, 'p');
        if constexpr (!std::is_same_v<decltype(Get), std::nullptr_t>)
            Describe<T>().template property<Get>(name);
        return *this;
    }
    template <auto Get, auto Set = nullptr>
    Class& staticProperty(const char* name) {
        AddAccessor(bs_, entry_, name, Getter<Get, 2>(), Setter<Set, 2>(), true);
        Mark(name, 'p');
        if constexpr (!std::is_same_v<decltype(Get), std::nullptr_t>)
            Describe<T>().template staticProperty<Get>(name);
        return *this;
    }
    template <auto V>
    Class& staticField(const char* name) {
        using D = std::remove_reference_t<decltype(*V)>;
        lua_CFunction set = nullptr;
        if constexpr (!std::is_const_v<D>) set = &detail::StaticVarSet<V>;
        AddAccessor(bs_, entry_, name, &detail::StaticVarGet<V>, set, true);
        Mark(name, 'f');
        Describe<T>().template staticField<V>(name);
        return *this;
    }
    // A constant: a static getter of a fixed value.
    template <class V>
    Class& constant(const char* name, const V& value) {
        Value<std::decay_t<const V&>>::Push(bs_, bs_.L, value);
        AddAccessor(bs_, entry_, name, nullptr, nullptr, true, true);
        Describe<T>().constant(name, std::decay_t<const V&>(value));
        return *this;
    }
    // A callback slot: write-only.
    template <auto M>
    Class& slot(const char* name) {
        AddAccessor(bs_, entry_, name, nullptr, &detail::SlotSet<M>, false);
        Mark(name, 'f');
        return *this;
    }
    template <auto V>
    Class& staticSlot(const char* name) {
        AddAccessor(bs_, entry_, name, nullptr, &detail::StaticSlotSet<V>, true);
        Mark(name, 'f');
        return *this;
    }

    // Constructor forms from argument lists: ctor<Args<>, Args<int, std::string>>().
    template <class... A>
    Class& ctor() {
        ctor_ = &detail::OverloadThunk<true, detail::Form<detail::CtorOf<T, A>::fn, 2>...>;
        return *this;
    }
    // Constructor forms from factory functions returning the new object.
    template <auto... Fs>
    Class& factory() {
        ctor_ = &detail::OverloadThunk<true, detail::Form<Fs, 2>...>;
        return *this;
    }

    // Reads of a key that no member has: obj[key] gives F(obj, key), as a
    // dictionary's indexer does. Members win over keys of the same name.
    template <auto F>
    Class& indexer() {
        fallback_ = &detail::Thunk<detail::Form<F, 1, false, true>>;
        return *this;
    }
    // A raw metamethod on the instances ("__pairs"); `fn` gets the usual
    // upvalues (BindStateOf works too).
    Class& metamethod(const char* name, lua_CFunction fn) {
        metamethods_.emplace_back(name, fn);
        return *this;
    }

    void finish() {
        const TypeInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) base = &TypeOf<Base>();
        FinishType(bs_, entry_, TypeOf<T>().isComponent ? nullptr : ctor_, &TypeOf<T>(), base);
        if (fallback_ != nullptr) SetIndexFallback(bs_, entry_, fallback_);
        for (const auto& [name, fn] : metamethods_)
            SetMetamethod(bs_, entry_, name, fn);
        SealDescriptor<T>();
    }

private:
    // Tells the self-check whether the accessor just added is a field or a
    // property (its getter and setter records).
    void Mark(const char* name, char origin) {
        auto& members = bs_.entries[entry_].members;
        for (auto it = members.rbegin(); it != members.rend() && it->name == name && it->kind != 'm'; ++it)
            it->origin = origin;
    }

    template <auto G, int B, bool SelfFirst = false>
    static lua_CFunction Getter() {
        if constexpr (std::is_same_v<decltype(G), std::nullptr_t>) {
            return nullptr;
        } else {
            return &detail::Thunk<detail::Form<G, B, false, SelfFirst>>;
        }
    }
    template <auto S, int B, bool SelfFirst = false>
    static lua_CFunction Setter() {
        if constexpr (std::is_same_v<decltype(S), std::nullptr_t>) {
            return nullptr;
        } else {
            return &detail::Thunk<detail::Form<S, B, true, SelfFirst>>;
        }
    }

    BindState& bs_;
    std::size_t entry_;
    lua_CFunction ctor_ = nullptr;
    lua_CFunction fallback_ = nullptr;                               // The indexer, if any.
    std::vector<std::pair<const char*, lua_CFunction>> metamethods_;  // Raw metamethods.
};

// An enumeration: a plain table of integers.
class Enum {
public:
    Enum(lua_State* L, const std::string& name) : bs_(BindStateOf(L)), entry_(OpenEnum(bs_, name)) {}
    template <class E>
    Enum& value(const char* name, E v) {
        AddConst(bs_, entry_, name, static_cast<lua_Integer>(v));
        if constexpr (std::is_enum_v<E>) NameEnumValue(v, name);
        return *this;
    }
    void finish() { CloseEnum(bs_, entry_); }

private:
    BindState& bs_;
    std::size_t entry_;
};

}  // namespace engine::lua

// Array and list boxes register their script side through the class
// builder on first use, so their definitions come after it.
#include "engine/lua/Containers.h"
