#pragma once
// Enumerations that effect files write by name: value i is named names[i].

#include <cstddef>
#include <optional>
#include <string_view>

namespace Effector {

// The name of a value; "" for a value with no name.
template <class E, class Name, std::size_t N>
std::string_view NameOfValue(const Name (&names)[N], E value) {
    const auto i = static_cast<long long>(value);
    return i >= 0 && i < static_cast<long long>(N) ? std::string_view(names[i]) : std::string_view();
}

// The value of an exact name; none for anything else.
template <class E, class Name, std::size_t N>
std::optional<E> ValueOfName(const Name (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (std::string_view(names[i]) == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace Effector
