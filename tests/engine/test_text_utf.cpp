/*
 * Checks conversions between UTF-8, UTF-16 and UTF-32, percent-decoding and ASCII case folding,
 * largely as tables of input and expected output run through a loop. Malformed text is expected to
 * turn into U+FFFD or to stay as written, not to raise an error. The sanitiser is compared with
 * the expected UTF-16 converted back to UTF-8, so a fault in Utf16ToUtf8 shows up in that test
 * too. The tests share no state and need no particular order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/text/Ascii.h"
#include "engine/text/Escapes.h"
#include "engine/text/Utf.h"

using engine::Utf8Repair;

// Each malformed input under both repair policies: the binder's (one U+FFFD
// per unusable byte) and the text utilities' (one per malformed sequence).
TEST(TextUtf, MalformedUtf8UnderBothRepairPolicies) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string eachByte;
        // The two columns differ once several bytes belong to one broken sequence: F0 9F 98 before
        // "z" gives three U+FFFD by byte but one by sequence, and the "z" survives in both.
        // Overlong forms, encoded surrogates and values past U+10FFFF have the right shape but a
        // forbidden value, so they count as one sequence as well.
        std::u16string eachSequence;
    };
    const Case cases[] = {
        {"ascii", "abc", u"abc", u"abc"},
        {"two and three byte forms", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D", u"\u00E9\u4E2D"},
        {"four byte form", "\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
        {"stray continuation", "a\x80z", u"a\uFFFDz", u"a\uFFFDz"},
        {"invalid lead", "\xFF\xF8", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},
        {"cut short at end", "\xE4\xB8", u"\uFFFD\uFFFD", u"\uFFFD"},
        {"cut short by ascii", "\xF0\x9F\x98z", u"\uFFFD\uFFFD\uFFFDz", u"\uFFFDz"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Utf8ToUtf16(c.utf8, Utf8Repair::EachByte), c.eachByte);
        EXPECT_EQ(engine::Utf8ToUtf16(c.utf8, Utf8Repair::EachSequence), c.eachSequence);
        // Sanitising gives the same text as a round trip through UTF-16.
        EXPECT_EQ(engine::SanitizeUtf8(c.utf8, Utf8Repair::EachByte), engine::Utf16ToUtf8(c.eachByte));
        EXPECT_EQ(engine::SanitizeUtf8(c.utf8, Utf8Repair::EachSequence),
                  engine::Utf16ToUtf8(c.eachSequence));
    }
}

TEST(TextUtf, Utf16ToUtf8JoinsPairsAndReplacesLoneSurrogates) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {"pair", u"a\U0001F600", "a\xF0\x9F\x98\x80"},
        {"high at end", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
        {"low first", std::u16string{0xDE00, u'b'},
         "\xEF\xBF\xBD"
         "b"},
        {"two highs", std::u16string{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"boundaries", u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(TextUtf, SurrogatePredicatesAndCombination) {
    // Each range is tested at both ends and one step outside: high is D800 to DBFF, low is DC00 to
    // DFFF.
    EXPECT_TRUE(engine::IsHighSurrogate(0xD800) && engine::IsHighSurrogate(0xDBFF));
    EXPECT_FALSE(engine::IsHighSurrogate(0xDC00) || engine::IsHighSurrogate(0xD7FF));
    EXPECT_TRUE(engine::IsLowSurrogate(0xDC00) && engine::IsLowSurrogate(0xDFFF));
    EXPECT_FALSE(engine::IsLowSurrogate(0xDBFF) || engine::IsLowSurrogate(0xE000));
    EXPECT_TRUE(engine::IsSurrogate(0xD800) && engine::IsSurrogate(0xDFFF));
    EXPECT_FALSE(engine::IsSurrogate(0xD7FF) || engine::IsSurrogate(0xE000));
    // 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. The next line is the largest pair and gives the highest code point.
    EXPECT_EQ(engine::CombineSurrogates(0xD83D, 0xDE00), U'\U0001F600');
    EXPECT_EQ(engine::CombineSurrogates(0xDBFF, 0xDFFF), U'\U0010FFFF');
}

TEST(TextUtf, Utf32BytesInBothByteOrders) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        bool little;
        std::string utf8;
    };
    // The s suffix keeps the zero bytes; a plain literal would be cut at the first one. In
    // little-endian order 00 F6 01 00 reads as 0x0001F600. Two leftover bytes do not make a unit
    // and become one U+FFFD after the "B".
    const Case cases[] = {
        {"ascii LE", "A\0\0\0"s, true, "A"},
        {"ascii BE", "\0\0\0A"s, false, "A"},
        {"astral LE", "\x00\xF6\x01\x00"s, true, "\xF0\x9F\x98\x80"},
        {"surrogate code point", "\x00\xD8\x00\x00"s, true, "\xEF\xBF\xBD"},
        {"above U+10FFFF", "\x00\x00\x11\x00"s, true, "\xEF\xBF\xBD"},
        {"partial last unit", "B\0\0\0C\0"s, true, "B\xEF\xBF\xBD"},
        {"empty", ""s, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Utf32ToUtf8(c.bytes, c.little), c.utf8);
    }
}

// Well-formed escapes decode, anything else after a "%" stays as written.
TEST(TextEscapes, PercentDecodeKeepsWhatIsNotAnEscape) {
    // A "%" that starts no escape is kept and reading goes on at the very next character, so
    // "%%41" gives "%A" and "%zz%41" gives "%zzA". Hex digits count in either case. The length 2
    // keeps the decoded zero byte in the expected string.
    const std::pair<std::string, std::string> cases[] = {
        {"my%20dir/a%2Fb", "my dir/a/b"}, {"%e4%B8%ad", "\xe4\xb8\xad"}, {"100%", "100%"},
        {"%4", "%4"},                     {"%zz%41", "%zzA"},             {"%%41", "%A"},
        {"%00x", std::string("\0x", 2)},  {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::PercentDecode(in), out) << in;
    EXPECT_EQ(engine::HexDigitValue('f'), 15);
    // -1 marks a character that is no hex digit, which keeps it apart from the digit value 0.
    EXPECT_EQ(engine::HexDigitValue('G'), -1);
}

// Only A-Z fold; other bytes (UTF-8 included) compare as they are.
TEST(TextAscii, CaseFoldingIsAsciiOnly) {
    // C3 84 is a capital letter in UTF-8 whose lower case is C3 A4; it stays, since bytes outside
    // A-Z are not folded.
    EXPECT_EQ(engine::AsciiLower("Lua/UI.Z \xC3\x84"), "lua/ui.z \xC3\x84");
    EXPECT_TRUE(engine::EqualNoCase("Content-Length", "content-length"));
    // A text that is merely the beginning of the other is not equal to it.
    EXPECT_FALSE(engine::EqualNoCase("content-length", "content-lengt"));
    EXPECT_FALSE(engine::EqualNoCase("\xC3\x84", "\xC3\xA4"));
    EXPECT_TRUE(engine::StartsWithNoCase("HTTPS://x", "https://"));
    // A text shorter than the prefix does not match, even where the characters it has agree.
    EXPECT_FALSE(engine::StartsWithNoCase("http", "http://"));
}
