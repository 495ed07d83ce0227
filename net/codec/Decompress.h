#pragma once
// MPPC decoder over an 8192-byte history, fed one received chunk at a time.
// The bit stream has no packet headers: literals and copies, each block closed
// by an end-of-block code padded to a byte boundary. A token is decoded only
// once at least eight more input bits follow it; a token still incomplete at
// the end of a chunk waits, so pending input never exceeds a few bytes.
// Corrupt input raises DecompressException and the decoder stays failed: a
// bit stream cannot be resynchronised.

#include <array>
#include <cstdint>

#include "net/codec/Mppc.h"
#include "net/octets/Octets.h"

namespace Aio {

class Decompress {
public:
    Decompress();
    // Decodes the next chunk; the result is built in oin and returned.
    Octets& Update(Octets& oin);

private:
    [[noreturn]] void Fail(const char* message);

    // Slack after the history lets copies move eight bytes at a time.
    std::array<std::uint8_t, MppcHistLen + 16> _history{};  // Decoded bytes of the current cycle.
    std::uint32_t _histptr = 0;                             // Next write position in the history.
    std::uint32_t _l = 0;  // Bit offset 0..7 within the first pending input byte.
    Octets _legacyIn;      // Input not yet consumed.
    bool _failed = false;  // Set once corrupt input was seen.
};

}  // namespace Aio
