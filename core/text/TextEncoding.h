#pragma once
// Conversions between host text (UTF-8) and the 16-bit code units that the
// string helpers count, over the engine's converter. Malformed input never
// fails: a malformed UTF-8 sequence becomes one U+FFFD and lone surrogates
// become U+FFFD, so text handed to a script is always valid UTF-8.

#include <string>
#include <string_view>

#include "engine/text/Utf.h"

namespace Utils {

inline std::u16string Utf8ToUtf16(std::string_view text) {
    return engine::Utf8ToUtf16(text, engine::Utf8Repair::EachSequence);
}
inline std::string Utf16ToUtf8(std::u16string_view text) {
    return engine::Utf16ToUtf8(text);
}
// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
inline std::string SanitizeUtf8(std::string_view text) {
    return engine::SanitizeUtf8(text, engine::Utf8Repair::EachSequence);
}

using engine::IsHighSurrogate;
using engine::IsLowSurrogate;
using engine::IsSurrogate;

}  // namespace Utils
