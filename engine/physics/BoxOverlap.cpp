#include "engine/physics/BoxOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {

namespace {

// Half the box's extent along a unit direction.
float Reach(const OrientedBox& box, const Vec3& l) {
    return box.half.x * std::fabs(glm::dot(box.axis[0], l)) +
           box.half.y * std::fabs(glm::dot(box.axis[1], l)) +
           box.half.z * std::fabs(glm::dot(box.axis[2], l));
}

// The unit direction of a cross product, or false when the two are (nearly)
// parallel: such an axis separates nothing that the face axes do not.
bool CrossAxis(const Vec3& u, const Vec3& v, Vec3& axis) {
    const Vec3 l = glm::cross(u, v);
    const float length2 = glm::dot(l, l);
    if (!(length2 > 1e-10f * glm::dot(u, u) * glm::dot(v, v))) return false;
    axis = l / std::sqrt(length2);
    return true;
}

// Whether the other shape's projection [lo, hi] onto a unit axis, measured
// from the box centre, lies farther than the tolerance from the box's own
// projection [-reach, reach].
bool Apart(float lo, float hi, float reach, float tolerance) {
    return lo > reach + tolerance || hi < -reach - tolerance;
}

// Distance from a point (relative to the box centre) to the box.
float DistanceToBox(const OrientedBox& box, const Vec3& p) {
    Vec3 outside(0.0f);
    for (int j = 0; j < 3; ++j) {
        const float d = glm::dot(p, box.axis[j]);
        outside[j] = d - std::clamp(d, -box.half[j], box.half[j]);
    }
    return glm::length(outside);
}

}  // namespace

Vec3 OrientedBox::BoundsHalf() const {
    return glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
}

bool BoxTouchesBox(const OrientedBox& box, const Vec3& half, float tolerance) {
    const Vec3& c = box.center;  // the other box sits at the origin
    auto apart = [&](const Vec3& l) {
        const float other = half.x * std::fabs(l.x) + half.y * std::fabs(l.y) + half.z * std::fabs(l.z);
        const float d = -glm::dot(c, l);
        return Apart(d - other, d + other, Reach(box, l), tolerance);
    };
    const Vec3 own[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vec3& l : own)
        if (apart(l)) return false;
    for (const Vec3& l : box.axis)
        if (apart(l)) return false;
    Vec3 l;
    for (const Vec3& u : own)
        for (const Vec3& v : box.axis)
            if (CrossAxis(u, v, l) && apart(l)) return false;
    return true;
}

bool BoxTouchesSphere(const OrientedBox& box, float radius, float tolerance) {
    return DistanceToBox(box, -box.center) <= radius + tolerance;
}

bool BoxTouchesCapsule(const OrientedBox& box, float halfSegment, float radius, float tolerance) {
    // The distance from a point of the segment to the box is convex along
    // the segment, so a golden-section search finds its least value.
    auto distance = [&](float y) { return DistanceToBox(box, Vec3(0.0f, y, 0.0f) - box.center); };
    const float limit = radius + tolerance;
    float lo = -halfSegment;
    float hi = halfSegment;
    if (!(hi > lo)) return distance(0.0f) <= limit;
    constexpr float kRatio = 0.618034f;
    float x1 = hi - kRatio * (hi - lo);
    float x2 = lo + kRatio * (hi - lo);
    float f1 = distance(x1);
    float f2 = distance(x2);
    for (int i = 0; i < 48 && std::min(f1, f2) > limit; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = distance(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = distance(x2);
        }
    }
    return std::min({f1, f2, distance(-halfSegment), distance(halfSegment)}) <= limit;
}

bool BoxTouchesHull(const OrientedBox& box, const std::vector<Vec3>& vertices,
                    const std::vector<Vec3>& faceNormals, const std::vector<Vec3>& edgeDirections,
                    float tolerance) {
    if (vertices.empty()) return false;
    auto apart = [&](const Vec3& l) {
        float lo = std::numeric_limits<float>::infinity();
        float hi = -std::numeric_limits<float>::infinity();
        for (const Vec3& v : vertices) {
            const float d = glm::dot(v - box.center, l);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return Apart(lo, hi, Reach(box, l), tolerance);
    };
    for (const Vec3& l : box.axis)
        if (apart(l)) return false;
    for (const Vec3& l : faceNormals)
        if (apart(l)) return false;
    Vec3 l;
    for (const Vec3& e : edgeDirections)
        for (const Vec3& u : box.axis)
            if (CrossAxis(e, u, l) && apart(l)) return false;
    return true;
}

bool BoxTouchesTriangle(const OrientedBox& box, const Vec3& a, const Vec3& b, const Vec3& c,
                        float tolerance) {
    const Vec3 v[3] = {a - box.center, b - box.center, c - box.center};
    auto apart = [&](const Vec3& l) {
        const float d0 = glm::dot(v[0], l);
        const float d1 = glm::dot(v[1], l);
        const float d2 = glm::dot(v[2], l);
        return Apart(std::min({d0, d1, d2}), std::max({d0, d1, d2}), Reach(box, l), tolerance);
    };
    for (const Vec3& l : box.axis)
        if (apart(l)) return false;
    const Vec3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    Vec3 l;
    if (CrossAxis(edges[0], edges[1], l) && apart(l)) return false;
    for (const Vec3& e : edges)
        for (const Vec3& u : box.axis)
            if (CrossAxis(e, u, l) && apart(l)) return false;
    return true;
}

}  // namespace engine::physics_detail
