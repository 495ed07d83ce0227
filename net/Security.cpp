#include "net/Security.h"

#include <bit>
#include <cstring>
#include <numeric>

#include "net/Errors.h"

namespace Aio {

Arc4Security::Arc4Security() {
    std::iota(_perm.begin(), _perm.end(), 0u);
}

void Arc4Security::SetParameter(const Octets& key) {
    const int length = key.Count();
    if (length < 1) throw ArgumentException("The RC4 key must hold at least one byte.");
    const std::uint8_t* k = key.Data();
    std::iota(_perm.begin(), _perm.end(), 0u);
    std::uint32_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + _perm[i] + k[i % length]) & 0xFF;
        std::swap(_perm[i], _perm[j]);
    }
    _index1 = 0;
    _index2 = 0;
}

namespace {

// One keystream byte, shifted into place within a little-endian word. `a`
// already holds perm[i]: the next entry is loaded before this step's swap is
// stored and fixed up in the rare case the swap overwrote it, so the load
// never waits for the store.
inline std::uint64_t Step(std::uint32_t* perm, std::uint32_t& i, std::uint32_t& j, std::uint32_t& a,
                          int shift) {
    j = (j + a) & 0xFF;
    const std::uint32_t b = perm[j];
    const std::uint32_t ni = (i + 1) & 0xFF;
    std::uint32_t na = perm[ni];
    perm[j] = a;
    perm[i] = b;
    if (ni == j) [[unlikely]] {
        na = a;
        asm volatile("");  // keep a branch: a conditional move would lengthen the chain through j
    }
    const std::uint64_t out = static_cast<std::uint64_t>(perm[(a + b) & 0xFF]) << shift;
    i = ni;
    a = na;
    return out;
}

}  // namespace

void Arc4Security::Process(std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::uint32_t* perm = _perm.data();
    // i runs one ahead of the stored index inside the loop.
    std::uint32_t i = (_index1 + 1) & 0xFF, j = _index2;
    std::uint32_t a = perm[i];
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight keystream bytes go into the data with one XOR.
        for (; n + 8 <= size; n += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + n, 8);
            word ^= Step(perm, i, j, a, 0);
            word ^= Step(perm, i, j, a, 8);
            word ^= Step(perm, i, j, a, 16);
            word ^= Step(perm, i, j, a, 24);
            word ^= Step(perm, i, j, a, 32);
            word ^= Step(perm, i, j, a, 40);
            word ^= Step(perm, i, j, a, 48);
            word ^= Step(perm, i, j, a, 56);
            std::memcpy(data + n, &word, 8);
        }
    }
    for (; n < size; ++n)
        data[n] ^= static_cast<std::uint8_t>(Step(perm, i, j, a, 0));
    _index1 = (i - 1) & 0xFF;
    _index2 = j;
}

Octets& Arc4Security::Update(Octets& o) {
    Process(o.Data(), static_cast<std::size_t>(o.Count()));
    return o;
}

}  // namespace Aio
