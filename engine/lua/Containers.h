#pragma once
// Host arrays and generic lists as the scripts see them, both 0-based.
//   array (std::shared_ptr<std::vector<T>>): Length, getItem(i), setItem(i, v)
//   List<T>: Count, Add, Clear, Contains, Remove, getItem(i), setItem(i, v)
// Both register themselves (without a global name) the first time one is
// handed to a script; RegisterList gives a list type a script name and a
// constructor.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/lua/Class.h"

namespace engine::lua {

template <class T>
class List {
public:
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

private:
    std::size_t Checked(int i) const {
        if (i < 0 || i >= Count())
            throw ScriptError("index " + std::to_string(i) + " out of range (count " +
                              std::to_string(Count()) + ")");
        return static_cast<std::size_t>(i);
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
    c.template property<&List<T>::Count>("Count")
        .template method<&List<T>::Add>("Add")
        .template method<&List<T>::Clear>("Clear")
        .template method<&List<T>::Contains>("Contains")
        .template method<&List<T>::Remove>("Remove")
        .template method<&List<T>::getItem>("getItem")
        .template method<&List<T>::setItem>("setItem");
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
