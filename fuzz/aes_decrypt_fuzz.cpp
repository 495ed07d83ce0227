// Any text given to AESUtil.Decrypt by a script, with keys and IVs of good
// and bad sizes: a CryptoError or valid UTF-8, never more than the cipher
// text holds. What Encrypt makes of valid text decrypts to that text and
// its zero padding.
//
// Input: key form (1 byte), IV form (1 byte), key and IV bytes, then the
// text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "core/text/AESUtil.h"
#include "engine/text/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    static const std::size_t kKeySizes[] = {16, 24, 32, 0, 15, 33};
    const std::size_t keySize = kKeySizes[in.Byte() % 6];
    const int ivForm = in.Byte() % 3;  // empty (the key), 16 bytes, or a wrong size
    const auto keyBytes = in.Bytes(keySize);
    const auto ivBytes = in.Bytes(ivForm == 1 ? 16 : ivForm == 2 ? 8 : 0);
    const std::string key(keyBytes.begin(), keyBytes.end());
    const std::string iv(ivBytes.begin(), ivBytes.end());
    const std::string value = in.RemainingText();

    try {
        const std::string plain = Utils::AESUtil::Decrypt(value, key, iv);
        fuzz::Require(engine::SanitizeUtf8(plain) == plain);
        fuzz::Require(plain.size() <= 3 * value.size());
    } catch (const Utils::CryptoError&) {
    }

    const std::string text = engine::SanitizeUtf8(value);
    std::string cipher;
    try {
        cipher = Utils::AESUtil::Encrypt(text, key, iv);
    } catch (const Utils::CryptoError&) {
        return 0;  // a key or IV of the wrong size
    }
    const std::string back = Utils::AESUtil::Decrypt(cipher, key, iv);
    fuzz::Require(back.size() % 16 == 0 && back.size() >= text.size() && back.size() < text.size() + 16);
    fuzz::Require(back.compare(0, text.size(), text) == 0);
    fuzz::Require(back.find_first_not_of('\0', text.size()) == std::string::npos);
    return 0;
}
