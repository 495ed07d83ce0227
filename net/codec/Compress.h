#pragma once
// MPPC encoder, the format the server side produces. Input waits in the
// history until it fills to 8192 bytes, which closes a block; Final closes a
// block over whatever waits. Matches are found greedily through a table of
// the last position of each byte value.

#include <array>
#include <cstdint>

#include "net/codec/Mppc.h"
#include "net/octets/Octets.h"

namespace Aio {

class Compress {
public:
    // Encodes every block that o completes; the rest waits. The result
    // replaces o's contents.
    Octets& Update(Octets& o);
    // Update, then one more block over all waiting bytes.
    Octets& Final(Octets& o);

private:
    void EncodeBlock(Octets& out, std::uint32_t begin, std::uint32_t end);

    std::array<std::uint8_t, MppcHistLen> _history{};  // Bytes of the current cycle.
    std::uint32_t _histptr = 0;                        // Start of the bytes not yet encoded.
    std::array<std::uint32_t, 256> _hash{};            // Last history position of each byte value.
    std::uint32_t _legacyIn = 0;                       // Bytes waiting after _histptr.
};

}  // namespace Aio
