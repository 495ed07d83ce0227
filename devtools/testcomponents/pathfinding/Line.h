#pragma once
// A straight line in the ground plane (x, z as x, y) with the side the
// walker approaches it from: the turn boundaries of a demo path.

#include "engine/math/Math.h"

namespace AStarPathfinding {

struct Line {
    // The slope that stands in for a vertical line.
    static constexpr float verticalLineGradient = 100000.0f;

    // The line through pointOnLine, perpendicular to the direction from
    // pointPerpendicularToLine to pointOnLine.
    Line(const engine::Vec2& pointOnLine, const engine::Vec2& pointPerpendicularToLine);

    // Strictly on one side; points on the line count as false.
    bool GetSide(const engine::Vec2& p) const;
    bool HasCrossedLine(const engine::Vec2& p) const { return GetSide(p) != approachSide; }
    // Distance from the point to the foot of its perpendicular on the line.
    float DistanceFromPoint(const engine::Vec2& point) const;
    // One gizmo line of `length` centred on pointOnLine_1, at world height 1.
    void DrawWithGizmos(float length) const;

    float gradient = 0;                // y = gradient * x + yIntercept.
    float yIntercept = 0;              // Intercept of the line.
    engine::Vec2 pointOnLine_1{0.0f};  // The point the line was made through.
    engine::Vec2 pointOnLine_2{0.0f};  // pointOnLine_1 + (1, gradient).
    float gradientPerpendicular = 0;   // Slope of the approach direction.
    bool approachSide = false;         // GetSide of the approach point.
};

}  // namespace AStarPathfinding
