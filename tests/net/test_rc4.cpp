// RC4 against published keystream vectors, chunking invariance and keying.

#include <gtest/gtest.h>

#include <random>

#include "net/link/Errors.h"
#include "net/codec/Security.h"
#include "net/address/Utils.h"

using Aio::Bytes;
using Aio::Octets;

namespace {

// RC4 XORs its keystream onto the data, so ciphering zero bytes yields the keystream itself.
Bytes Keystream(const Octets& key, int length) {
    Aio::Arc4Security rc4;
    rc4.SetParameter(key);
    Octets zeros(Bytes(length), length);
    return rc4.Update(zeros).GetBytes();
}

}  // namespace

// RFC 6229, 40-bit key 0102030405, 16 bytes at each listed offset.
TEST(Arc4Security, MatchesRfc6229Vectors) {
    const struct {
        int offset;
        const char* hex;
    } vectors[] = {
        {0, "b2396305f03dc027ccc3524a0a1118a8"},    {16, "6982944f18fc82d589c403a47a0d0919"},
        {240, "28cb1132c96ce286421dcaadb8b69eae"},  {256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {496, "42b7d0cdd918a8a33dd51781c81f4041"},  {512, "6459844432a7da923cfb3eb4980661f6"},
        {752, "ec10327bde2beefd18f9277680457e22"},  {768, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
        {1008, "45129048e6a0ed0b56b490338f078da5"}, {1024, "30abbcc7c20b01609f23ee2d5f6bb7df"},
        {1520, "3294f744d8f9790507e70f62e5bbceea"}, {1536, "d8729db41882259bee4f825325f5a130"},
        {2032, "1eb14a0c13b3bf47fa2a0ba93ad45b8b"}, {2048, "cc582f8ba9f265e2b1be9112e975d2d7"},
        {3056, "f2e30f9bd102ecbf75aaade9bc35c43c"}, {3072, "ec0e11c479dc329dc8da7968fe965681"},
        {4080, "068326a2118416d21f9d04b2cd1ca050"}, {4096, "ff25b58995996707e51fbdf08b34d875"},
    };
    // The key buffer is larger than its Count: only the valid bytes key RC4.
    Octets key(Bytes{1, 2, 3, 4, 5, 0xAA, 0xBB, 0xCC}, 5);
    // 4112 bytes reach exactly to the end of the last slice, 4096 + 16.
    const Bytes stream = Keystream(key, 4112);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.offset);
        const Bytes slice(stream.begin() + v.offset, stream.begin() + v.offset + 16);
        EXPECT_EQ(Aio::Utils::BytesToHexString(slice), v.hex);
    }
}

TEST(Arc4Security, ChunkingDoesNotChangeTheStream) {
    // A fixed seed gives the same plain text and the same cuts in each run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    Bytes plain(5000);
    for (auto& b : plain)
        b = static_cast<std::uint8_t>(rng());
    const Octets key(Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 1, 2, 3, 4, 5, 6, 7, 8});

    Aio::Arc4Security whole;
    whole.SetParameter(key);
    Octets once(plain);
    const Bytes expected = whole.Update(once).GetBytes();
    // Guards the comparisons below: a cipher that changed nothing would pass them all.
    ASSERT_NE(expected, plain);

    // The generator runs on between rounds, so each round cuts the text at other places.
    for (int round = 0; round < 5; ++round) {
        Aio::Arc4Security chunked;
        chunked.SetParameter(key);
        Bytes got;
        std::size_t at = 0;
        while (at < plain.size()) {
            // Pieces are 0 to 699 bytes long, clipped to what is left. A length of 0 leaves at
            // unchanged and the loop draws again, so empty updates, which must not move the
            // keystream, can occur too.
            const std::size_t n = std::min<std::size_t>(plain.size() - at, rng() % 700);
            Octets piece(Bytes(plain.begin() + at, plain.begin() + at + n));
            chunked.Update(piece);
            // Update works in place, so piece now holds the ciphered bytes.
            got.insert(got.end(), piece.Data(), piece.Data() + piece.Count());
            at += n;
        }
        EXPECT_EQ(got, expected);
    }

    // Ciphering twice with fresh state restores the plain text, and a new
    // key restarts the keystream.
    Aio::Arc4Security again;
    again.SetParameter(key);
    Octets back(expected);
    // The same XOR undoes itself, provided that the keystream starts from its first byte again.
    EXPECT_EQ(again.Update(back).GetBytes(), plain);
    // Without this call the next Update would go on at keystream byte 5000 and not match expected.
    again.SetParameter(key);
    Octets restart(plain);
    EXPECT_EQ(again.Update(restart).GetBytes(), expected);
}

TEST(Arc4Security, EmptyKeyIsRejected) {
    Aio::Arc4Security rc4;
    // The RC4 key schedule repeats the key bytes cyclically, which is impossible with none, so the
    // key is refused up front.
    EXPECT_THROW(rc4.SetParameter(Octets()), Aio::ArgumentException);
}

TEST(NullSecurity, ReturnsTheSameBufferUnchanged) {
    Octets o(Bytes{1, 2, 3});
    Octets& out = Aio::NullSecurity::Instance->Update(o);
    // Compares addresses: the caller gets its own buffer back, not an equal copy.
    EXPECT_EQ(&out, &o);
    EXPECT_EQ(o.GetBytes(), (Bytes{1, 2, 3}));
}
