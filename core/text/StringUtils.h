#pragma once
// Text helpers for the scripts: display width with double-width characters,
// substrings, composite formatting, unique ids, emoji and character filters
// and MD5. Texts are sequences of 16-bit code units throughout.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Utils {

// One argument of FormatString: nothing, a boolean, an integer, a number or a text.
using FormatArg = std::variant<std::monostate, bool, std::int64_t, double, std::u16string>;

// A malformed format string, an argument index out of range or a numeric
// format that does not apply to its argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StringUtils {
public:
    // The emoji patterns, applied in this order by FilterEmoji.
    static const std::vector<std::u16string> patten;

    // True when the display width (1 per unit up to 0xFF, 2 for any other)
    // is above limitlen. strlen receives the total width; limitStringIfExceed
    // the longest prefix whose width fits the limit (never ending inside a
    // surrogate pair) when it is exceeded, else none.
    static bool IsExceedLengthLimit_Han2En1(std::u16string_view str, int limitlen,
                                            std::optional<std::u16string>& limitStringIfExceed, int& strlen);
    // The first `length` units; std::out_of_range when length is negative or
    // beyond the text.
    static std::u16string SubString(std::u16string_view str, int length);
    // Composite formatting in the invariant culture:
    // {index[,alignment][:format]}, {{ and }}, numeric formats D, N, F and X
    // with an optional precision.
    static std::u16string FormatString(std::u16string_view str, const std::vector<FormatArg>& strs);
    static std::string GetUniqueId();  // random GUID, 32 lower-case hex digits
    static std::u16string FilterEmoji(std::u16string_view str);
    static std::u16string FilterString(std::u16string_view str);
    static char16_t FilterChar(char16_t ch);
    static std::string GetStringMD5Hash(std::u16string_view input);  // of UTF-16LE bytes, upper-case hex
};

}  // namespace Utils
