#pragma once
// The one converter between UTF-8 host text and UTF-16 code units. Malformed
// input never fails: invalid UTF-8 and lone surrogates become U+FFFD, so
// converted text is always well formed.

#include <string>
#include <string_view>

namespace engine {

// How many U+FFFD a malformed UTF-8 sequence turns into. The script binder
// replaces every byte it cannot use (the decoder resynchronises on the next
// byte); the text utilities replace a sequence as a whole, up to the length
// its lead byte announces.
enum class Utf8Repair {
    EachByte,      // one U+FFFD per unusable byte
    EachSequence,  // one U+FFFD per malformed sequence
};

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

std::u16string Utf8ToUtf16(std::string_view text, Utf8Repair repair = Utf8Repair::EachSequence);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-32 bytes (without a byte-order mark) to UTF-8; surrogate code points,
// values above U+10FFFF and a trailing partial unit become U+FFFD.
std::string Utf32ToUtf8(std::string_view bytes, bool littleEndian);
// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text, Utf8Repair repair = Utf8Repair::EachSequence);

// Decodes one code point at text[i] and advances i past what it consumed;
// malformed input yields U+FFFD. i must be below text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& i, Utf8Repair repair = Utf8Repair::EachSequence);
void AppendUtf8(std::string& out, char32_t codePoint);

inline bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
// Joins a high and a low surrogate into the code point they encode.
inline char32_t CombineSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

}  // namespace engine
