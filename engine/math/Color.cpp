/*
 * Blends, compares and prints float colours one component at a time, alpha included; the clamped
 * blend limits t and hands over to the unclamped one.
 */
#include "engine/math/Color.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/math/Math.h"
#include "engine/text/NumberText.h"

namespace engine {

// Values of t outside 0 to 1 extrapolate: 0.2 towards 0.6 at t = 1.5 gives 0.8.
Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Clamp01(t));
}

bool NearlyEqual(const Color& x, const Color& y) {
    return std::fabs(x.r - y.r) < kEpsilonLength && std::fabs(x.g - y.g) < kEpsilonLength &&
           std::fabs(x.b - y.b) < kEpsilonLength && std::fabs(x.a - y.a) < kEpsilonLength;
}

std::string ToString(const Color& c) {
    return "RGBA(" + FixedText(c.r, 3) + ", " + FixedText(c.g, 3) + ", " + FixedText(c.b, 3) + ", " +
           FixedText(c.a, 3) + ")";
}

}  // namespace engine
