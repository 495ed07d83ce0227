/*
 * Encrypts and decrypts short texts with AES-CBC through OpenSSL. Encrypt fills the text up to
 * whole blocks, passes it to Run and encodes the result in Base64; Decrypt takes the same steps
 * backwards. Run does both directions and leaves block alignment to its callers. The key length
 * alone selects the AES variant, and failures detected here are thrown as CryptoError.
 */
#include "core/text/AESUtil.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "core/text/Base64.h"
#include "core/text/TextEncoding.h"

namespace Utils {

namespace {

// AES works on 16-byte blocks for every key size, and a CBC initialization vector is one block
// long.
constexpr std::size_t kBlock = 16;

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

const EVP_CIPHER* CipherFor(std::string_view key) {
    switch (key.size()) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            throw CryptoError("Specified key is not a valid size for this algorithm.");
    }
}

// OpenSSL receives the IV as a bare pointer without a length, so the size must be checked here. A
// 24- or 32-byte key cannot stand in for an empty iv and throws.
std::string_view IvFor(std::string_view key, std::string_view iv) {
    const std::string_view chosen = iv.empty() ? key : iv;
    if (chosen.size() != kBlock)
        throw CryptoError(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    return chosen;
}

// Runs whole blocks through AES-CBC without the library's own padding.
std::string Run(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(key);
    const std::string_view ivBytes = IvFor(key, iv);
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError("cipher context unavailable");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(ivBytes.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw CryptoError("cipher set-up failed");
    // One spare block, because EVP_CipherUpdate is allowed to write up to a block more than it was
    // given. The real length is set after the final call.
    std::string out(input.size() + kBlock, '\0');
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
        throw CryptoError("cipher failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

std::string AESUtil::Encrypt(std::string_view value, std::string_view key, std::string_view iv) {
    std::string plain(value);
    // Five bytes gain eleven zeros; a text that already fills its blocks gains none.
    if (plain.size() % kBlock != 0) plain.append(kBlock - plain.size() % kBlock, '\0');
    return ToBase64(Run(plain, key, iv, true));
}

std::string AESUtil::Decrypt(std::string_view value, std::string_view key, std::string_view iv) {
    std::string cipherText;
    // Rethrown with the same message, so callers need to catch only CryptoError for malformed
    // input.
    try {
        cipherText = FromBase64(value);
    } catch (const Base64Error& e) {
        throw CryptoError(e.what());
    }
    // With padding off, a partial block would fail only in the final cipher call; checking here
    // gives the precise message.
    if (cipherText.size() % kBlock != 0) throw CryptoError("The input data is not a complete block.");
    return SanitizeUtf8(Run(cipherText, key, iv, false));
}

}  // namespace Utils
