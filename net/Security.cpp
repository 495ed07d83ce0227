#include "net/Security.h"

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

void Arc4Security::Process(std::uint8_t* data, std::size_t size) {
    std::uint32_t* perm = _perm.data();
    std::uint32_t i = _index1, j = _index2;
    for (std::size_t n = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        const std::uint32_t a = perm[i];
        j = (j + a) & 0xFF;
        const std::uint32_t b = perm[j];
        perm[i] = b;
        perm[j] = a;
        data[n] ^= static_cast<std::uint8_t>(perm[(a + b) & 0xFF]);
    }
    _index1 = i;
    _index2 = j;
}

Octets& Arc4Security::Update(Octets& o) {
    Process(o.Data(), static_cast<std::size_t>(o.Count()));
    return o;
}

}  // namespace Aio
