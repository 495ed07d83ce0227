/*
 * Tests text helpers that work on UTF-16 units: width limits, prefixes, composite formatting,
 * character filters and hashes, along with the conversions to and from UTF-8. Most tests are
 * tables of input and expected output, with the edge of each range placed next to the value just
 * beyond it. Expected texts are converted to UTF-8 for messages, so the conversion tests at the
 * end also support the readability of the others.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/text/StringUtils.h"
#include "core/text/TextEncoding.h"

using Utils::FormatArg;
using Utils::FormatError;
using Utils::StringUtils;

namespace {

// Gives readable failure messages, since a UTF-16 string would not print as text in a narrow
// stream.
std::string Narrow(const std::u16string& text) {
    return Utils::Utf16ToUtf8(text);
}

}  // namespace

// Units up to U+00FF count 1 and higher ones count 2, so a surrogate pair counts 4. The reported
// width is that of the whole text, even when a cut is made.
TEST(StringUtilsTest, DisplayWidthAndTheLongestFittingPrefix) {
    const char16_t kHan = u'\u4E2D';
    const std::u16string pair = u"\U0001F600";  // a surrogate pair, width 4
    struct Case {
        std::u16string text;
        int limit;
        bool exceeds;
        int width;
        std::optional<std::u16string> cut;
    };
    // For "a" plus a Han character the width is 1 + 2 = 3: limit 3 fits, and limit 2 cuts back to
    // "a". Three Han characters at limit 5 keep two, leaving one column unused. A text that fits
    // yields no cut at all, which differs from the empty cut that a negative limit produces.
    const Case cases[] = {
        {u"", 0, false, 0, std::nullopt},
        {u"abc", 3, false, 3, std::nullopt},
        {std::u16string(u"a") + kHan, 2, true, 3, u"a"},
        {std::u16string(u"a") + kHan, 3, false, 3, std::nullopt},
        // Pasted text far over the limit keeps only what fits.
        {u"abcdef", 4, true, 6, u"abcd"},
        {u"abcde", 4, true, 5, u"abcd"},
        {std::u16string(3, kHan), 5, true, 6, std::u16string(2, kHan)},
        {u"\u00FF\u0100", 2, true, 3, u"\u00FF"},
        // A pair is never split: one half would fit, the whole does not.
        {u"ab" + pair, 4, true, 6, u"ab"},
        {u"ab" + pair, 6, false, 6, std::nullopt},
        {u"ab" + pair + u"c", 6, true, 7, u"ab" + pair},
        {u"abc", -1, true, 3, u""},
    };
    for (const Case& c : cases) {
        // Both outputs start with wrong values, so a call that leaves one unwritten is caught,
        // including the case where the text fits and the cut must be cleared.
        std::optional<std::u16string> cut = u"stale";
        int width = -7;
        EXPECT_EQ(StringUtils::IsExceedLengthLimit_Han2En1(c.text, c.limit, cut, width), c.exceeds)
            << Narrow(c.text);
        EXPECT_EQ(width, c.width) << Narrow(c.text);
        EXPECT_EQ(cut, c.cut) << Narrow(c.text) << " limit " << c.limit;
    }
}

// The count is in UTF-16 units, so taking 1 from an emoji returns half of its pair. A count equal
// to the length is fine; one more, or a negative count, throws.
TEST(StringUtilsTest, SubStringTakesUnitsAndRefusesToReadPastTheEnd) {
    EXPECT_EQ(StringUtils::SubString(u"abcdef", 3), u"abc");
    EXPECT_EQ(StringUtils::SubString(u"abc", 3), u"abc");
    EXPECT_EQ(StringUtils::SubString(u"abc", 0), u"");
    EXPECT_EQ(StringUtils::SubString(u"\U0001F600", 1), std::u16string(1, u'\xD83D'));
    EXPECT_THROW(StringUtils::SubString(u"abc", 4), std::out_of_range);
    EXPECT_THROW(StringUtils::SubString(u"abc", -1), std::out_of_range);
}

TEST(StringUtilsTest, FormatStringCompositeFormatting) {
    struct Case {
        std::u16string format;
        std::vector<FormatArg> args;
        std::u16string expected;
    };
    // Alignment pads but never truncates: "abc" at width 2 stays whole, and a negative width pads
    // on the right. 2.675 gives 2.67 because the stored double lies slightly below the half, while
    // 0.125 is exact and gives 0.13. -0.04 with one digit loses its sign and prints 0.0. Hex of -1
    // shows all 64 bits, hence sixteen F digits.
    const Case cases[] = {
        {u"{0} and {1}", {std::u16string(u"a"), std::u16string(u"b")}, u"a and b"},
        {u"{1}{0}{1}", {std::u16string(u"x"), std::u16string(u"y")}, u"yxy"},
        {u"{{0}} {0}", {std::int64_t{5}}, u"{0} 5"},
        {u"}}{{", {}, u"}{"},
        {u"[{0,5}] [{0,-5}] [{0,2}]", {std::u16string(u"abc")}, u"[  abc] [abc  ] [abc]"},
        {u"{0} {1} {2}", {true, false, std::monostate{}}, u"True False "},
        // Numbers from scripts are doubles: whole ones print without a point.
        {u"{0} {1} {2} {3}", {5.0, 0.1, -2.5, 1e20}, u"5 0.1 -2.5 1E+20"},
        {u"{0:D} {0:D5} {1:d3}", {42.0, std::int64_t{-7}}, u"42 00042 -007"},
        {u"{0:X} {0:x4} {1:X}", {255.0, std::int64_t{-1}}, u"FF 00ff FFFFFFFFFFFFFFFF"},
        {u"{0:F} {0:F0} {0:F3} {1:F1}", {3.14159, -0.04}, u"3.14 3 3.142 0.0"},
        // Halves round away from zero on the exact value of the double.
        {u"{0:F1} {1:F2} {2:F2} {3:F0} {4:F0} {5:F1}",
         {2.25, 0.125, 2.675, 0.5, -2.5, 9.96},
         u"2.3 0.13 2.67 1 -3 10.0"},
        {u"{0:N0} {1:F2}", {999999.5, 1e21}, u"1,000,000 1000000000000000000000.00"},
        {u"{0:N} {1:N0} {2:N1}", {1234567.891, 999.5, -1234.0}, u"1,234,567.89 1,000 -1,234.0"},
        {u"{0,8:F2}|{0,-8:N1}|", {1234.5}, u" 1234.50|1,234.5 |"},
        {u"{0 , 3 }", {std::u16string(u"a")}, u"  a"},
        {u"{0:whatever}", {std::u16string(u"text ignores formats")}, u"text ignores formats"},
        {u"\u4E2D{0}", {std::u16string(u"\u6587")}, u"\u4E2D\u6587"},
    };
    for (const Case& c : cases) {
        // Compared as UTF-8, so that a mismatch prints both texts in readable form.
        EXPECT_EQ(Narrow(StringUtils::FormatString(c.format, c.args)), Narrow(c.expected))
            << Narrow(c.format);
    }
}

TEST(StringUtilsTest, FormatStringErrors) {
    // Argument 0 is not a whole number and argument 1 is. The D and X rows therefore fail on the
    // value, while the rows using index 1 fail on the format itself.
    const std::vector<FormatArg> args = {1.5, std::int64_t{3}};
    const std::u16string bad[] = {
        u"{2}",       // index past the arguments
        u"{0",        // unclosed
        u"a}b",       // lone closing brace
        u"{x}",       // not an index
        u"{ 0}",      // nor is a space before it
        u"{-1}",      // negative index
        u"{0,}",      // alignment without a number
        u"{1:E2}",    // an unsupported numeric format
        u"{1:D2x}",   // precision must be digits
        u"{1:F100}",  // precision out of range
        u"{0:D}",     // D and X need a whole number
        u"{0:X}",
        u"{1:{}",  // no brace inside a format
    };
    for (const std::u16string& format : bad)
        EXPECT_THROW(StringUtils::FormatString(format, args), FormatError) << Narrow(format);
    // The loop has already shown that "{2}" throws, so this block is just about the wording of the
    // message.
    try {
        StringUtils::FormatString(u"{2}", args);
    } catch (const FormatError& e) {
        EXPECT_STREQ(
            e.what(),
            "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
            "list.");
    }
}

// An id is 32 hex digits without separators. The set drops duplicates, so 100 entries at the end
// mean that no two ids were equal.
TEST(StringUtilsTest, UniqueIdsAreFreshLowerCaseHex) {
    std::set<std::string> seen;
    for (int k = 0; k < 100; ++k) {
        const std::string id = StringUtils::GetUniqueId();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

// Filtering looks at single UTF-16 units, so a surrogate is removed whether or not it has a
// partner. Both filters are expected to agree on all of these rows.
TEST(StringUtilsTest, EmojiAndStringFiltersWorkPerCodeUnit) {
    const char16_t high = 0xD83D, low = 0xDE00;
    struct Case {
        std::u16string text;
        std::u16string emoji;   // FilterEmoji
        std::u16string string;  // FilterString
    };
    // In the last row U+2702 to U+27B0 is removed inclusively, while the neighbours U+2701 and
    // U+27B1 stay. Ordinary Chinese text and spaces pass through unchanged.
    const Case cases[] = {
        {u"", u"", u""},
        {u"plain \u4E2D\u6587 text", u"plain \u4E2D\u6587 text", u"plain \u4E2D\u6587 text"},
        // A valid pair: both halves are surrogates and go.
        {u"a\U0001F600b", u"ab", u"ab"},
        // A lone half matches too, it is not an encoding error.
        {std::u16string{u'a', high, u'b'}, u"ab", u"ab"},
        {std::u16string{u'a', low}, u"a", u"a"},
        // Private use, unassigned, and the dingbat range at both ends.
        {u"x\uE000\uF8FFy", u"xy", u"xy"},
        {u"x\u0378y", u"xy", u"xy"},
        {u"\u2701\u2702\u2764\u27B0\u27B1", u"\u2701\u27B1", u"\u2701\u27B1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::FilterEmoji(c.text), c.emoji) << Narrow(c.text);
        EXPECT_EQ(StringUtils::FilterString(c.text), c.string) << Narrow(c.text);
    }
    EXPECT_EQ(StringUtils::patten.size(), 4u);
}

// FilterChar returns an allowed unit as it is and U+0000 for a refused one.
TEST(StringUtilsTest, FilterCharAllowedSet) {
    // Many rows sit at the edges of the allowed ranges, such as 0x4DB6 refused just before 0x4E00
    // is allowed, or 0x9FCB allowed and 0x9FCC refused. A newline is refused although tab and
    // vertical tab pass.
    const std::pair<char16_t, bool> cases[] = {
        {u'\n', false},  {u'\0', true},   {u'\t', true},   {u'\v', true},   {0x0100, true},  {0x0101, false},
        {0x2006, true},  {0x2005, false}, {0x2013, true},  {0x2015, false}, {0x2026, true},  {0x2E80, true},
        {0x2EF4, false}, {0x3001, true},  {0x3003, false}, {0x300F, true},  {0x3012, false}, {0x3014, true},
        {0x3104, false}, {0x31BA, true},  {0x31E3, true},  {0x3400, true},  {0x4DB6, false}, {0x4E00, true},
        {0x9FCB, true},  {0x9FCC, false}, {0xE400, true},  {0xE5E9, false}, {0xE6CF, true},  {0xE814, false},
        {0xE86F, true},  {0xF900, true},  {0xFADA, false}, {0xFF01, true},  {0xFF09, true},  {0xFF0D, false},
        {0xFF1F, true},  {0xFF20, false}, {0xD83D, false},
    };
    for (auto [ch, allowed] : cases)
        EXPECT_EQ(StringUtils::FilterChar(ch), allowed ? ch : u'\0') << std::hex << int(ch);
}

// The hash covers two bytes per unit, low byte first, so "a" is hashed as 61 00 and differs from
// the usual MD5 of the single byte. The digits are upper case, unlike those of the unique ids.
TEST(StringUtilsTest, Md5OfUtf16LittleEndianBytes) {
    EXPECT_EQ(StringUtils::GetStringMD5Hash(u""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(StringUtils::GetStringMD5Hash(u"a"), "4144E195F46DE78A3623DA7364D04F11");
    EXPECT_EQ(StringUtils::GetStringMD5Hash(u"hi"), "78765937E6F723F63442062DA9B959EB");
    EXPECT_EQ(StringUtils::GetStringMD5Hash(u"\U0001F600"), "713B431F5CAA0D142BEA157989C96852");
}

// Conversion never fails on bad input; each broken piece becomes U+FFFD, which is EF BF BD in
// UTF-8, and the text around it is kept.
TEST(TextEncodingTest, LoneSurrogatesAndBadUtf8BecomeReplacementCharacters) {
    EXPECT_EQ(Utils::Utf16ToUtf8(u"a\U0001F600"), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Utils::Utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");
    EXPECT_EQ(Utils::Utf16ToUtf8(std::u16string{0xDE00, u'b'}),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utils::Utf8ToUtf16("\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"\u4E2D\U0001F600");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(Utils::Utf8ToUtf16("a\xFF"
                                 "b"),
              u"a\uFFFDb");
    // Two bytes of a three-byte sequence cut off by the end of the text give one replacement
    // character, not one per byte.
    EXPECT_EQ(Utils::Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");
    EXPECT_EQ(Utils::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");  // an encoded surrogate
    EXPECT_EQ(Utils::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");      // overlong
}
