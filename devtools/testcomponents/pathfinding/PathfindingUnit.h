#pragma once
// A demo walker: asks the manager for a path to its target, asks again
// whenever the target has moved more than half a unit since the last
// request, and follows the path with gradual turns, advancing at each turn
// boundary and slowing down linearly over the last stretch.

#include <memory>
#include <vector>

#include "devtools/testcomponents/pathfinding/Path.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

namespace AStarPathfinding {

class PathfindingUnit : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    static constexpr float minPathUpdateTime = 0.2f;
    static constexpr float pathUpdateMoveThreshold = 0.5f;

    engine::Transform* target = nullptr;  // Where the unit goes; set in the scene.
    float speed = 20;                     // Full speed, units per second.
    float turnSpeed = 3;                  // Turning rate factor, per second.
    float turnDistance = 5;               // How far before a point its turn boundary lies.
    float stoppingDistance = 10;          // Length of the slow-down stretch.
    std::shared_ptr<Path> path;           // The path being followed.

    void Start() override;
    void OnDrawGizmos() override;

    void OnPathFound(const std::vector<engine::Vec3>& waypoints, bool pathSuccessful);
    engine::Task UpdatePath();
    engine::Task FollowPath();

    // Whether a follow task is moving the unit now.
    bool following() const { return following_; }
    // Paths requested so far.
    int requestCount() const { return requestCount_; }

private:
    void Request();

    engine::Vec3 targetPosOld_{0.0f};  // Target position at the last request.
    engine::TaskHandle followTask_;    // The running FollowPath task.
    bool following_ = false;           // FollowPath is moving the unit.
    int requestCount_ = 0;             // Paths requested so far.
};

}  // namespace AStarPathfinding
