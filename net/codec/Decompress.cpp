#include "net/codec/Decompress.h"

#include <bit>
#include <cstring>

#include "net/link/Errors.h"

namespace Aio {

namespace {

// Eight zero bytes after the pending input let every token read a 64-bit
// window without a bounds test; zeros can never complete a token by accident.
constexpr int Padding = 8;

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

}  // namespace

Decompress::Decompress() : _legacyIn(Octets::DefaultSize) {}

void Decompress::Fail(const char* message) {
    _failed = true;
    throw DecompressException(message);
}

Octets& Decompress::Update(Octets& oin) {
    if (_failed) throw DecompressException("MPPC stream already failed");
    if (oin.Count() == 0) return oin;

    _legacyIn.Append(oin.Valid());
    const int count = _legacyIn.Count();
    _legacyIn.Reserve(count + Padding);
    std::uint8_t* in = _legacyIn.Data();
    std::memset(in + count, 0, Padding);
    oin.SetCount(0);

    // Bit positions count from the first pending byte. A token that ends at
    // `end` is accepted only when end + 8 <= total bits.
    const std::int64_t limit = static_cast<std::int64_t>(count) * 8 - 8;
    std::int64_t pos = _l;
    std::uint8_t* hist = _history.data();
    std::uint32_t histptr = _histptr;
    std::uint32_t out = histptr;

    while (pos < limit) {
        const std::uint64_t w = Load64(in + (pos >> 3)) << (pos & 7);
        if ((w >> 63) == 0) {  // literal below 0x80: 0 + 7 bits
            if (pos + 8 > limit) break;
            if (histptr >= MppcHistLen) Fail("MPPC literal with a full history");
            hist[histptr++] = static_cast<std::uint8_t>(w >> 56);
            pos += 8;
            continue;
        }
        if ((w >> 62) == 0b10) {  // literal 0x80 and above: 10 + 7 bits
            if (pos + 9 > limit) break;
            if (histptr >= MppcHistLen) Fail("MPPC literal with a full history");
            hist[histptr++] = static_cast<std::uint8_t>(0x80 | ((w >> 55) & 0x7F));
            pos += 9;
            continue;
        }
        std::uint32_t offset;
        int bits;
        if ((w >> 61) == 0b110) {
            offset = static_cast<std::uint32_t>((w >> 48) & 0x1FFF) + 320;
            bits = 16;
        } else if ((w >> 60) == 0b1110) {
            offset = static_cast<std::uint32_t>((w >> 52) & 0xFF) + 64;
            bits = 12;
        } else {
            offset = static_cast<std::uint32_t>((w >> 54) & 0x3F);
            bits = 10;
            if (offset == CtrlOffEob) {
                if (pos + 10 > limit) break;
                pos = (pos + 10 + 7) & ~std::int64_t{7};
                oin.Append(std::span(hist + out, histptr - out));
                if (histptr == MppcHistLen) histptr = 0;
                out = histptr;
                continue;
            }
        }
        // Length code: k ones, a zero, then k + 1 low bits; a lone zero is 3.
        const std::uint64_t lw = w << bits;
        std::uint32_t length;
        if ((lw >> 63) == 0) {
            length = 3;
            bits += 1;
        } else {
            const int k = std::countl_one(lw);
            // The window holds real input or zero padding only, so these
            // ones really arrived: no later byte can make the code valid.
            if (k >= 12) Fail("MPPC length code of twelve ones");
            const int n = k + 1;
            length = (1u << n) | static_cast<std::uint32_t>((lw << (k + 1)) >> (64 - n));
            bits += k + 1 + n;
        }
        if (pos + bits > limit) break;
        if (offset > histptr || histptr + length > MppcHistLen) Fail("MPPC copy reaches outside the history");
        std::uint8_t* dst = hist + histptr;
        const std::uint8_t* src = dst - offset;
        if (offset >= 8) {
            // Eight bytes at a time; the source always stays behind the
            // destination, and over-writes land in bytes not yet decoded.
            for (std::uint32_t i = 0; i < length; i += 8)
                std::memcpy(dst + i, src + i, 8);
        } else {
            for (std::uint32_t i = 0; i < length; ++i)
                dst[i] = src[i];
        }
        histptr += length;
        pos += bits;
    }

    if (histptr != out) oin.Append(std::span(hist + out, histptr - out));
    _histptr = histptr;
    _legacyIn.Erase(0, static_cast<int>(pos >> 3));
    _l = static_cast<std::uint32_t>(pos & 7);
    return oin;
}

}  // namespace Aio
