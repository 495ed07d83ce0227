#pragma once
// What a zone object is built from: the target and hint nodes fill a fresh
// record for every zone object they have built.

#include <cstdint>

#include "engine/math/Math.h"

namespace Effector {

struct HitZoneParam {
    engine::Vec3 offset{0.0f};  // Centre relative to the context source, world units.
    float xLength = 0.0f;       // Size along x.
    float zLength = 0.0f;       // Size along z.
    float bottomHeight = 0.0f;  // Bottom above the source.
    float topHeight = 0.0f;     // Top above the source.
    std::int32_t yAngle = 0;    // Angle of a cylinder or sector, degrees.
};

}  // namespace Effector
