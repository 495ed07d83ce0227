#pragma once
// A colour of four 8-bit channels, as UI meshes carry per vertex.

#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

struct Color32 {
    std::uint8_t r = 0;  // Red, 0..255.
    std::uint8_t g = 0;  // Green.
    std::uint8_t b = 0;  // Blue.
    std::uint8_t a = 0;  // Alpha; 255 is opaque.

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Each channel clamped to [0, 1] and scaled to 0..255, rounded to nearest.
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);
// Per channel a + (b - a) * t with t clamped to [0, 1], truncated toward zero.
Color32 Lerp(const Color32& a, const Color32& b, float t);

}  // namespace engine
