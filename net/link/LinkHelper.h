#pragma once
// Link settings that start-up copies in and the scripts read, and the client
// side of the key exchange. MD5, HMAC-MD5 and RC4 are weak, but the server
// speaks exactly them.

#include <string>

#include "net/octets/Octets.h"

namespace Aio {

// What the key exchange needs of a link: a setter for each direction's key.
// The output key installs RC4; the input key installs RC4 followed by MPPC.
class IKeyedLink {
public:
    virtual ~IKeyedLink() = default;
    virtual void SetOutputSecurity(const Bytes& key) = 0;
    virtual void SetInputSecurity(const Bytes& key) = 0;
};

class LinkHelper {
public:
    // Epoch of CurrentTimeMillis: 1970-01-01 00:00 UTC, in milliseconds.
    static constexpr double DateStart = 0.0;
    static inline std::string linkIp = "127.0.0.1";       // default game server; a deployment setting
    static inline std::string linkIpv6;                   // IPv6 server address, empty by default
    static inline int linkPort = 10016;                   // server port
    static inline std::string userNamePrefix = "prefix";  // prefix of the account name
    static inline std::string userNameOverride;           // replaces the built name when set

    // Milliseconds, with fraction, from DateStart to now (UTC).
    static double CurrentTimeMillis();

    // Keys both directions of link and returns the 16-byte client nonce.
    static Bytes GenKeyExchangeNonceAndSetInOutSecurity(IKeyedLink& link, const Bytes& userName,
                                                        const Bytes& token, const Bytes& nonce);
    static Bytes Concat(const Bytes& a, const Bytes& b);
    // HMAC-MD5 keyed with password over identity followed by nonce.
    static Bytes GenerateKeyByPassword(const Bytes& identity, const Bytes& password, const Bytes& nonce);
    // 16 bytes from the cryptographic random source.
    static Bytes GenerateClientNonce();
};

}  // namespace Aio
