#pragma once
// Composite formatting of the class library's String.Format: "{index[,
// alignment][:format]}" items over a list of values, "{{" and "}}" for
// literal braces. Formats: D[n] (integer, zero-padded to n digits), F[n]
// (fixed, n decimals, 2 by default), N[n] (fixed with thousands separators),
// X[n]/x[n] (hexadecimal), G or none (the value's own text). Text and
// booleans ignore the format. Independent of the script runtime so that it
// can be tested and fuzzed alone.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scriptapi {

// One value to format.
struct FormatArg {
    enum class Kind { Nil, Boolean, Number, Text };
    Kind kind = Kind::Nil;  // Which of the fields below holds the value.
    bool boolean = false;   // Kind::Boolean.
    double number = 0;      // Kind::Number.
    std::string text;       // Kind::Text.
};

// A format text the formatter refuses; the message says where and why.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxFormatLength = 64 * 1024;  // Bytes of a format text.
inline constexpr std::size_t kMaxFormatArgs = 1000;         // Values after the format text.
inline constexpr std::size_t kMaxFormatOutput = 1 << 20;    // Bytes of a result.
inline constexpr int kMaxAlignment = 1024;                  // Width of one item, either side.
inline constexpr int kMaxPrecision = 99;                    // Digits of a D, F, N or X format.

// The text of `format` with every item replaced by its value. Throws
// FormatError for a malformed item, an index past the values, an unknown
// format, or a limit above exceeded.
std::string FormatText(std::string_view format, const std::vector<FormatArg>& args);

// A value's own text: "" for nil, "True"/"False", numbers in their shortest
// exact form ("3", "0.1", "1E+20", "NaN", "Infinity").
std::string PlainText(const FormatArg& arg);

}  // namespace scriptapi
