/*
 * Two coroutines share the work. UpdatePath polls the target and issues requests, and a successful
 * answer makes OnPathFound replace the path and restart FollowPath, which moves the unit frame by
 * frame. The search itself runs inside Request, so its result is handled before the next wait.
 */
#include "devtools/testcomponents/pathfinding/PathfindingUnit.h"

#include <algorithm>

#include "devtools/testcomponents/pathfinding/PathfindingManager.h"
#include "engine/scene/Time.h"

namespace AStarPathfinding {

using engine::Vec2;
using engine::Vec3;

void PathfindingUnit::Start() { StartCoroutine(UpdatePath()); }

void PathfindingUnit::OnDrawGizmos() {
    if (path) path->DrawWithGizmos();
}

void PathfindingUnit::Request() {
    if (!target) return;
    const PathResult result = PathfindingManager::RequestPath(PathRequest(transform()->position(), target->position(), false));
    ++requestCount_;
    // Recorded even when the search fails, so a failed request is not repeated until the target
    // has moved far enough.
    targetPosOld_ = target->position();
    OnPathFound(result.path, result.success);
}

engine::Task PathfindingUnit::UpdatePath() {
    // Give the scene a moment to settle before the first search.
    if (engine::Time::timeSinceLevelLoad() < 0.3f) co_await engine::Seconds{0.3f};
    Request();
    // Both sides of the comparison are squared, which saves a square root: 0.5 units becomes 0.25.
    const float sqrMoveThreshold = pathUpdateMoveThreshold * pathUpdateMoveThreshold;
    for (;;) {
        co_await engine::Seconds{minPathUpdateTime};
        // Without a target the loop idles instead of ending, so tracking can resume once one is
        // set.
        if (!target) continue;
        const Vec3 d = target->position() - targetPosOld_;
        if (glm::dot(d, d) > sqrMoveThreshold) Request();
    }
}

void PathfindingUnit::OnPathFound(const std::vector<Vec3>& waypoints, bool pathSuccessful) {
    // A failed search leaves the current path and its follow task running.
    if (!pathSuccessful) return;
    path = std::make_shared<Path>(waypoints, transform()->position(), turnDistance, stoppingDistance);
    // The old task has to stop first, or two tasks would move the unit at once. It cannot clear
    // its own flag once stopped, so that is done here.
    if (followTask_) StopCoroutine(followTask_);
    following_ = false;
    followTask_ = StartCoroutine(FollowPath());
}

engine::Task PathfindingUnit::FollowPath() {
    // This copy keeps the path alive across the waits, even if the member is replaced.
    const std::shared_ptr<Path> p = path;
    // A successful path without points (start and goal in one cell) ends here.
    if (!p || p->lookPoints.empty()) co_return;
    following_ = true;
    std::size_t index = 0;
    transform()->LookAt(p->lookPoints[0]);
    float speedPercent = 1;
    while (following_) {
        const Vec2 pos = Path::V3ToV2(transform()->position());
        bool finished = false;
        // A fast unit may cross several boundaries in one frame. Testing for the finish line
        // before the increment keeps the index in range.
        while (p->turnBoundaries[index].HasCrossedLine(pos)) {
            if (static_cast<int>(index) == p->finishLineIndex) {
                finished = true;
                break;
            }
            ++index;
        }
        if (finished) {
            following_ = false;
            co_await engine::NextFrame{};
            co_return;
        }
        if (static_cast<int>(index) >= p->slowDownIndex && stoppingDistance > 0) {
            const float distance =
                p->turnBoundaries[static_cast<std::size_t>(p->finishLineIndex)].DistanceFromPoint(pos);
            // With a stopping distance of 10 and 4 units left, the factor is 0.4, so a speed of 20
            // drops to 8.
            speedPercent = std::clamp(distance / stoppingDistance, 0.0f, 1.0f);
            // This frame's move still happens; the loop ends at its next check.
            if (speedPercent < 0.01f) following_ = false;
        }
        const float dt = engine::Time::deltaTime();
        const Vec3 toPoint = p->lookPoints[index] - transform()->position();
        // A zero vector gives no direction to look in.
        if (toPoint != Vec3(0.0f)) {
            const engine::Quat targetRotation = engine::LookRotation(toPoint);
            // Closes a fraction of the remaining angle, such as 0.06 for a 0.02 s frame at
            // turnSpeed 3. As the unit moves along its own forward axis, this bends its track into
            // a curve.
            transform()->SetRotation(engine::Lerp(transform()->rotation(), targetRotation, dt * turnSpeed));
        }
        transform()->Translate(Vec3(0, 0, 1) * dt * speed * speedPercent, engine::Space::Self);
        co_await engine::NextFrame{};
    }
}

}  // namespace AStarPathfinding
