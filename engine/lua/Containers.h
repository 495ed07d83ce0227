#pragma once
// Host arrays and generic lists as the scripts see them, both 0-based.
//   array (std::shared_ptr<std::vector<T>>): Length, getItem(i), setItem(i, v)
//   List<T>: Count, Add, Clear, Contains, Remove, getItem(i), setItem(i, v),
//            Insert, RemoveAt, IndexOf, Reverse, ToArray, Sort([comparison]),
//            Find, FindIndex, Exists, RemoveAll, TrueForAll (predicate)
// Both register themselves (without a global name) the first time one is
// handed to a script; RegisterList gives a list type a script name and a
// constructor.
//
// Comparisons and predicates are the class library's shared shapes
// (Func<int, T, T>, Func<bool, T>), so one script function serves every
// list of one element kind. A script callback may change the list it is
// called for: the operations work on a copy and never index past the end.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/SharedCallbacks.h"

namespace engine::lua {

// How a list element reaches a comparison or a predicate: text by constant
// reference (the spelling the other text callbacks use), the rest by value.
template <class T>
using ListArg = std::conditional_t<std::is_same_v<T, std::string>, const std::string&, T>;
template <class T>
using Comparison = Func<int, ListArg<T>, ListArg<T>>;  // < 0, 0, > 0 as a is before, with, after b
template <class T>
using Predicate = Func<bool, ListArg<T>>;

// Element kinds with an order of their own (Sort without a comparison).
template <class T>
inline constexpr bool kHasDefaultOrder = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

template <class T>
class List {
public:
    // What Find gives when nothing matches: nil for text, the zero value otherwise.
    using Found = std::conditional_t<std::is_same_v<T, std::string>, std::optional<std::string>, T>;

    std::vector<T> items;  // The elements, in order.

    int Count() const { return static_cast<int>(items.size()); }
    void Add(T v) { items.push_back(std::move(v)); }
    void Clear() { items.clear(); }
    bool Contains(const T& v) const { return std::find(items.begin(), items.end(), v) != items.end(); }
    bool Remove(const T& v) {
        auto it = std::find(items.begin(), items.end(), v);
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    }
    T getItem(int i) const { return items.at(Checked(i)); }
    void setItem(int i, T v) { items.at(Checked(i)) = std::move(v); }

    // Index 0 to Count (Count appends).
    void Insert(int i, T v) {
        if (i < 0 || i > Count())
            throw ScriptError("Insert: index " + std::to_string(i) + " out of range (count " +
                              std::to_string(Count()) + ")");
        items.insert(items.begin() + i, std::move(v));
    }
    void RemoveAt(int i) { items.erase(items.begin() + static_cast<std::ptrdiff_t>(Checked(i))); }
    int IndexOf(const T& v) const {
        auto it = std::find(items.begin(), items.end(), v);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }
    void Reverse() { std::reverse(items.begin(), items.end()); }
    std::vector<T> ToArray() const { return items; }

    // Ascending (numbers: NaN first; text: by byte). Stable.
    void Sort() {
        static_assert(kHasDefaultOrder<T>, "this element kind has no order of its own");
        items = SortedCopy([](const T& a, const T& b) { return DefaultCompare(a, b); });
    }
    // By the comparison, stable; a comparison that is not a consistent order
    // gives some permutation of the elements, never a lost or repeated one.
    void Sort(Comparison<T> comparison) {
        Need(comparison, "Sort", "comparison");
        items = SortedCopy([&comparison](const T& a, const T& b) { return comparison(a, b); });
    }

    Found Find(Predicate<T> match) const {
        Need(match, "Find", "predicate");
        for (const T& v : Snapshot())
            if (match(v)) return Found(v);
        return Found{};
    }
    int FindIndex(Predicate<T> match) const {
        Need(match, "FindIndex", "predicate");
        const std::vector<T> copy = Snapshot();
        for (std::size_t i = 0; i < copy.size(); ++i)
            if (match(copy[i])) return static_cast<int>(i);
        return -1;
    }
    bool Exists(Predicate<T> match) const { return FindIndex(std::move(match)) >= 0; }
    bool TrueForAll(Predicate<T> match) const {
        Need(match, "TrueForAll", "predicate");
        for (const T& v : Snapshot())
            if (!match(v)) return false;
        return true;
    }
    // Removes every element the predicate matches; returns how many.
    int RemoveAll(Predicate<T> match) {
        Need(match, "RemoveAll", "predicate");
        std::vector<T> kept;
        int removed = 0;
        for (T& v : Snapshot()) {
            if (match(v))
                ++removed;
            else
                kept.push_back(std::move(v));
        }
        items = std::move(kept);
        return removed;
    }

private:
    std::size_t Checked(int i) const {
        if (i < 0 || i >= Count())
            throw ScriptError("index " + std::to_string(i) + " out of range (count " +
                              std::to_string(Count()) + ")");
        return static_cast<std::size_t>(i);
    }
    std::vector<T> Snapshot() const { return items; }
    template <class D>
    static void Need(const D& callback, const char* op, const char* what) {
        if (!callback) throw ScriptError(std::string(op) + ": the " + what + " is nil");
    }
    static int DefaultCompare(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
        }
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // Bottom-up merge sort over a copy: which element goes next depends on
    // the comparison alone, and no index depends on it being consistent.
    template <class Cmp>
    std::vector<T> SortedCopy(Cmp cmp) const {
        std::vector<T> a = items;
        std::vector<T> b(a.size());
        const std::size_t n = a.size();
        for (std::size_t width = 1; width < n; width *= 2) {
            for (std::size_t lo = 0; lo < n; lo += 2 * width) {
                const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
                std::size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi)
                    b[k++] = cmp(a[j], a[i]) < 0 ? a[j++] : a[i++];
                while (i < mid)
                    b[k++] = a[i++];
                while (j < hi)
                    b[k++] = a[j++];
            }
            a.swap(b);
        }
        return a;
    }
};

namespace detail {
template <class T>
int ArrayLength(std::vector<T>* a) {
    return static_cast<int>(a->size());
}
template <class T>
std::size_t ArrayIndex(std::vector<T>* a, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= a->size())
        throw ScriptError("index " + std::to_string(i) + " out of range (length " +
                          std::to_string(a->size()) + ")");
    return static_cast<std::size_t>(i);
}
template <class T>
T ArrayGet(std::vector<T>* a, int i) {
    return (*a)[ArrayIndex(a, i)];
}
template <class T>
void ArraySet(std::vector<T>* a, int i, T v) {
    (*a)[ArrayIndex(a, i)] = std::move(v);
}
}  // namespace detail

template <class T>
void RegisterArrayType(BindState& bs) {
    Class<std::vector<T>>(bs.L, "array", true)
        .template property<&detail::ArrayLength<T>>("Length")
        .template method<&detail::ArrayGet<T>>("getItem")
        .template method<&detail::ArraySet<T>>("setItem")
        .finish();
}

template <class T>
void DefineList(Class<List<T>>& c) {
    using L = List<T>;
    c.template property<&L::Count>("Count")
        .template method<&L::Add>("Add")
        .template method<&L::Clear>("Clear")
        .template method<&L::Contains>("Contains")
        .template method<&L::Remove>("Remove")
        .template method<&L::getItem>("getItem")
        .template method<&L::setItem>("setItem")
        .template method<&L::Insert>("Insert")
        .template method<&L::RemoveAt>("RemoveAt")
        .template method<&L::IndexOf>("IndexOf")
        .template method<&L::Reverse>("Reverse")
        .template method<&L::ToArray>("ToArray")
        .template method<&L::Find>("Find")
        .template method<&L::FindIndex>("FindIndex")
        .template method<&L::Exists>("Exists")
        .template method<&L::RemoveAll>("RemoveAll")
        .template method<&L::TrueForAll>("TrueForAll");
    if constexpr (kHasDefaultOrder<T>) {
        c.template overloads<select<void()>(&L::Sort), select<void(Comparison<T>)>(&L::Sort)>("Sort");
    } else {
        c.template method<select<void(Comparison<T>)>(&L::Sort)>("Sort");
    }
}

template <class T>
void RegisterListType(BindState& bs) {
    Class<List<T>> c(bs.L, "List", true);
    DefineList(c);
    c.finish();
}

// Registers List<T> under a script name, with a constructor taking nothing.
template <class T>
void RegisterList(lua_State* L, const std::string& name) {
    Class<List<T>> c(L, name);
    DefineList(c);
    c.template ctor<Args<>>().finish();
}

// Found by PushRef: lists pushed without a named registration build their
// script side on first use.
template <class T>
auto LazyRegisterFor(List<T>*) {
    return &RegisterListType<T>;
}

}  // namespace engine::lua
