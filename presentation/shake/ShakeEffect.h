#pragma once
// The noise shake: for any time of a shake of known length, an offset per
// axis (used as Euler angles in degrees) made of smooth value noise, scaled
// by an amplitude per axis and by an attenuation curve over the shake's
// normalised time. It holds no camera: whoever owns it samples it and
// applies the value. A data asset (CameraShakeUnion) carries its settings.

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

namespace Effector {

class ShakeEffect {
public:
    // Amplitudes are kept as absolute values.
    ShakeEffect(const engine::Vec3& amplitude, float frequency, const engine::AnimationCurve& attenuationCurve,
                float duration, float seed);

    // The offset at time t (same unit as duration). A shake of duration 0
    // reads its attenuation at the curve's end (t / 0 has no value).
    engine::Vec3 GetShakeValue(float t) const;
    engine::Vec3 GetLastShakeValue() const { return GetShakeValue(LastTime); }

    // Value noise in [0, 1): smooth between hashes at whole numbers.
    static float noise11(float seed, float time);
    // frac(|sin(x * 989.23 + seed) * 656.34|), in single precision.
    static float hash11(float seed, float x);

    engine::Vec3 amp;                // Amplitude per axis, absolute values.
    float freq;                      // Noise cells per unit of time.
    engine::AnimationCurve attenu;   // Attenuation over normalised time 0..1.
    float duration;                  // Shake length in the caller's time unit.
    float seed;                      // Noise seed (not shown to scripts).
    float LastTime = 0.0f;           // Last time the owner sampled; its own bookkeeping.
};

// A shake's settings as authored content.
class CameraShakeUnion : public engine::Asset {
public:
    float frequency = 0.0f;                   // Noise frequency.
    engine::Vec3 eulerAmplitude{0.0f};        // Degrees per axis.
    engine::AnimationCurve attenuationCurve;  // Over 0..1 of the shake's duration.
};

}  // namespace Effector
