#pragma once
// Symmetric encryption of short texts: AES-CBC with zero padding, cipher text
// in Base64. Keys and IVs are the UTF-8 bytes of the given texts.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Utils {

// A key or IV of the wrong size, malformed Base64 or a cipher text that is
// not whole blocks.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AESUtil {
public:
    // key: 16, 24 or 32 bytes; iv: 16 bytes, or the key when iv is empty.
    static std::string Encrypt(std::string_view value, std::string_view key, std::string_view iv);
    // The zero padding is kept: the text ends in its U+0000 characters.
    static std::string Decrypt(std::string_view value, std::string_view key, std::string_view iv);
};

}  // namespace Utils
