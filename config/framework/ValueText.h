#pragma once
// The text forms of column values, shared by row texts, list texts
// (CSV::ToString), keyed-list texts and load problems: integers in decimal,
// bools as "True" / "False", floats in the general form with at most seven
// significant digits, strings as they are, lists as "[a, b]", records by
// their ToString(), an absent value (a null pointer) as empty text. Locale-independent: the decimal point is ".".

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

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
struct IsUniquePtr : std::false_type {};
template <class U, class D>
struct IsUniquePtr<std::unique_ptr<U, D>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... U>
struct IsVariant<std::variant<U...>> : std::true_type {};
}  // namespace detail

// The text of a list: "[" + the items' texts joined by ", " + "]".
template <class T>
std::string ListText(const std::vector<T>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += ValueText(list[i]);
    }
    out += "]";
    return out;
}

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
    } else if constexpr (detail::IsSharedPtr<T>::value || detail::IsUniquePtr<T>::value || std::is_pointer_v<T>) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (detail::IsVector<T>::value) {
        return ListText(value);
    } else if constexpr (detail::IsVariant<T>::value) {
        return std::visit([](const auto& v) { return ValueText(v); }, value);
    } else {
        static_assert(HasToString<T>, "a value printed in a table text needs ToString()");
        return value.ToString();
    }
}

// Appends a column's text to a row text. The scalar forms are out of line,
// so that the generated row texts stay small.
void AppendText(std::string& out, std::int32_t value);
void AppendText(std::string& out, std::int64_t value);
void AppendText(std::string& out, float value);
void AppendText(std::string& out, bool value);
void AppendText(std::string& out, const std::string& value);
template <class T>
void AppendText(std::string& out, const T& value) {
    out += ValueText(value);
}

}  // namespace Config
