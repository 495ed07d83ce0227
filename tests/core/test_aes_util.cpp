/*
 * Checks AES encryption to Base64 text and back, then a shared block of integers. Encrypt fills
 * the last block with zero bytes and Decrypt leaves them in place, so a caller who wants the bare
 * text has to cut them off. Keys, IVs and cipher texts of a wrong shape end in a CryptoError. The
 * integer block is a static member that every create call replaces, so its test depends on the
 * order of its steps.
 */
#include <gtest/gtest.h>

#include "core/text/AESUtil.h"
#include "core/device/MemoryHolder.h"

using Utils::AESUtil;
using Utils::CryptoError;

TEST(AESUtilTest, MatchesFixedVectorsWithZeroPadding) {
    // Reference cipher texts made independently for the zero-padded plain texts.
    struct Case {
        const char* value;
        const char* key;
        const char* iv;
        const char* base64;
    };
    const Case cases[] = {
        {"hello", "0123456789abcdef", "fedcba9876543210", "HtsO5gRwNQBua8vlXwDMMQ=="},
        {"hello", "0123456789abcdef", "", "zeROJ1tBZSD77+YTfY6QRw=="},  // no IV: the key serves
        {"\xe4\xbd\xa0\xe5\xa5\xbd", "0123456789abcdef0123456789abcdef", "abcdefghijklmnop",
         "TaVE0T22JqPO5RIfICqTEQ=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AESUtil::Encrypt(c.value, c.key, c.iv), c.base64) << c.value << " / " << c.key;
        const std::string plain = AESUtil::Decrypt(c.base64, c.key, c.iv);
        // Cuts the decrypted text at its first zero byte. If there were none, find would return
        // npos and substr would keep the whole string.
        EXPECT_EQ(plain.substr(0, plain.find('\0')), c.value);
    }
}

TEST(AESUtilTest, RoundTripKeepsTheZeroPadding) {
    const std::string decrypted =
        AESUtil::Decrypt(AESUtil::Encrypt("abcde", "0123456789abcdef", "iv-iv-iv-iv-iv-!"),
                         "0123456789abcdef", "iv-iv-iv-iv-iv-!");
    // 5 bytes of text and 11 of padding fill one block of 16.
    EXPECT_EQ(decrypted, std::string("abcde") + std::string(11, '\0'));
    // Whole blocks get no padding at all; every key size works.
    const std::string block(32, 'x');
    for (const char* key :
         {"0123456789abcdef", "0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"}) {
        const std::string cipher = AESUtil::Encrypt(block, key, "0000000000000000");
        // A padding block added to whole blocks would make 48 bytes, or 64 characters, instead of
        // 44.
        EXPECT_EQ(cipher.size(), 44u) << key;  // 32 bytes in Base64
        EXPECT_EQ(AESUtil::Decrypt(cipher, key, "0000000000000000"), block) << key;
    }
    // Empty input gives empty output in both directions, with no block made for it.
    EXPECT_EQ(AESUtil::Encrypt("", "0123456789abcdef", ""), "");
    EXPECT_EQ(AESUtil::Decrypt("", "0123456789abcdef", ""), "");
}

TEST(AESUtilTest, RejectsBadKeysIvsAndCipherTexts) {
    const char* key = "0123456789abcdef";
    // Keys of 5 and 17 bytes are refused, not cut or filled up to a valid size; the same holds for
    // the 9-byte IV.
    EXPECT_THROW(AESUtil::Encrypt("x", "short", "0000000000000000"), CryptoError);
    EXPECT_THROW(AESUtil::Encrypt("x", "0123456789abcdef0", "0000000000000000"), CryptoError);
    EXPECT_THROW(AESUtil::Encrypt("x", key, "too short"), CryptoError);
    // A 32-byte key cannot stand in for the 16-byte IV.
    EXPECT_THROW(AESUtil::Encrypt("x", "0123456789abcdef0123456789abcdef", ""), CryptoError);
    const char* badCipher[] = {
        "not base64!",
        "abc",                   // not whole quads
        "ab=c",                  // padding inside
        "AAAAAAAAAAAAAAAAAAAA",  // 15 bytes: not a whole block
        "A===",
    };
    for (const char* text : badCipher)
        EXPECT_THROW(AESUtil::Decrypt(text, key, ""), CryptoError) << text;
    // White space inside Base64 is ignored, as line-wrapped Base64 is common.
    EXPECT_NO_THROW(AESUtil::Decrypt("zeROJ1tBZSD7\n7+YTfY6QRw==", key, ""));
}

TEST(MemoryHolderTest, HoldsOneZeroFilledBlock) {
    Utils::MemoryHolder::CreateIntArray(1000);
    ASSERT_EQ(Utils::MemoryHolder::arr.size(), 1000u);
    EXPECT_EQ(Utils::MemoryHolder::arr[999], 0);
    Utils::MemoryHolder::arr[5] = 7;
    // The new block starts at zero throughout, so the 7 stored at index 5 does not carry over.
    Utils::MemoryHolder::CreateIntArray(10);
    EXPECT_EQ(Utils::MemoryHolder::arr, std::vector<int>(10, 0));
    Utils::MemoryHolder::CreateIntArray(0);
    EXPECT_TRUE(Utils::MemoryHolder::arr.empty());
    // A negative size gives an empty block. Passed on unchecked as an unsigned size, -3 would ask
    // for an enormous one.
    Utils::MemoryHolder::CreateIntArray(-3);
    EXPECT_TRUE(Utils::MemoryHolder::arr.empty());
}
