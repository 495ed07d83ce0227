#pragma once
// The text forms of column values, shared by row texts, list texts
// (CSV::ToString), keyed-list texts and load problems: integers in decimal,
// bools as "True" / "False", floats in the general form with at most seven
// significant digits, strings as they are, records by their ToString(), an
// absent value as empty text. Locale-independent: the decimal point is ".".

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Config {

// Seven significant digits, no trailing zeros, fixed-point for decimal
// exponents from -4 to 6 and otherwise mantissa, "E", sign and at least two
// exponent digits: 0.5 -> "0.5", 0.00001 -> "1E-05", 12345678 ->
// "1.234568E+07". NaN and the infinities read "NaN", "Infinity", "-Infinity".
std::string FloatText(float value);

template <class T>
concept HasToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
std::string ValueText(const T& value);

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... U>
struct IsVariant<std::variant<U...>> : std::true_type {};
}  // namespace detail

template <class T>
std::string ValueText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatText(static_cast<float>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, std::monostate>) {
        return {};
    } else if constexpr (detail::IsSharedPtr<T>::value || std::is_pointer_v<T>) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (detail::IsVariant<T>::value) {
        return std::visit([](const auto& v) { return ValueText(v); }, value);
    } else {
        static_assert(HasToString<T>, "a value printed in a table text needs ToString()");
        return value.ToString();
    }
}

}  // namespace Config
