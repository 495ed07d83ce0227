/*
 * The constructor derives both slopes, two points on the line and the approach side; the queries
 * then work from those stored values alone.
 */
#include "devtools/testcomponents/pathfinding/Line.h"

#include <cmath>

#include "engine/gizmo/Gizmos.h"

namespace AStarPathfinding {

using engine::Vec2;
using engine::Vec3;

Line::Line(const Vec2& pointOnLine, const Vec2& pointPerpendicularToLine) {
    const float dx = pointOnLine.x - pointPerpendicularToLine.x;
    const float dy = pointOnLine.y - pointPerpendicularToLine.y;
    gradientPerpendicular = dx == 0 ? verticalLineGradient : dy / dx;
    gradient = gradientPerpendicular == 0 ? verticalLineGradient : -1.0f / gradientPerpendicular;
    yIntercept = pointOnLine.y - gradient * pointOnLine.x;
    pointOnLine_1 = pointOnLine;
    pointOnLine_2 = pointOnLine + Vec2(1.0f, gradient);
    // Must come last, because GetSide reads both points set above.
    approachSide = GetSide(pointPerpendicularToLine);
}

bool Line::GetSide(const Vec2& p) const {
    const Vec2& a = pointOnLine_1;
    const Vec2& b = pointOnLine_2;
    // Compares the two halves of a cross product, so no division by a slope is needed.
    return (p.x - a.x) * (b.y - a.y) > (p.y - a.y) * (b.x - a.x);
}

float Line::DistanceFromPoint(const Vec2& point) const {
    const float k = point.y - gradientPerpendicular * point.x;
    const float ix = (k - yIntercept) / (gradient - gradientPerpendicular);
    const float iy = gradient * ix + yIntercept;
    return glm::length(point - Vec2(ix, iy));
}

void Line::DrawWithGizmos(float length) const {
    const Vec3 d = engine::Normalize(Vec3(1.0f, 0.0f, gradient));
    const Vec3 centre(pointOnLine_1.x, 1.0f, pointOnLine_1.y);
    engine::Gizmos::DrawLine(centre - d * length / 2.0f, centre + d * length / 2.0f);
}

}  // namespace AStarPathfinding
