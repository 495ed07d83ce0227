// GBK text to and from UTF-8: the authoring files that are GBK read as the
// text they hold, and bytes that are not GBK never fail a read.

#include <gtest/gtest.h>

#include "engine/text/Gbk.h"

TEST(Gbk, DecodesToUtf8) {
    struct Case {
        std::string gbk, utf8;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"\xca\xb9\xd3\xc3\xcb\xb5\xc3\xf7", "使用说明"},
        {"\xd7\xe8\xb5\xb2 = 1", "阻挡 = 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(engine::Utf8ToGbk(c.utf8), c.gbk);
    }
}

TEST(Gbk, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(engine::GbkToUtf8("a\xff"
                                "b"),
              "a\xEF\xBF\xBD"
              "b");                                            // 0xFF starts no character
    EXPECT_EQ(engine::GbkToUtf8("ab\xca"), "ab\xEF\xBF\xBD");  // cut off inside a character
    EXPECT_EQ(engine::Utf8ToGbk("a😀b"), "a?b");                // GBK has no emoji
}
