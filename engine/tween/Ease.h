#pragma once
// Easing functions for tweens. The numeric values are part of the script
// interface (scripts pass an ease as its integer), so the order is fixed.

#include <limits>

namespace engine {

enum class Ease : int {
    Unset = 0,  // "no ease chosen": tweens use their default, OutQuad
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,      // 31
    INTERNAL_Zero,    // 32: jumps to the end at once (zero-length tweens)
    INTERNAL_Custom,  // 33: a tween driven by its own curve
};

constexpr int kEaseCount = 34;
constexpr Ease kDefaultEase = Ease::OutQuad;
// Default overshoot of the Back eases.
constexpr float kDefaultOvershoot = 1.70158f;
// "Use the ease's own default" for the overshoot/amplitude parameter.
constexpr float kEaseDefaultParam = std::numeric_limits<float>::quiet_NaN();

// True for the integers that name an ease (0 .. 33).
constexpr bool IsValidEase(int value) {
    return value >= 0 && value < kEaseCount;
}

// Eased progress for linear progress t in [0, 1] (t is clamped). Every ease
// except INTERNAL_Zero maps 0 to exactly 0 and 1 to exactly 1; Back and
// Elastic overshoot in between. `overshootOrAmplitude` is the Back overshoot
// (default 1.70158) or the Elastic amplitude (default 1; below 1 counts as 1);
// `period` is the Elastic period (0 picks 0.3, or 0.45 for InOutElastic).
// Unset eases as OutQuad and INTERNAL_Custom as Linear (the custom curve
// lives on the tween).
float ApplyEase(Ease ease, float t, float overshootOrAmplitude = kEaseDefaultParam, float period = 0.0f);

}  // namespace engine
