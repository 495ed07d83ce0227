/*
 * Derives both cipher keys of a link from account name, token and two nonces. The MD5 of name and
 * token serves as HMAC password; the nonce passed in gives the output key, a freshly drawn one the
 * input key and the return value. A failing OpenSSL call throws std::runtime_error.
 */
#include "net/link/LinkHelper.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace Aio {

double LinkHelper::CurrentTimeMillis() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count() - DateStart;
}

Bytes LinkHelper::Concat(const Bytes& a, const Bytes& b) {
    Bytes out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

namespace {

// OpenSSL wants valid pointers also for empty inputs.
const unsigned char* Ptr(const Bytes& b) {
    // Static, so the pointer stays valid after the return; callers pass length 0 with it, so the
    // byte is not read.
    static const unsigned char empty = 0;
    return b.empty() ? &empty : b.data();
}

}  // namespace

Bytes LinkHelper::GenerateKeyByPassword(const Bytes& identity, const Bytes& password, const Bytes& nonce) {
    const Bytes message = Concat(identity, nonce);
    Bytes mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!HMAC(EVP_md5(), Ptr(password), static_cast<int>(password.size()), Ptr(message), message.size(),
              mac.data(), &length))
        throw std::runtime_error("HMAC-MD5 failed");
    // The buffer had room for OpenSSL's largest digest; MD5 fills 16 bytes, so the key is cut to
    // 16.
    mac.resize(length);
    return mac;
}

Bytes LinkHelper::GenerateClientNonce() {
    Bytes nonce(16);
    // Only 1 means success; otherwise the buffer, still zero-filled from its construction, could
    // pass as a nonce.
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        throw std::runtime_error("The random source could not give a client nonce");
    return nonce;
}

Bytes LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(IKeyedLink& link, const Bytes& userName,
                                                         const Bytes& token, const Bytes& nonce) {
    const Bytes joined = Concat(userName, token);
    Bytes digest(16);
    unsigned int length = 0;
    if (!EVP_Digest(Ptr(joined), joined.size(), digest.data(), &length, EVP_md5(), nullptr) || length != 16)
        throw std::runtime_error("MD5 failed");

    // Both keys share name and digest, so only the nonces make them differ.
    link.SetOutputSecurity(GenerateKeyByPassword(userName, digest, nonce));
    const Bytes clientNonce = GenerateClientNonce();
    link.SetInputSecurity(GenerateKeyByPassword(userName, digest, clientNonce));
    return clientNonce;  // a copy: the link keeps only the derived keys
}

}  // namespace Aio
