/*
 * Maps a progress fraction t to an eased fraction. ApplyEase first settles the special ease values
 * and the optional parameters, then pins both ends, so a t at or beyond 0 or 1 never reaches the
 * switch. The in-out curves join two half-height pieces at the midpoint, mostly by doubling t.
 * Elastic and back curves can leave the range 0 to 1 on the way, so callers must not assume a
 * bounded result.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four arcs of one parabola, whose factor 7.5625 is 2.75 squared. Each later arc is shifted to its
// own centre and lifted so that it meets its neighbours at exactly 1: the second bottoms out at
// 0.75 and rises by 0.5 squared, 0.25, at either edge.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// OutBounce run backwards in time and flipped, so the small bounces come first.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// Elastic shape: amplitude a (at least 1) and period p; s is the phase that
// makes the wave pass through the end points.
struct Elastic {
    float a, p, s;
    Elastic(float amplitude, float period, float defaultPeriod) {
        // A zero, negative or NaN period falls back to the curve's default.
        p = period > 0.0f ? period : defaultPeriod;
        if (amplitude < 1.0f) {
            a = 1.0f;
            s = p / 4.0f;
        } else {
            a = amplitude;
            // The amplitude is at least 1 here, so asin stays in its domain. An amplitude of 2
            // gives s = p / 12, and 2 * sin(-30 degrees) = -1 cancels the + 1 in OutElastic at t =
            // 0.
            s = p / kTwoPi * std::asin(1.0f / a);
        }
    }
};

}  // namespace

float ApplyEase(Ease ease, float t, float param, float period) {
    // Tested before the end pins, so this ease gives 1 even at t = 0.
    if (ease == Ease::INTERNAL_Zero) return 1.0f;
    // NaN asks for the defaults. Any other param is read as overshoot by the back curves and as
    // amplitude by the elastic ones.
    const bool useDefault = std::isnan(param);
    const float overshoot = useDefault ? kDefaultOvershoot : param;
    const float amplitude = useDefault ? 1.0f : param;
    if (ease == Ease::Unset) ease = kDefaultEase;
    // Some formulas miss their end points: InExpo would give 2^-10, about 0.001, at t = 0. Pinning
    // makes start and finish exact for the curves in the switch.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Unset:
        case Ease::INTERNAL_Zero:
        case Ease::INTERNAL_Custom:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            // The second piece mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0f;
            // After the shift t is negative and an even power loses that sign, so the result is
            // negated; the cubic and quintic versions keep it and simply add 1.
            return -(t * t * t * t - 1.0f);
        case Ease::InOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        case Ease::InExpo:
            // The value doubles with every 0.1 of t; t = 0.5 gives 2^-5 = 0.03125.
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
        case Ease::InCirc:
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case Ease::InOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
        case Ease::InElastic: {
            const Elastic e(amplitude, period, 0.3f);
            // With t now running from -1 to 0, the power term grows to full amplitude at the end,
            // where the phase makes the sine -1 / a and the result 1.
            t -= 1.0f;
            return -(e.a * std::pow(2.0f, 10.0f * t) * std::sin((t - e.s) * kTwoPi / e.p));
        }
        case Ease::OutElastic: {
            const Elastic e(amplitude, period, 0.3f);
            return e.a * std::pow(2.0f, -10.0f * t) * std::sin((t - e.s) * kTwoPi / e.p) + 1.0f;
        }
        case Ease::InOutElastic: {
            const Elastic e(amplitude, period, 0.45f);
            // t now runs from -1 to 1, and both branches give 0.5 at t = 0, so the swing joins
            // without a jump.
            t = t * 2.0f - 1.0f;
            const float wave = std::sin((t - e.s) * kTwoPi / e.p);
            if (t < 0.0f) return -0.5f * e.a * std::pow(2.0f, 10.0f * t) * wave;
            return 0.5f * e.a * std::pow(2.0f, -10.0f * t) * wave + 1.0f;
        }
        case Ease::InBack:
            // Goes below zero while t < overshoot / (overshoot + 1): an overshoot of 1 gives
            // -0.03125 at t = 0.25. An overshoot of 0 leaves a plain cubic.
            return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack:
            t -= 1.0f;
            return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would shrink the dip. For an overshoot of
            // 1.70158 this factor brings it back to about 0.1, the same as InBack.
            const float s = overshoot * 1.525f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // The pieces meet at 0.5, where InBounce(1) is 1 and OutBounce(0) is 0.
            if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // An ease value without a case ends up here and runs linearly.
    return t;
}

}  // namespace engine
