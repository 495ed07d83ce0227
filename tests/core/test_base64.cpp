// The shared Base64 codec: round trips, and the strict decoder's refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Base64.h"

namespace {

using Utils::Base64Error;
using Utils::FromBase64;
using Utils::ToBase64;

// Checks both directions for 0 to 3 bytes, so no padding, "==" and "=" are covered.
TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    struct Case {
        std::string bytes;  // Plain bytes.
        std::string text;   // Their Base64.
    };
    // The last row passes its length because the bytes start with NUL: 00 ff 10 splits into the
    // sextets 0, 15, 60, 16, which spell AP8Q.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg=="},
                                           {"fo", "Zm8="},
                                           {"foo", "Zm9v"},
                                           {"Debug.Log('hi')", "RGVidWcuTG9nKCdoaScp"},
                                           {std::string("\0\xff\x10", 3), "AP8Q"}}) {
        EXPECT_EQ(ToBase64(c.bytes), c.text) << c.text;
        EXPECT_EQ(FromBase64(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(FromBase64(" Zm9v\r\nZm8=\t"), "foofo");  // line-wrapped text
}

TEST(Base64, RefusesTextThatIsNotStrictBase64) {
    // Wrong lengths, too much padding, a foreign character, padding before the end, the URL-safe
    // '-' and a non-ASCII letter.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "====", "Zm9-", "é==="}) {
        try {
            // Reaching the next line means nothing was thrown, so the test fails there.
            FromBase64(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Base64Error& e) {
            EXPECT_STREQ(e.what(), "The input is not a valid Base-64 string.") << bad;
        }
    }
}

}  // namespace
