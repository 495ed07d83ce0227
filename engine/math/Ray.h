#pragma once
// A half-line: an origin and a unit direction.

#include "engine/math/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};                 // Start point.
    Vec3 direction{0.0f, 0.0f, 1.0f};  // Unit direction (zero only if built from a zero vector).

    Ray() = default;
    // The direction is normalised here; a near-zero direction stays zero.
    Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(Normalize(direction_)) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
