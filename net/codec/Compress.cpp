/*
 * Turns buffered bytes into a bit stream of literals and back-references. Update copies input into
 * the history and encodes when it is full, while Final also encodes a partly filled history. Both
 * go through EncodeBlock, whose byte table outlives blocks and history cycles, so its entries are
 * only hints to be checked.
 */
#include "net/codec/Compress.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Aio {

namespace {

// Most-significant-bit-first writer into an Octets that was reserved with
// room for the worst case of the block.
class BitWriter {
public:
    explicit BitWriter(Octets& out) : out_(out) {}

    void Put(std::uint32_t value, int bits) {
        // The value must fit in the given bits, or it would corrupt the pending bits before it.
        acc_ = acc_ << bits | value;
        n_ += bits;
        while (n_ >= 8) {
            n_ -= 8;
            out_.Append(static_cast<std::uint8_t>(acc_ >> n_));
        }
    }

    void PadToByte() {
        if (n_ > 0) Put(0, 8 - n_);
    }

private:
    Octets& out_;
    std::uint64_t acc_ = 0;  // Pending bits, the newest in the low end.
    int n_ = 0;              // Number of pending bits (below 8 between calls).
};

void PutLiteral(BitWriter& w, std::uint8_t b) {
    if (b < 0x80) {
        w.Put(b, 8);
    } else {
        w.Put(0b10u << 7 | (b & 0x7F), 9);
    }
}

void PutCopy(BitWriter& w, std::uint32_t offset, std::uint32_t length) {
    if (offset < 64) {
        w.Put(0b1111u << 6 | offset, 10);
    } else if (offset < 320) {
        w.Put(0b1110u << 8 | (offset - 64), 12);
    } else {
        w.Put(0b110u << 13 | (offset - 320), 16);
    }
    if (length == 3) {
        w.Put(0, 1);
        return;
    }
    // Length 10 has bit width 4, so n is 3 and k is 2: it writes 110, then the low bits 010.
    const int n = std::bit_width(length) - 1;  // low bits written; k = n - 1 ones
    const int k = n - 1;
    w.Put(((1u << k) - 1) << 1, k + 1);
    w.Put(length & ((1u << n) - 1), n);
}

}  // namespace

void Compress::EncodeBlock(Octets& out, std::uint32_t begin, std::uint32_t end) {
    BitWriter w(out);
    const std::uint8_t* h = _history.data();
    std::uint32_t p = begin;
    while (p < end) {
        if (end - p >= 3) {
            const std::uint32_t prev = _hash[h[p]];
            _hash[h[p]] = p;
            // An entry left from an earlier cycle may point at or past p, and the first byte alone
            // proves no match. Both tests keep the copy inside bytes the decoder already has.
            if (prev < p && h[prev] == h[p] && h[prev + 1] == h[p + 1] && h[prev + 2] == h[p + 2]) {
                std::uint32_t len = 3;
                // The source may run into the bytes being matched: five equal bytes become one
                // literal and a copy of offset 1, length 4.
                while (p + len < end && h[prev + len] == h[p + len])
                    ++len;
                PutCopy(w, p - prev, len);
                p += len;
                continue;
            }
        }
        PutLiteral(w, h[p]);
        ++p;
    }
    // Real copies have an offset of at least 1, which leaves 0 free as the end mark.
    w.Put(0b1111u << 6 | CtrlOffEob, 10);
    w.PadToByte();
}

Octets& Compress::Update(Octets& o) {
    const std::uint32_t n = static_cast<std::uint32_t>(o.Count());
    Octets result(static_cast<int>((_legacyIn + n) / 8 * 9 + 6));
    const std::uint8_t* src = o.Data();
    std::uint32_t left = n;
    while (left > 0) {
        const std::uint32_t at = _histptr + _legacyIn;
        const std::uint32_t take = std::min(left, MppcHistLen - at);
        std::memcpy(_history.data() + at, src, take);
        src += take;
        left -= take;
        _legacyIn += take;
        // The decoder also returns to position 0 when a block ends on a full history, so the two
        // stay aligned.
        if (_histptr + _legacyIn == MppcHistLen) {
            EncodeBlock(result, _histptr, MppcHistLen);
            _histptr = 0;
            _legacyIn = 0;
        }
    }
    o.Swap(result);
    return o;
}

Octets& Compress::Final(Octets& o) {
    if (o.Count() == 0 && _legacyIn == 0) return o;
    Update(o);
    if (_legacyIn > 0) {
        o.Reserve(o.Count() + static_cast<int>(_legacyIn / 8 * 9 + 6));
        EncodeBlock(o, _histptr, _histptr + _legacyIn);
        _histptr += _legacyIn;
        _legacyIn = 0;
    }
    return o;
}

}  // namespace Aio
