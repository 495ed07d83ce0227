#pragma once
// Axis-aligned 3D box by centre and half-size (extents).

#include <string>

#include "engine/math/Ray.h"

namespace engine {

struct Bounds {
    Vec3 center{0.0f};   // Middle of the box.
    Vec3 extents{0.0f};  // Half the size along each axis (non-negative for a proper box).

    Bounds() = default;
    // Centre and full size.
    Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(const Vec3& mn, const Vec3& mx);

    // Grows the box just enough to hold the point / the other box.
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    // Grows each side by half of `amount`.
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }

    // Closed box: points on the faces are inside and touching boxes intersect.
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // True when the ray meets the box; `distance` (if given) receives the
    // distance along the ray to the first face hit, or 0 when the origin is
    // already inside.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
    // Closest point of the box to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The world box of a box turned by `rotation` and moved to `position`:
// `center` and `half` are the box's centre and half size in the object's
// own axes, already scaled. The result is the tightest axis-aligned box
// around the turned box's eight corners.
Bounds PosedBox(const Vec3& position, const Quat& rotation, const Vec3& center, const Vec3& half);

// "Center: (x.x, y.y, z.z), Extents: (x.x, y.y, z.z)", in the one vector text
// form of the logs (one decimal, independent of the locale).
std::string ToString(const Bounds& b);

}  // namespace engine
