#pragma once
// The path-finding demo's world: on creation it reads the active scene's
// uncompressed block file from "<streaming assets>/blockcfg/<scene name>",
// builds a grid scene and a path finder over it, and then answers path
// requests synchronously. The manager created last serves every request.

#include <memory>
#include <string>

#include "engine/gizmo/Gizmos.h"
#include "engine/scene/GameBehaviour.h"
#include "grid/model/GridScene.h"
#include "grid/path/AStar.h"

namespace AStarPathfinding {

class PathfindingManager : public engine::GameBehaviour, public engine::GizmoDrawer {
public:
    // Largest block file read, so a stray file cannot exhaust memory.
    static constexpr std::size_t kMaxBlockFileBytes = 256u << 20;

    std::string blockPath;                          // Path of the block file read.
    bool displayGridGizmos = false;                 // Draw the penalty grid in the gizmo pass.
    PathfindingSetting Setting;                     // Search settings; set in the scene.
    static inline PathfindingManager* instance = nullptr;  // The manager created last.
    std::unique_ptr<Pathfinding> pathfinding;       // Built at creation; none when the file failed.
    std::unique_ptr<Brisel::GridScene> scene;       // Built at creation; none when the file failed.

    void Awake() override;
    void OnDestroy() override;
    void OnDrawGizmos() override;

    // Searches at once on the calling thread with the current Setting of the
    // serving manager. Without a usable manager: a failed result, logged once.
    static PathResult RequestPath(const PathRequest& request);

private:
    void Build();
};

}  // namespace AStarPathfinding
