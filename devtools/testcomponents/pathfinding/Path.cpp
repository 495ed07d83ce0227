/*
 * The constructor makes one pass forward to place the boundaries and one backward to find where
 * slowing starts.
 */
#include "devtools/testcomponents/pathfinding/Path.h"

#include "engine/gizmo/Gizmos.h"

namespace AStarPathfinding {

using engine::Vec2;
using engine::Vec3;

// The index is counted from lookPoints because the parameter has been moved from by then; this
// needs lookPoints to be declared before finishLineIndex.
Path::Path(std::vector<Vec3> waypoints, const Vec3& startPos, float turnDistance, float stoppingDistance)
    : lookPoints(std::move(waypoints)), finishLineIndex(static_cast<int>(lookPoints.size()) - 1) {
    turnBoundaries.reserve(lookPoints.size());
    Vec2 previous = V3ToV2(startPos);
    for (int i = 0; i < static_cast<int>(lookPoints.size()); ++i) {
        const Vec2 current = V3ToV2(lookPoints[static_cast<std::size_t>(i)]);
        const Vec2 dir = engine::Normalize(current - previous);
        const Vec2 boundary = i == finishLineIndex ? current : current - dir * turnDistance;
        // The approach point is pulled back too, so it stays before the boundary on short legs:
        // from 0 to 3 with turnDistance 5, the boundary is at -2 and the approach point at -5.
        turnBoundaries.emplace_back(boundary, previous - dir * turnDistance);
        previous = boundary;
    }
    // With points at 0, 10 and 20 and a stopping distance of 15, the sum is 10 at i = 2 and 20 at
    // i = 1, so slowing starts at 1. A shorter path keeps 0.
    float sum = 0;
    for (int i = finishLineIndex; i > 0; --i) {
        sum += glm::distance(lookPoints[static_cast<std::size_t>(i)], lookPoints[static_cast<std::size_t>(i - 1)]);
        if (sum > stoppingDistance) {
            slowDownIndex = i;
            break;
        }
    }
}

void Path::DrawWithGizmos() const {
    engine::Gizmos::color = engine::Color::black();
    for (const Vec3& p : lookPoints) engine::Gizmos::DrawCube(p + Vec3(0, 1, 0), Vec3(1.0f));
    engine::Gizmos::color = engine::Color::white();
    for (const Line& l : turnBoundaries) l.DrawWithGizmos(10);
}

}  // namespace AStarPathfinding
