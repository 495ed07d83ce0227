/*
 * Implements box growth, containment, overlap and ray tests on a box stored as centre and half
 * size. Most operations first derive the min and max corners, and the growing ones write back
 * through SetMinMax.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Corners 1 and 5 on an axis give extents 2 and centre 3.
void Bounds::SetMinMax(const Vec3& mn, const Vec3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

// A default box is the point at the origin, not an empty box, so growing one keeps the origin
// inside.
void Bounds::Encapsulate(const Vec3& point) {
    SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 mn = min(), mx = max(), omn = o.min(), omx = o.max();
    return mn.x <= omx.x && mx.x >= omn.x && mn.y <= omx.y && mx.y >= omn.y && mn.z <= omx.z && mx.z >= omn.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    // Slab test: intersect the ray's parameter interval with each axis' slab.
    const Vec3 mn = min(), mx = max();
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;  // parallel and outside this slab
            continue;
        }
        // The parameter counts in lengths of the direction vector. For a box from -1 to 1 on z, an
        // origin at z = -5 and direction +z, t0 is 4 and t1 is 6, so the reported distance is 4.
        float t0 = (mn[i] - o) / d, t1 = (mx[i] - o) / d;
        // A negative direction component meets the max face first.
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (tFar < 0.0f) return false;  // the box is behind the origin
    if (distance) *distance = std::max(tNear, 0.0f);
    return true;
}

Bounds PosedBox(const Vec3& position, const Quat& rotation, const Vec3& center, const Vec3& half) {
    // Absolute matrix entries add up each half axis's largest reach along a world axis, without
    // visiting corners. A half size of 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414
    // on x and z.
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    Vec3 extents(0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            extents[row] += std::fabs(r[col][row]) * half[col];
    Bounds b;
    b.center = position + rotation * center;
    b.extents = extents;
    return b;
}

std::string ToString(const Bounds& b) {
    return "Center: " + ToString(b.center) + ", Extents: " + ToString(b.extents);
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const {
    return glm::clamp(p, min(), max());
}

}  // namespace engine
