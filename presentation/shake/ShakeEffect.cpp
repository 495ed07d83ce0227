/*
 * Computes the shake as a function of time alone for given settings, so an owner may sample it in
 * any order: GetShakeValue scales noise11, which blends the hashes of two neighbouring whole
 * numbers.
 */
#include "presentation/shake/ShakeEffect.h"

#include <cmath>

namespace Effector {

ShakeEffect::ShakeEffect(const engine::Vec3& amplitude, float frequency,
                         const engine::AnimationCurve& attenuationCurve, float duration, float seed)
    : amp(std::fabs(amplitude.x), std::fabs(amplitude.y), std::fabs(amplitude.z)),
      freq(frequency),
      attenu(attenuationCurve),
      duration(duration),
      seed(seed) {}

float ShakeEffect::hash11(float seed, float x) {
    const float v = std::fabs(std::sin(x * 989.23f + seed) * 656.34f);
    return v - std::floor(v);
}

float ShakeEffect::noise11(float seed, float time) {
    const float n = std::floor(time);
    const float f = time - n;
    // Smoothstep has zero slope at both ends, so neighbouring cells join without a kink.
    const float s = f * f * (3.0f - 2.0f * f);
    const float a = hash11(seed, n);
    const float b = hash11(seed, n + 1.0f);
    return a + (b - a) * s;
}

engine::Vec3 ShakeEffect::GetShakeValue(float t) const {
    const float k = attenu.Evaluate(duration == 0.0f ? 1.0f : t / duration);
    engine::Vec3 value(0.0f);
    // Noise is mapped from 0..1 to -1..1: noise 0.75, amp 4 and k 0.5 give 1.
    for (int i = 0; i < 3; ++i)
        if (amp[i] > 0.0f)
            value[i] = k * amp[i] * (2.0f * noise11(seed + static_cast<float>(i) * freq, freq * t) - 1.0f);
    return value;
}

}  // namespace Effector
