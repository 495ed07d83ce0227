#include "config/framework/Record.h"

#include <bit>
#include <cmath>

namespace Config {

std::int32_t Object::GetHashCode() const { return IdentityHash(this); }

std::int32_t IdentityHash(const void* p) {
    const auto bits = reinterpret_cast<std::uintptr_t>(p);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

// FNV-1a: the hashes are never stored or exchanged, they only have to
// agree with string equality.
std::int32_t HashOf(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

std::int32_t HashOf(float v) {
    if (v == 0.0f) return 0;                               // +0 and -0 are equal, so they hash alike
    if (std::isnan(v)) return std::bit_cast<std::int32_t>(0x7FC00000u);  // and so do all NaNs
    return std::bit_cast<std::int32_t>(v);
}

}  // namespace Config
