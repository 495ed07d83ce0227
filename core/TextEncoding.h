#pragma once
// Conversions between host text (UTF-8) and the 16-bit code units that the
// string helpers count. Malformed input never fails: invalid UTF-8 sequences
// and lone surrogates become U+FFFD, so text handed to a script is always
// valid UTF-8.

#include <string>
#include <string_view>

namespace Utils {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

inline bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace Utils
