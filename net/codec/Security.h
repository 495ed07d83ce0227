#pragma once
// Stream transforms of the link. Each direction of each connection has its own
// instance: the state carries over between calls, so a direction's bytes are
// transformed as one continuous stream however they are chunked.

#include <array>
#include <cstdint>
#include <memory>

#include "net/codec/Compress.h"
#include "net/codec/Decompress.h"
#include "net/octets/Octets.h"

namespace Aio {

class ISecurity {
public:
    virtual ~ISecurity() = default;
    // Sets the key; the transform restarts its cipher state.
    virtual void SetParameter(const Octets& key) = 0;
    // Transforms the next piece of the stream. The result may be o itself,
    // changed in place.
    virtual Octets& Update(Octets& o) = 0;
};

// The identity transform of an unkeyed connection.
class NullSecurity : public ISecurity {
public:
    static const std::shared_ptr<NullSecurity> Instance;

    void SetParameter(const Octets&) override {}
    Octets& Update(Octets& o) override { return o; }
};

inline const std::shared_ptr<NullSecurity> NullSecurity::Instance = std::make_shared<NullSecurity>();

// RC4 exactly as published: no keystream bytes are dropped.
class Arc4Security : public ISecurity {
public:
    Arc4Security();
    // Uses the key's first Count bytes; an empty key is rejected because the
    // key schedule is undefined for it.
    void SetParameter(const Octets& key) override;
    Octets& Update(Octets& o) override;
    // Ciphers bytes in place (the same keystream as Update).
    void Process(std::uint8_t* data, std::size_t size);

private:
    std::array<std::uint32_t, 256> _perm{};  // The permutation; wider than a byte for speed.
    std::uint32_t _index1 = 0;               // i of the keystream generator.
    std::uint32_t _index2 = 0;               // j of the keystream generator.
};

// Inbound transform after the key exchange: RC4, then MPPC decompression.
class DecompressArc4Security : public ISecurity {
public:
    void SetParameter(const Octets& key) override { _arc4.SetParameter(key); }
    Octets& Update(Octets& o) override { return _decompress.Update(_arc4.Update(o)); }

private:
    Arc4Security _arc4;      // Deciphers first.
    Decompress _decompress;  // Then inflates.
};

// The server side's outbound transform: MPPC compression, then RC4.
class CompressArc4Security : public ISecurity {
public:
    void SetParameter(const Octets& key) override { _arc4.SetParameter(key); }
    Octets& Update(Octets& o) override { return _arc4.Update(_compress.Final(o)); }

private:
    Arc4Security _arc4;  // Enciphers last.
    Compress _compress;  // Compresses first.
};

}  // namespace Aio
