/*
 * Converts between UTF-8, UTF-16 and UTF-32 bytes: UTF-8 is read through DecodeUtf8 and written
 * through AppendUtf8. The decoder moves an index the caller owns and advances it by at least one
 * byte on every path, which is what lets the calling loops end. Bad input is swapped for U+FFFD
 * before it reaches the encoder, which does no checking itself.
 */
#include "engine/text/Utf.h"

#include <cstdint>

namespace engine {

char32_t DecodeUtf8(std::string_view text, std::size_t& i, Utf8Repair repair) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte sets how many continuation bytes must follow and the smallest value that
    // length may encode. Each continuation adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 and above costs one byte in either repair
        // mode.
        ++i;
        return ReplacementCharacter;
    }
    const std::size_t start = i;
    std::size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed. For E2 82 41, EachSequence resumes
            // at 41 after one U+FFFD; EachByte resumes at 82, which fails as a lead and gives a
            // second one.
            i = repair == Utf8Repair::EachByte ? start + 1 : k;
            return ReplacementCharacter;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        i = repair == Utf8Repair::EachByte ? start + 1 : k;
        return ReplacementCharacter;
    }
    i = k;
    return cp;
}

// Expects a valid code point; a surrogate passed here would be written as three bytes that are not
// valid UTF-8.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view text, Utf8Repair repair) {
    std::u16string out;
    // No sequence yields more UTF-16 units than it has bytes, so this reservation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i, repair);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves v = 0xF600, whose upper and lower ten bits give D83D and DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, CombineSurrogates(unit, text[i + 1]));
            ++i;
        } else if (IsSurrogate(unit)) {
            AppendUtf8(out, ReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string SanitizeUtf8(std::string_view text, Utf8Repair repair) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf8(out, DecodeUtf8(text, i, repair));
    return out;
}

std::string Utf32ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    out.reserve(bytes.size());
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended into the
    // higher bits.
    const auto at = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(bytes[k])); };
    std::size_t k = 0;
    for (; k + 3 < bytes.size(); k += 4) {
        const char32_t cp = littleEndian ? (at(k) | at(k + 1) << 8 | at(k + 2) << 16 | at(k + 3) << 24)
                                         : (at(k + 3) | at(k + 2) << 8 | at(k + 1) << 16 | at(k) << 24);
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        AppendUtf8(out, valid ? cp : ReplacementCharacter);
    }
    // One to three leftover bytes give a single U+FFFD between them.
    if (k < bytes.size()) AppendUtf8(out, ReplacementCharacter);
    return out;
}

}  // namespace engine
