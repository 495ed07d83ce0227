#pragma once
// Exact tests of a box against each collider shape, in the shape's own
// frame, for box-overlap queries. "Touching counts": shapes no farther apart
// than the tolerance along some separating direction overlap.
//
// These are separating-axis tests (closest points for the round shapes),
// exact for any thickness: an iterative convex solver loses boxes much
// thinner than they are wide when they cross a surface.

#include <vector>

#include "engine/math/Math.h"

namespace engine::physics_detail {

// A box given by its centre, unit axes and half extents along them.
struct OrientedBox {
    Vec3 center{0.0f};                                 // Centre.
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // Unit axes, orthogonal.
    Vec3 half{0.0f};                                   // Half extents along the axes (not negative).

    // Half extents of the box's axis-aligned bounds.
    Vec3 BoundsHalf() const;
};

// Against an axis-aligned box of the given half extents around the origin.
bool BoxTouchesBox(const OrientedBox& box, const Vec3& half, float tolerance);
// Against a sphere of the given radius around the origin.
bool BoxTouchesSphere(const OrientedBox& box, float radius, float tolerance);
// Against a capsule whose segment runs from (0, -halfSegment, 0) to
// (0, halfSegment, 0).
bool BoxTouchesCapsule(const OrientedBox& box, float halfSegment, float radius, float tolerance);
// Against a convex polytope: its vertices, its face normals and the
// directions of its edges.
bool BoxTouchesHull(const OrientedBox& box, const std::vector<Vec3>& vertices,
                    const std::vector<Vec3>& faceNormals, const std::vector<Vec3>& edgeDirections,
                    float tolerance);
// Against one triangle (which may be degenerate).
bool BoxTouchesTriangle(const OrientedBox& box, const Vec3& a, const Vec3& b, const Vec3& c, float tolerance);

}  // namespace engine::physics_detail
