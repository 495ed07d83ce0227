/*
 * Builds planes and intersects them with rays. The constructors compute distance from the
 * normalised member, so normal has to stay declared before distance.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace engine {

Plane::Plane(const Vec3& inNormal, const Vec3& inPoint)
    : normal(Normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}

Plane::Plane(const Vec3& inNormal, float d) : normal(Normalize(inNormal)), distance(d) {}

Plane::Plane(const Vec3& a, const Vec3& b, const Vec3& c)
    : normal(Normalize(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float vdot = glm::dot(ray.direction, normal);
    const float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    // From y = 5 straight down onto the plane y = 0 this is -5 / -1 = 5.
    enter = ndot / vdot;
    return enter > 0.0f;
}

}  // namespace engine
