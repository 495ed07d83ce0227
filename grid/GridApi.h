#pragma once
// The one object through which the scripts use a loaded grid world. Each
// operation forwards to the part of the world that does the work; the
// facade itself only chooses between the synchronous search and the
// background worker, and holds link edits back while a background search
// runs.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "grid/path/AStar.h"
#include "grid/move/GridMove.h"
#include "grid/move/JumpLink.h"
#include "grid/path/PathWorker.h"

namespace Brisel {

class GridScene;

class GridApi {
public:
    // Wires the path finder to the scene's jump links and straight walks, and
    // creates the background worker when the path finder is asynchronous.
    GridApi(std::shared_ptr<GridScene> scene, std::shared_ptr<AStarPathfinding::Pathfinding> pathfinding);
    ~GridApi();
    GridApi(const GridApi&) = delete;
    GridApi& operator=(const GridApi&) = delete;

    // Drops the world. While a background search still runs, the scene and
    // the path finder are only let go (the search holds them until it ends);
    // otherwise they are disposed at once.
    void Dispose();

    float GetLerpY(std::int64_t uuid, float x, float y, float z) const;
    float GetUnderfootingY(std::int64_t uuid, float x, float y, float z, bool isLerp) const;
    int GetTerrainType(std::int64_t uuid, float x, float y, float z) const;
    bool InGridScope(float x, float y, float z) const;
    bool IsAboveGround(const engine::Vec3& point) const;

    engine::Vec3 GetRaycastPointByClickGround(const engine::Vec3& start, const engine::Vec3& direction,
                                              const engine::Vec3& playerPos, float lengthOfRay);
    bool GetRaycastPointByCamera(const engine::Vec3& start, const engine::Vec3& direction, float lengthOfRay,
                                 bool onlyMainland, bool clearDebugCurve, engine::Vec3& hitPoint);
    bool GetRaycastPointBySkill(const engine::Vec3& start, float maxAddY, const engine::Vec3& end,
                                engine::Vec3& hitPoint);
    bool GetRaycastPointByArrange(std::int64_t uuid, const engine::Vec3& start, const engine::Vec3& direction,
                                  float lengthOfRay, engine::Vec3& hitPoint);

    EMoveResult Move(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                     const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& actualTarget,
                     int& terrainType) const;
    EMoveResult Locomote(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                         const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& actualTarget,
                         int& terrainType) const;
    EMoveResult Move2(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk, float cx, float cy,
                      float cz, float tx, float ty, float tz, float& atx, float& aty, float& atz,
                      int& terrainType) const;
    EMoveResult Locomote2(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk, float cx,
                          float cy, float cz, float tx, float ty, float tz, float& atx, float& aty,
                          float& atz, int& terrainType) const;
    bool Jump(std::int64_t uuid, float agentHeight, const engine::Vec3& current, const engine::Vec3& target,
              engine::Vec3& actualTarget) const;
    bool Jump2(std::int64_t uuid, float agentHeight, const engine::Vec3& current, float tx, float ty,
               float tz, float& atx, float& aty, float& atz) const;
    engine::Vec3 SimulateJump(std::int64_t uuid, float agentHeight, const engine::Vec3& startPos,
                              const engine::Vec3& dir, const engine::AnimationCurve& heightCurve,
                              const engine::AnimationCurve& displacementCurve, float jumptime,
                              float fps) const;
    ECurveResult Curve(std::int64_t uuid, float agentHeight, const engine::Vec3& current,
                       const engine::Vec3& target, bool isDetourWhenBlocked,
                       engine::Vec3& actualTarget) const;
    ECurveResult Curve2(std::int64_t uuid, float agentHeight, float cx, float cy, float cz, float tx,
                        float ty, float tz, bool isDetourWhenBlocked, float& atx, float& aty,
                        float& atz) const;
    ECurveResult SimulateCurve(std::int64_t uuid, float agentHeight,
                               std::span<const engine::Vec3> keyPosArray, int& indexOfInterrupt,
                               engine::Vec3& actualTarget) const;
    bool IsLineWalkableIncludeDynamicCollider(std::int64_t uuid, float agentHeight, const engine::Vec3& start,
                                              const engine::Vec3& target) const;

    void AddJumpJoinpoint(std::vector<AStarPathfinding::JumpJoinpoint> jumppoints, bool reset);
    void RemoveJumpJoinpoint(std::vector<std::int32_t> jumpids);

    // Synchronous worlds only; an asynchronous world raises std::logic_error.
    AStarPathfinding::PathResult FindPath(const AStarPathfinding::PathRequest& request);
    bool CheckReachable(const AStarPathfinding::PathRequest& request) const;
    // Asynchronous worlds only; a synchronous world raises std::logic_error.
    void AsyncFindPath(int typeindex, int requestid, const AStarPathfinding::PathRequest& request);
    // On a synchronous world there is nothing to poll: false, the empty
    // result, and a warning.
    bool AsyncGetFindPathResult(int typeindex, int requestid, AStarPathfinding::PathResult& resultOut);

    void AddDynamicCollider(std::int64_t uuid, const std::string& colliderName, const engine::Vec3& position,
                            const engine::Vec3& dir);
    void SetDynamicColliderPosition(std::int64_t uuid, const std::string& colliderName,
                                    const engine::Vec3& position, const engine::Vec3& dir);
    void RemoveDynamicCollider(std::int64_t uuid);
    void ClearDynamicColliders();

    bool CanArrangeAt(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                      const engine::Vec3& position, const engine::Vec3& dir,
                      engine::Vec3& actualPosition) const;
    bool CanArrangeByRaycast(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                             const engine::Vec3& dir, const engine::Vec3& startOfRay,
                             const engine::Vec3& directionOfRay, float lengthOfRay,
                             engine::Vec3& actualPosition, bool& raycastOK, engine::Vec3& hitPoint);

    static constexpr const char* SYNC_CALL_ON_ASYNC = "异步寻路时，不支持同时进行同步调用寻路";
    static constexpr const char* ASYNC_CALL_ON_SYNC = "同步寻路时，不支持同时进行异步调用寻路";
    // Raised by every operation once this facade, or another facade over the
    // same world, was disposed.
    static constexpr const char* DISPOSED = "the grid world was disposed";

    std::shared_ptr<GridScene> scene;                                     // The world.
    std::shared_ptr<AStarPathfinding::Pathfinding> pathfinding;           // Its path finder.
    std::unique_ptr<AStarPathfinding::AsyncPathfinding> ayncPathfinding;  // Worker of an asynchronous world.

private:
    // The live world and path finder; DISPOSED once they are gone.
    GridScene& World() const;
    AStarPathfinding::Pathfinding& Finder() const;
    // The world's own mover, made with the scene.
    const GridMove& Mover() const;
};

}  // namespace Brisel
