#include "net/codec/Security.h"

#include <bit>
#include <cstring>
#include <numeric>

#include "net/link/Errors.h"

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

// The keystream loop loads the next perm[i] before the current swap is
// stored (fixing it up in the rare case the swap overwrote it), so that load
// never waits for the store. `a` always holds perm[i].

// One keystream byte with i as a plain index.
inline std::uint32_t Step(std::uint32_t* perm, std::uint32_t& i, std::uint32_t& j, std::uint32_t& a) {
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
    const std::uint32_t out = perm[(a + b) & 0xFF];
    i = ni;
    a = na;
    return out;
}

// Step U of a group of eight whose i-side entries p[0..8] do not wrap, so
// their addresses are constant offsets from p.
template <int U>
inline std::uint64_t GroupStep(std::uint32_t* perm, std::uint32_t* p, std::uint32_t& j, std::uint32_t& a) {
    j = (j + a) & 0xFF;
    const std::uint32_t b = perm[j];
    std::uint32_t na = p[U + 1];
    perm[j] = a;
    p[U] = b;
    if (p + U + 1 == perm + j) [[unlikely]] {
        na = a;
        asm volatile("");
    }
    const std::uint32_t out = perm[(a + b) & 0xFF];
    a = na;
    return static_cast<std::uint64_t>(out) << (8 * U);
}

}  // namespace

void Arc4Security::Process(std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::uint32_t* perm = _perm.data();
    // Inside the loop i is the index of the next byte, one ahead of _index1.
    std::uint32_t i = (_index1 + 1) & 0xFF, j = _index2;
    std::uint32_t a = perm[i];
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Single bytes until i starts a group of eight, then eight keystream
        // bytes per XOR into the data.
        while (n < size && (i & 7) != 0)
            data[n++] ^= static_cast<std::uint8_t>(Step(perm, i, j, a));
        for (; n + 8 <= size; n += 8) {
            std::uint32_t* p = perm + i;
            std::uint64_t word;
            std::memcpy(&word, data + n, 8);
            word ^= GroupStep<0>(perm, p, j, a);
            word ^= GroupStep<1>(perm, p, j, a);
            word ^= GroupStep<2>(perm, p, j, a);
            word ^= GroupStep<3>(perm, p, j, a);
            word ^= GroupStep<4>(perm, p, j, a);
            word ^= GroupStep<5>(perm, p, j, a);
            word ^= GroupStep<6>(perm, p, j, a);
            i += 7;
            word ^= static_cast<std::uint64_t>(Step(perm, i, j, a)) << 56;  // may wrap to 0
            std::memcpy(data + n, &word, 8);
        }
    }
    while (n < size)
        data[n++] ^= static_cast<std::uint8_t>(Step(perm, i, j, a));
    _index1 = (i - 1) & 0xFF;
    _index2 = j;
}

Octets& Arc4Security::Update(Octets& o) {
    Process(o.Data(), static_cast<std::size_t>(o.Count()));
    return o;
}

}  // namespace Aio
