/*
 * Encodes bytes to Base64 and decodes Base64 text, using OpenSSL's block functions for the
 * conversion. The decoder does its own validation first, then corrects the length that OpenSSL
 * reports.
 */
#include "core/text/Base64.h"

#include <openssl/evp.h>

namespace Utils {

namespace {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating zero, hence the extra byte. Five bytes need 4 * 2
    // + 1 = 9, and the resize to 8 drops the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    const auto bad = [] { return Base64Error("The input is not a valid Base-64 string."); };
    if (clean.size() % 4 != 0) throw bad();
    std::size_t padding = 0;
    // Counts at most two "=", so in "A===" the third one is left for the alphabet check below,
    // which rejects it.
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t k = 0; k + padding < clean.size(); ++k)
        if (!IsBase64Char(clean[k])) throw bad();
    std::string out(clean.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) throw bad();
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" reports 3, and taking off the
    // padding of 2 leaves the single byte "M".
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace Utils
