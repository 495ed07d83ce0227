// The console's text rules without sockets: reply framing, trimming and the
// word split, and the client's frame reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/console/ConsoleText.h"

namespace {

using namespace ADebugger;

// Checks the console's text functions against exact bytes, with literal input and no connection.
// The first tests call each function on its own: FrameReply, TrimWhiteSpace, SplitCommand,
// DecodeLine and SameSecret. The FrameReader tests then close the loop, feeding streams built by
// FrameReply in pieces and expecting the same payloads back. Both ends thus agree on one format, a
// decimal byte count, a space and that many bytes of CR LF text.
TEST(ConsoleText, RepliesAreFramedAsTheirByteCountASpaceAndCrLfText) {
    struct Case {
        std::string info;   // Text sent.
        std::string frame;  // Bytes on the wire.
    };
    // The count covers the bytes after the space, added line ends included. "a\nb" becomes a, CR,
    // LF, b, CR, LF, so 6; "bad \xff" is 4 bytes, 3 for U+FFFD and 2 for CR LF, so 9. Text that
    // already ends in LF gets no second line end.
    for (const Case& c : std::vector<Case>{
             {"bye", "5 bye\r\n"},
             {"", "2 \r\n"},
             {"a\nb", "6 a\r\nb\r\n"},
             {"ends\n", "6 ends\r\n"},
             {"has\r\n", "6 has\r\r\n"},              // every LF gets a CR, even after a CR
             {"é", "4 é\r\n"},                        // bytes, not characters
             {"bad \xff", "9 bad \xEF\xBF\xBD\r\n"},  // malformed UTF-8 becomes U+FFFD
         })
        EXPECT_EQ(FrameReply(c.info), c.frame) << c.info;
}

TEST(ConsoleText, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
    EXPECT_EQ(TrimWhiteSpace(" \t\r\n x y \v\f"), "x y");
    EXPECT_EQ(TrimWhiteSpace("\xC2\xA0\xE3\x80\x80word\xE2\x80\x83"), "word");  // NBSP, ideographic, em space
    EXPECT_EQ(TrimWhiteSpace("  \n "), "");
    EXPECT_EQ(TrimWhiteSpace("é"), "é");
}

TEST(ConsoleText, TheWordEndsAtTheFirstSpaceAndTheArgumentIsTrimmed) {
    struct Case {
        const char* line;      // Trimmed line.
        const char* word;      // Expected word.
        const char* argument;  // Expected argument.
    };
    for (const Case& c : std::vector<Case>{{"dolua   x = 1", "dolua", "x = 1"},
                                           {"dolua", "dolua", ""},
                                           {"quit\tnow", "quit\tnow", ""},  // a tab does not split
                                           {"", "", ""},
                                           {"auth  t o k ", "auth", "t o k"}}) {
        const CommandLine split = SplitCommand(c.line);
        EXPECT_EQ(split.word, c.word) << c.line;
        EXPECT_EQ(split.argument, c.argument) << c.line;
    }
}

TEST(ConsoleText, ReceivedLinesAreDecodedWithReplacementAndTrimmed) {
    const std::string bytes = "  dolua x='\xC3' \r";
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The lone 0xC3 opens a two-byte character, but the quote after it cannot continue one, so
    // 0xC3 alone is replaced and the quote survives.
    EXPECT_EQ(DecodeLine({p, bytes.size()}), "dolua x='\xEF\xBF\xBD'");
}

TEST(ConsoleText, SecretsCompareWhole) {
    EXPECT_TRUE(SameSecret("token", "token"));
    EXPECT_FALSE(SameSecret("token", "tokeN"));
    EXPECT_FALSE(SameSecret("tok", "token"));
    EXPECT_FALSE(SameSecret("token!", "token"));
    EXPECT_FALSE(SameSecret("", "token"));
}

TEST(FrameReader, CutsFramesWhateverTheChunking) {
    const std::string stream =
        FrameReply("1 connected, client count=1") + FrameReply("") + FrameReply("a\nb");
    // Step 1 splits even the header "29 " between its digits, while step 1000 delivers all three
    // frames in one Feed, which is why Next is called until it gives nothing.
    for (std::size_t step : {1u, 3u, 7u, 1000u}) {
        FrameReader r;
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            r.Feed(std::string_view(stream).substr(at, step));
            while (auto f = r.Next())
                got.push_back(*f);
        }
        EXPECT_EQ(got, (std::vector<std::string>{"1 connected, client count=1\r\n", "\r\n", "a\r\nb\r\n"}))
            << step;
        EXPECT_EQ(r.Pending(), 0u);
    }
}

TEST(FrameReader, RefusesUnframedOrOverlongOutput) {
    // Feed itself throws, before any call of Next.
    for (const char* bad : {"x 1", " 5 bye", "12345678901 x", "-1 a"}) {
        FrameReader r;
        EXPECT_THROW(r.Feed(bad), FrameError) << bad;
    }
    FrameReader small(4);
    // The limit is checked on the announced length, before any payload arrives.
    EXPECT_THROW(small.Feed("5 "), FrameError);
    FrameReader waiting;
    waiting.Feed("12");  // a header still arriving is fine
    EXPECT_FALSE(waiting.Next());
}

}  // namespace
