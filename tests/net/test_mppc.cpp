// MPPC: the decoder against hand-assembled bit strings (every token class, the
// history rules and each corrupt form), the decoder against an independent
// literal-only encoder, and compressor/decompressor round trips.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/codec/Compress.h"
#include "net/codec/Decompress.h"
#include "net/link/Errors.h"
#include "net/octets/OctetsStream.h"
#include "net/codec/Security.h"

using Aio::Bytes;
using Aio::Octets;

namespace {

// Builds an MPPC bit string by hand, most significant bit first.
class Bits {
public:
    // Appends the low n bits of value, highest first: Put(0b110, 3) adds 1, 1, 0. Higher bits are
    // dropped without a check, and n may be at most 32 because of the shift.
    Bits& Put(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i)
            bits_.push_back((value >> i) & 1);
        return *this;
    }
    // Characters other than 0 and 1 are skipped, so a bit string may contain spaces for reading.
    Bits& Str(const std::string& text) {
        for (char c : text)
            if (c == '0' || c == '1') bits_.push_back(c == '1');
        return *this;
    }
    // Bytes below 0x80 take 8 bits, a 0 and then the seven bits. The others take 9, the prefix 10
    // and the low seven bits, so 0xC1 becomes 10 1000001.
    Bits& Lit(std::uint8_t b) { return b < 0x80 ? Put(0, 1).Put(b, 7) : Put(0b10, 2).Put(b & 0x7F, 7); }
    Bits& Lits(const Bytes& bytes) {
        for (auto b : bytes)
            Lit(b);
        return *this;
    }
    // Each class subtracts where it starts: 64 is written as 1110 and eight zeros, 320 as 110 and
    // thirteen zeros. Offset 0 would give the same bits as an end of block, so real copies start
    // at 1.
    Bits& Offset(std::uint32_t offset) {
        if (offset < 64) return Put(0b1111, 4).Put(offset, 6);
        if (offset < 320) return Put(0b1110, 4).Put(offset - 64, 8);
        return Put(0b110, 3).Put(offset - 320, 13);
    }
    // Length 3 is a single 0. Otherwise n is the position of the highest set bit, which is implied
    // and not written. For 4, n is 2, giving one 1, a 0 and the low bits 00; for 8191, n is 12,
    // giving eleven ones, a 0 and twelve bits. The length must be at least 3.
    Bits& Length(std::uint32_t length) {
        if (length == 3) return Put(0, 1);
        int n = 0;
        while ((length >> (n + 1)) != 0)
            ++n;  // n low bits, n - 1 leading ones
        for (int i = 0; i < n - 1; ++i)
            Put(1, 1);
        return Put(0, 1).Put(length & ((1u << n) - 1), n);
    }
    Bits& Copy(std::uint32_t offset, std::uint32_t length) { return Offset(offset).Length(length); }
    // An end of block is offset 0 in the shortest class, 10 bits, filled up with zeros so that the
    // next token starts on a byte boundary.
    Bits& Eob() { return Put(0b1111, 4).Put(0, 6).Pad(); }
    Bits& Pad() {
        while (bits_.size() % 8 != 0)
            bits_.push_back(false);
        return *this;
    }
    std::size_t Size() const { return bits_.size(); }
    // The first bit becomes the 0x80 bit of byte 0. An unfinished last byte keeps zeros in its low
    // bits.
    Bytes ToBytes() const {
        Bytes out((bits_.size() + 7) / 8);
        for (std::size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> bits_;
};

// Steps by 37 modulo 256. As 37 is odd, 256 bytes in a row all differ, so a copy from a slightly
// wrong offset gives visibly wrong data.
Bytes Pattern(std::size_t n, unsigned seed = 11) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(i * 37 + seed);
    return out;
}

// Update takes a reference it may change, so the chunk is copied first. The result is returned by
// value and stays valid after the next call on the decoder.
Bytes Feed(Aio::Decompress& d, const Bytes& chunk) {
    Octets o(chunk);
    return d.Update(o).GetBytes();
}

Bytes DecodeAll(const Bytes& input) {
    Aio::Decompress d;
    return Feed(d, input);
}

// Feeds input in random chunk sizes up to maxChunk; returns everything decoded.
Bytes DecodeChunked(const Bytes& input, std::mt19937& rng, unsigned maxChunk) {
    Aio::Decompress d;
    Bytes out;
    std::size_t at = 0;
    while (at < input.size()) {
        // The size may be 0, so empty chunks are mixed in. The loop still ends, because a new size
        // is drawn each round.
        const std::size_t n = std::min<std::size_t>(input.size() - at, rng() % (maxChunk + 1));
        const Bytes got = Feed(d, Bytes(input.begin() + at, input.begin() + at + n));
        out.insert(out.end(), got.begin(), got.end());
        at += n;
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(Decompress, LiteralIsDeliveredOnceEightMoreBitsFollowIt) {
    // Literal A then end of block: 0100 0001 1111 0000 00, padded.
    ASSERT_EQ(Bits().Lit('A').Eob().ToBytes(), (Bytes{0x41, 0xF0, 0x00}));
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        std::vector<std::string> outputs;
    };
    // The A takes up the first byte, and it comes out only when the second byte is there as well.
    // In the last case the end of block stays incomplete, which must neither fail nor hold back
    // the A.
    const Case cases[] = {
        {"whole", {{0x41, 0xF0, 0x00}}, {"A"}},
        {"end of block later", {{0x41, 0xF0}, {0x00}}, {"A", ""}},
        {"literal alone waits", {{0x41}, {0xF0, 0x00}}, {"", "A"}},
        {"byte by byte", {{0x41}, {0xF0}, {0x00}}, {"", "A", ""}},
        {"empty chunks change nothing", {{}, {0x41}, {}, {0xF0}, {}}, {"", "", "", "A", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aio::Decompress d;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const Bytes got = Feed(d, c.chunks[i]);
            EXPECT_EQ(std::string(got.begin(), got.end()), c.outputs[i]) << "call " << i;
        }
    }
}

TEST(Decompress, LiteralsOfBothWidths) {
    const Bytes bytes = {0x00, 0x7F, 0x80, 0xC1, 0xFF, 0x41};
    Bits b;
    b.Lits(bytes).Eob();
    // The sum is 61 bits, and padding brings it to 64.
    EXPECT_EQ(b.Size(), 64u);  // 8+8+9+9+9+8 = 51 bits + 10-bit end, padded
    EXPECT_EQ(DecodeAll(b.ToBytes()), bytes);
}

TEST(Decompress, CopyOffsetClasses) {
    // Each offset with just enough history before it, and with more.
    for (std::uint32_t offset : {1u, 2u, 63u, 64u, 65u, 319u, 320u, 321u, 4000u, 8189u}) {
        // When the history equals the offset, the copy starts at the very first byte; with three
        // more bytes, it starts a little after it.
        for (std::uint32_t history : {offset, offset + 3}) {
            // A block can't run past 8192 bytes of history, so combinations where the four copied
            // bytes wouldn't fit are left out.
            if (history + 4 > 8192) continue;
            SCOPED_TRACE(testing::Message() << "offset " << offset << " history " << history);
            const Bytes prefix = Pattern(history);
            Bytes expected = prefix;
            // Appending one byte at a time models a copy that overlaps its own output: with offset
            // 2, the bytes a b go on as a b a b.
            for (int i = 0; i < 4; ++i)
                expected.push_back(expected[expected.size() - offset]);
            EXPECT_EQ(DecodeAll(Bits().Lits(prefix).Copy(offset, 4).Eob().ToBytes()), expected);
        }
    }
}

// Most lengths lie on either side of a power of two, where the code gains another leading one and
// another low bit. The last one, 8189, fills the history exactly behind the three-byte prefix.
TEST(Decompress, CopyLengthClasses) {
    for (std::uint32_t length : {3u,   4u,   7u,    8u,    15u,   16u,   31u,   32u,   63u,   64u,
                                 255u, 256u, 1023u, 1024u, 2047u, 2048u, 4095u, 4096u, 5000u, 8189u}) {
        SCOPED_TRACE(length);
        // Offset 3 repeats a three-byte pattern; the copy ends at 8192 at most.
        const Bytes prefix = {'x', 'y', 'z'};
        Bytes expected = prefix;
        for (std::uint32_t i = 0; i < length; ++i)
            expected.push_back(prefix[i % 3]);
        EXPECT_EQ(DecodeAll(Bits().Lits(prefix).Copy(3, length).Eob().ToBytes()), expected);
    }
    // The longest copy: one byte, then 8191 more of it, filling the history.
    const Bytes full = DecodeAll(Bits().Lit('q').Copy(1, 8191).Eob().ToBytes());
    EXPECT_EQ(full, Bytes(8192, 'q'));
    // A single literal copied with offset 1 and length 5 gives six in all.
    EXPECT_EQ(DecodeAll(Bits().Lit('k').Copy(1, 5).Eob().ToBytes()), Bytes(6, 'k'));
}

TEST(Decompress, EndOfBlockSkipsItsPaddingAndHistoryContinues) {
    // The padding after an end of block is skipped whatever its bits hold.
    Bits padded;
    // The A and the end mark take 18 bits, so the six ones fill the third byte and the B starts on
    // a byte boundary.
    padded.Lit('A').Put(0b1111, 4).Put(0, 6).Str("111111").Lit('B').Eob();
    EXPECT_EQ(DecodeAll(padded.ToBytes()), (Bytes{'A', 'B'}));

    // Copies reach back into earlier blocks until the history is full.
    const Bytes input =
        Bits().Lits({'a', 'b', 'c'}).Eob().Copy(3, 3).Eob().Lit('d').Copy(7, 4).Eob().ToBytes();
    // After two blocks the history holds abcabc. The d makes it seven bytes long, so offset 7
    // reaches the first a and four bytes give abca.
    EXPECT_EQ(DecodeAll(input), (Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'd', 'a', 'b', 'c', 'a'}));
}

TEST(Decompress, HistoryRestartsAtAnEndOfBlockAfterExactly8192Bytes) {
    const Bytes first = Pattern(8192, 3);
    Bits b;
    // The Q is accepted only because the end of block has restarted the history, which was full.
    // The copy then repeats it three times, giving four in all.
    b.Lits(first).Eob().Lit('Q').Copy(1, 3).Eob();
    std::mt19937 rng(5);
    for (unsigned maxChunk : {100000u, 7u, 1u}) {
        SCOPED_TRACE(maxChunk);
        EXPECT_EQ(DecodeChunked(b.ToBytes(), rng, maxChunk), first + Bytes(4, 'Q'));
    }
    // A block that ends before 8192 does not restart the history.
    const Bytes part = Pattern(5000, 9);
    // The z brings the history to 5001 bytes, so offset 5001 reaches the first byte of the earlier
    // block. Had the history restarted, the copy would point before its start and fail.
    const Bytes noReset = Bits().Lits(part).Eob().Lit('z').Copy(5001, 3).Eob().ToBytes();
    const Bytes tail = {'z', part[0], part[1], part[2]};
    EXPECT_EQ(DecodeAll(noReset), part + tail);
}

TEST(Decompress, CorruptInputIsADecodeErrorAndStaysOne) {
    const Bytes full = Pattern(8192, 1);
    struct Case {
        const char* name;
        Bytes input;
    };
    // The limits, in numbers: offset 2 with one byte of history; 8190 + 3 = 8193 bytes, one too
    // many; twelve leading ones where the longest valid length has eleven; and a literal when 8192
    // bytes are already there and only an end of block may follow.
    const Case cases[] = {
        {"copy before the history start", Bits().Lit('x').Copy(2, 3).Eob().ToBytes()},
        {"copy before the start of a restarted history",
         Bits().Lits(full).Eob().Lit('x').Copy(2, 3).Eob().ToBytes()},
        {"copy passing the history end", Bits().Lits(Pattern(8190)).Copy(1, 3).Eob().ToBytes()},
        {"length code of twelve ones",
         Bits().Lit('x').Offset(1).Str("111111111111").Put(0, 13).Eob().Lit('y').Eob().ToBytes()},
        {"literal into a full history", Bits().Lits(full).Lit('y').Eob().ToBytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned maxChunk : {1000000u, 3u, 1u}) {
            std::mt19937 rng(maxChunk);
            Aio::Decompress d;
            bool failed = false;
            std::size_t at = 0;
            while (at < c.input.size() && !failed) {
                // Here each chunk has at least one byte. The error need not come on the call that
                // brings the corrupt bits, as the decoder may wait for more, so the loop feeds
                // until it fails or the input ends.
                const std::size_t n = std::min<std::size_t>(c.input.size() - at, 1 + rng() % maxChunk);
                try {
                    Feed(d, Bytes(c.input.begin() + at, c.input.begin() + at + n));
                } catch (const Aio::MarshalException&) {
                    // Corruption has to arrive as its own exception type. This one stands for data
                    // that is merely incomplete, where waiting for more would be the answer.
                    ADD_FAILURE() << "must not look like an incomplete frame";
                } catch (const Aio::DecompressException&) {
                    failed = true;
                }
                at += n;
            }
            EXPECT_TRUE(failed) << "chunks up to " << maxChunk;
            // Nothing is taken in after the failure: every call fails again.
            EXPECT_THROW(Feed(d, Bytes(64, 0x41)), Aio::DecompressException);
        }
    }
}

TEST(Decompress, MatchesAnIndependentLiteralOnlyEncoder) {
    std::mt19937 rng(42);
    Bytes data(70000);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    // Blocks end at random points and always when the history is full.
    Bits b;
    // Bytes in the history since its last restart, not since the last end of block.
    unsigned filled = 0;
    for (auto byte : data) {
        b.Lit(byte);
        // A full history must end its block at once, or the next literal would be corrupt. A block
        // that ends earlier by chance doesn't restart the history, so the count is reset only at
        // 8192. The 70000 bytes go through eight restarts.
        if (++filled == 8192 || rng() % 1500 == 0) {
            b.Eob();
            if (filled == 8192) filled = 0;
        }
    }
    // Also gives the last literal the following bits that the decoder waits for.
    b.Eob();
    for (unsigned maxChunk : {8192u, 300u, 5u}) {
        SCOPED_TRACE(maxChunk);
        EXPECT_EQ(DecodeChunked(b.ToBytes(), rng, maxChunk), data);
    }
}

namespace {

// Protocol-like text: field names and numbers that repeat with variations.
Bytes TextLike(std::size_t n, std::mt19937& rng) {
    static const char* words[] = {"role_id=", "level=", "exp=", "name=\"", "guild", "map:", "x=", "y=", ";"};
    std::string s;
    while (s.size() < n) {
        // The 9 must match the number of entries in words.
        s += words[rng() % 9];
        s += std::to_string(rng() % 5000);
    }
    // Cuts to exactly n bytes, perhaps in the middle of a word or a number.
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

}  // namespace

TEST(Compress, RoundTripsOverRandomChunkings) {
    std::mt19937 rng(2024);
    struct Source {
        const char* name;
        Bytes data;
        double maxRatio;  // wire size over data size
    };
    Bytes random(60000);
    for (auto& b : random)
        b = static_cast<std::uint8_t>(rng());
    // The ratios are upper limits. A literal takes at most 9 bits, a ratio of 1.125, so 1.13
    // leaves a little for block ends. The two letters take 16 bits plus a 10-bit end, padded to 4
    // bytes, which is exactly 2.0. The runs may use about 600 bytes for 60003.
    const Source sources[] = {
        {"text", TextLike(150000, rng), 0.8},
        {"random", random, 1.13},  // literals of 8 or 9 bits, plus block ends
        {"runs", Bytes(40000, 'r') + Pattern(3) + Bytes(20000, 0), 0.01},
        {"tiny", {'a', 'b'}, 2.0},
    };
    for (const Source& src : sources) {
        // Final ends a block after each piece, while Update may keep input waiting. Both must
        // decode to the same data.
        for (bool final : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << src.name << (final ? " with Final per chunk" : " with Update"));
            Aio::Compress enc;
            Bytes wire;
            std::size_t at = 0;
            while (at < src.data.size()) {
                const std::size_t n = std::min<std::size_t>(src.data.size() - at, rng() % 20000);
                Octets piece(Bytes(src.data.begin() + at, src.data.begin() + at + n));
                // The result is a reference, so its bytes are copied to wire before the next call
                // and before piece goes away.
                Octets& out = final ? enc.Final(piece) : enc.Update(piece);
                wire.insert(wire.end(), out.Data(), out.Data() + out.Count());
                at += n;
            }
            Octets rest;
            // Flushes what Update still holds. Without it, the end of the data would be missing
            // from the wire.
            Octets& tail = enc.Final(rest);
            wire.insert(wire.end(), tail.Data(), tail.Data() + tail.Count());
            EXPECT_LE(static_cast<double>(wire.size()), src.maxRatio * static_cast<double>(src.data.size()));
            for (unsigned maxChunk : {8192u, 777u, 3u}) {
                EXPECT_EQ(DecodeChunked(wire, rng, maxChunk), src.data) << "chunks up to " << maxChunk;
            }
        }
    }
}

TEST(Compress, UpdateWaitsUntilTheHistoryIsFull) {
    Aio::Compress enc;
    Octets small(Pattern(5000));
    EXPECT_EQ(enc.Update(small).Count(), 0);
    // 5000 + 3192 = 8192, so this piece completes the history and releases the block that the
    // first call held back.
    Octets more(Pattern(3192));
    EXPECT_GT(enc.Update(more).Count(), 0);  // exactly fills 8192: one block
    Octets none;
    EXPECT_EQ(enc.Final(none).Count(), 0);  // nothing waits, nothing given
}

TEST(StreamTransforms, CompressThenCipherRoundTripsThroughDecipherThenDecompress) {
    // Both ends start from the same key, so their RC4 streams begin alike and stay in step as long
    // as each byte passes through both once and in order.
    const Octets key(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Aio::CompressArc4Security server;
    Aio::DecompressArc4Security client;
    server.SetParameter(key);
    client.SetParameter(key);
    std::mt19937 rng(3);
    // The same pair serves all the messages, so cipher position and history carry over, and a slip
    // in one message would spoil those after it.
    for (int message = 0; message < 200; ++message) {
        const Bytes plain = TextLike(1 + rng() % 3000, rng);
        Octets o(plain);
        Octets& wire = server.Update(o);
        Octets received(wire);
        // Each message must come out whole from its own Update, so the sending side may not keep
        // any part waiting as the bare compressor does.
        EXPECT_EQ(client.Update(received).GetBytes(), plain) << "message " << message;
    }
}
