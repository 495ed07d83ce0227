#pragma once
// Float RGBA colour. Arithmetic is per component; nothing clamps except Lerp's t.

#include <string>

namespace engine {

struct Color {
    float r = 0.0f;  // Red, nominally in [0, 1].
    float g = 0.0f;  // Green.
    float b = 0.0f;  // Blue.
    float a = 0.0f;  // Alpha (opacity); 1 is opaque.

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // The same colour with another alpha (fades keep the RGB).
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, const Color& x) { return x * s; }
    friend constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Linear blend x + (y - x) * t; Lerp clamps t to [0, 1].
Color Lerp(const Color& x, const Color& y, float t);
Color LerpUnclamped(const Color& x, const Color& y, float t);
// Component-wise equality within 1e-5 (colours go through float math everywhere).
bool NearlyEqual(const Color& x, const Color& y);
// "RGBA(r, g, b, a)" with three decimals, locale-independent.
std::string ToString(const Color& c);

}  // namespace engine
