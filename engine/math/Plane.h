#pragma once
// Plane n . p + distance = 0 with a unit normal n.

#include "engine/math/Ray.h"

namespace engine {

struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f};  // Unit normal; points to the positive side.
    float distance = 0.0f;          // Signed offset: n . p + distance is 0 on the plane.

    Plane() = default;
    // Normal (normalised here) and a point on the plane.
    Plane(const Vec3& inNormal, const Vec3& inPoint);
    // Normal (normalised here) and offset.
    Plane(const Vec3& inNormal, float d);
    // Through three points; the normal is (b - a) x (c - a), normalised.
    Plane(const Vec3& a, const Vec3& b, const Vec3& c);

    // Signed distance: positive on the side the normal points to.
    float GetDistanceToPoint(const Vec3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const Vec3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    Vec3 ClosestPointOnPlane(const Vec3& p) const { return p - normal * GetDistanceToPoint(p); }
    // Distance along the ray to the plane. False when the ray is parallel
    // (enter = 0) or the plane lies behind the origin (enter is then the
    // negative distance, so callers may still use the line intersection).
    bool Raycast(const Ray& ray, float& enter) const;
    // The plane as (n.x, n.y, n.z, distance), the form reflection matrices take.
    Vec4 AsVec4() const { return {normal, distance}; }
};

}  // namespace engine
