#pragma once
// One found path as the demo walker follows it: the points, a turn boundary
// `turnDistance` before each point (through the last point itself) and the
// first point from which the walker slows down.

#include <vector>

#include "devtools/testcomponents/pathfinding/Line.h"
#include "engine/math/Math.h"

namespace AStarPathfinding {

class Path {
public:
    Path(std::vector<engine::Vec3> waypoints, const engine::Vec3& startPos, float turnDistance,
         float stoppingDistance);

    static engine::Vec2 V3ToV2(const engine::Vec3& point) { return {point.x, point.z}; }
    // Black cubes above the points, white turn boundaries.
    void DrawWithGizmos() const;

    std::vector<engine::Vec3> lookPoints;  // The path as found.
    std::vector<Line> turnBoundaries;      // One per look point.
    int finishLineIndex = -1;              // Index of the last look point (-1 for none).
    int slowDownIndex = 0;                 // First look point from which the walker slows down.
};

}  // namespace AStarPathfinding
