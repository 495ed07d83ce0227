/*
 * Converts colours between float and 8-bit channels and blends the 8-bit form. Conversion rounds
 * while blending truncates, so the two can differ by one step.
 */
#include "engine/math/Color32.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// 0.5 scales to 127.5 and rounds to 128.
std::uint8_t Channel(float v) {
    if (!(v > 0.0f)) return 0;  // NaN reads as 0
    return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// Mixing 0 and 255 at t = 0.5 gives 127.5, cut to 127.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f));
}

}  // namespace

Color32 ToColor32(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Color ToColor(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Color32 Lerp(const Color32& a, const Color32& b, float t) {
    // std::clamp would let NaN through to the integer cast.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace engine
