/*
 * Fronts one grid world for its callers: each query is passed to the scene, its mover, its
 * raycaster or the path finder after a check that the world has not been disposed. The constructor
 * wires the path finder to the scene's link graph and mover, and creates a background worker if
 * the settings ask for one. From then on the worker's presence decides which path calls are
 * accepted and how jump link edits are applied. Dispose ends all of this, after which the checked
 * calls throw.
 */
#include "grid/GridApi.h"

#include <stdexcept>

#include "core/log/GameLogger.h"
#include "grid/move/GridRaycast.h"
#include "grid/model/GridScene.h"
#include "grid/move/Placement.h"

namespace Brisel {

using AStarPathfinding::PathRequest;
using AStarPathfinding::PathResult;
using engine::Vec3;

// Takes a share of the scene and the path finder and installs the search hooks. If either is null
// nothing is wired, and path searches through this object throw.
GridApi::GridApi(std::shared_ptr<GridScene> scene_,
                 std::shared_ptr<AStarPathfinding::Pathfinding> pathfinding_)
    : scene(std::move(scene_)), pathfinding(std::move(pathfinding_)) {
    if (!pathfinding || !scene) return;
    // The hooks hold the scene only by a raw pointer: the search that calls
    // them holds its own owner of the scene for as long as it runs.
    GridScene* s = scene.get();
    // The hooks read the scene's link graph when they are called, so a graph set or replaced after
    // construction is picked up. Without a graph each pair passes this pre-check, and the search
    // itself has to find out whether the end can be reached.
    pathfinding->hooks.checkReachable = [s](const GridCube& start, const GridCube& end, bool canJump) {
        return !s->jointGraph || s->jointGraph->CheckReachable(&start, &end, canJump);
    };
    pathfinding->hooks.tryGetJumpLink = [s](const GridCube& from, AStarPathfinding::JumpLinkView& link) {
        const JumpGridCube* end = s->jointGraph ? s->jointGraph->TryGet(&from) : nullptr;
        // The link is left untouched when there is none, so the caller must go by the return
        // value.
        if (!end) return false;
        link = {end->cube, end->gridX, end->gridZ, end->jumpCost};
        return true;
    };
    pathfinding->hooks.isLineWalkable = [s](const GridCube& startCube, float sx, float sz,
                                            const GridCube& targetCube, float tx, float tz,
                                            const AStarPathfinding::IsNeighbourWakable& test) {
        return s->move->IsLineWalkable(&startCube, sx, sz, &targetCube, tx, tz, test);
    };
    // Decided once, after the hooks are in place for the worker to use. Changing the path finder's
    // async setting later neither creates nor removes the worker.
    if (pathfinding->IsAsync())
        ayncPathfinding = std::make_unique<AStarPathfinding::AsyncPathfinding>(pathfinding, scene);
}

GridApi::~GridApi() = default;

// A scene counts as disposed once its static map is gone, even while this object still holds the
// scene. Going through here turns a late call into a logic_error instead of a null access.
GridScene& GridApi::World() const {
    if (!scene || !scene->staticMap) throw std::logic_error(DISPOSED);
    return *scene;
}

// The node pool plays the part here that the static map plays in World: without it the path finder
// counts as disposed.
AStarPathfinding::Pathfinding& GridApi::Finder() const {
    if (!pathfinding || !pathfinding->nodePool) throw std::logic_error(DISPOSED);
    return *pathfinding;
}

const GridMove& GridApi::Mover() const {
    return *World().move;
}

// Can be called twice: the first call empties all three pointers, so a second finds nothing to do.
void GridApi::Dispose() {
    // Must be read before the worker is disposed and released, since afterwards there is nothing
    // left to ask.
    const bool searching = ayncPathfinding && ayncPathfinding->IsWorking();
    if (ayncPathfinding) ayncPathfinding->Dispose();
    ayncPathfinding.reset();
    // A search that is still running reads the scene and calls the hooks, so neither may be torn
    // down under it. In that case only this object's shares are dropped below, and the search's
    // own share keeps the scene alive until it finishes.
    if (!searching) {
        if (scene) scene->Dispose();
        if (pathfinding) {
            pathfinding->Dispose();
            pathfinding->hooks = {};  // they point at the scene
        }
    }
    scene.reset();
    pathfinding.reset();
}

float GridApi::GetLerpY(std::int64_t uuid, float x, float y, float z) const {
    return World().GetLerp(x, y, z, uuid);
}
float GridApi::GetUnderfootingY(std::int64_t uuid, float x, float y, float z, bool isLerp) const {
    return World().GetUnderfootingY(x, y, z, isLerp, uuid);
}
int GridApi::GetTerrainType(std::int64_t uuid, float x, float y, float z) const {
    return World().GetTerrainType(x, y, z, uuid);
}
bool GridApi::InGridScope(float x, float y, float z) const {
    return World().InGridScope(x, y, z);
}
bool GridApi::IsAboveGround(const Vec3& point) const {
    return World().IsAboveGround(point);
}

Vec3 GridApi::GetRaycastPointByClickGround(const Vec3& start, const Vec3& direction, const Vec3& playerPos,
                                           float lengthOfRay) {
    return World().raycast->GetRaycastPointByClickGround(start, direction, playerPos, lengthOfRay);
}
bool GridApi::GetRaycastPointByCamera(const Vec3& start, const Vec3& direction, float lengthOfRay,
                                      bool onlyMainland, bool clearDebugCurve, Vec3& hitPoint) {
    auto [hit, point] =
        World().raycast->GetRaycastPointByCamera(start, direction, lengthOfRay, onlyMainland, clearDebugCurve);
    // Written on a miss too, here and in the two raycasts below, so only the returned flag tells
    // whether the point is a hit.
    hitPoint = point;
    return hit;
}
bool GridApi::GetRaycastPointBySkill(const Vec3& start, float maxAddY, const Vec3& end, Vec3& hitPoint) {
    auto [hit, point] = World().raycast->GetRaycastPointBySkill(start, maxAddY, end);
    hitPoint = point;
    return hit;
}
bool GridApi::GetRaycastPointByArrange(std::int64_t uuid, const Vec3& start, const Vec3& direction,
                                       float lengthOfRay, Vec3& hitPoint) {
    auto [hit, point] = World().raycast->GetRaycastPointByArrange(uuid, start, direction, lengthOfRay);
    hitPoint = point;
    return hit;
}

EMoveResult GridApi::Move(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                          const Vec3& current, const Vec3& target, Vec3& actualTarget,
                          int& terrainType) const {
    // The true passed here is all that separates Move from Locomote, which passes false.
    return Mover().MoveTo(uuid, agentHeight, maxHeightThatCanWalk, current, target, true, actualTarget,
                          terrainType);
}
EMoveResult GridApi::Locomote(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                              const Vec3& current, const Vec3& target, Vec3& actualTarget,
                              int& terrainType) const {
    return Mover().MoveTo(uuid, agentHeight, maxHeightThatCanWalk, current, target, false, actualTarget,
                          terrainType);
}
// The same move as Move with the vectors split into floats. Coordinates arrive by value and the
// results are stored after the move, so a caller may pass the same variables for input and output.
EMoveResult GridApi::Move2(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk, float cx,
                           float cy, float cz, float tx, float ty, float tz, float& atx, float& aty,
                           float& atz, int& terrainType) const {
    // Starts at zero, so the outputs are defined even if the move leaves the target unset.
    Vec3 actual(0.0f);
    const EMoveResult r = Move(uuid, agentHeight, maxHeightThatCanWalk, Vec3(cx, cy, cz), Vec3(tx, ty, tz),
                               actual, terrainType);
    atx = actual.x, aty = actual.y, atz = actual.z;
    return r;
}
EMoveResult GridApi::Locomote2(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk, float cx,
                               float cy, float cz, float tx, float ty, float tz, float& atx, float& aty,
                               float& atz, int& terrainType) const {
    Vec3 actual(0.0f);
    const EMoveResult r = Locomote(uuid, agentHeight, maxHeightThatCanWalk, Vec3(cx, cy, cz),
                                   Vec3(tx, ty, tz), actual, terrainType);
    atx = actual.x, aty = actual.y, atz = actual.z;
    return r;
}
bool GridApi::Jump(std::int64_t uuid, float agentHeight, const Vec3& current, const Vec3& target,
                   Vec3& actualTarget) const {
    return Mover().Jump(uuid, agentHeight, current, target, actualTarget);
}
// Only the target and the result are split into floats; the current position stays a vector. The
// result is stored after the jump, so the outputs may be the components of current.
bool GridApi::Jump2(std::int64_t uuid, float agentHeight, const Vec3& current, float tx, float ty, float tz,
                    float& atx, float& aty, float& atz) const {
    Vec3 actual(0.0f);
    const bool r = Jump(uuid, agentHeight, current, Vec3(tx, ty, tz), actual);
    atx = actual.x, aty = actual.y, atz = actual.z;
    return r;
}
Vec3 GridApi::SimulateJump(std::int64_t uuid, float agentHeight, const Vec3& startPos, const Vec3& dir,
                           const engine::AnimationCurve& heightCurve,
                           const engine::AnimationCurve& displacementCurve, float jumptime, float fps) const {
    return Mover().SimulateJump(uuid, agentHeight, startPos, dir, heightCurve, displacementCurve, jumptime,
                                fps);
}
ECurveResult GridApi::Curve(std::int64_t uuid, float agentHeight, const Vec3& current, const Vec3& target,
                            bool isDetourWhenBlocked, Vec3& actualTarget) const {
    return Mover().Curve(uuid, agentHeight, current, target, isDetourWhenBlocked, actualTarget);
}
// Follows the pattern of Move2, handing the detour flag on to Curve unchanged.
ECurveResult GridApi::Curve2(std::int64_t uuid, float agentHeight, float cx, float cy, float cz, float tx,
                             float ty, float tz, bool isDetourWhenBlocked, float& atx, float& aty,
                             float& atz) const {
    Vec3 actual(0.0f);
    const ECurveResult r =
        Curve(uuid, agentHeight, Vec3(cx, cy, cz), Vec3(tx, ty, tz), isDetourWhenBlocked, actual);
    atx = actual.x, aty = actual.y, atz = actual.z;
    return r;
}
ECurveResult GridApi::SimulateCurve(std::int64_t uuid, float agentHeight, std::span<const Vec3> keyPosArray,
                                    int& indexOfInterrupt, Vec3& actualTarget) const {
    return Mover().SimulateCurve(uuid, agentHeight, keyPosArray, indexOfInterrupt, actualTarget);
}
bool GridApi::IsLineWalkableIncludeDynamicCollider(std::int64_t uuid, float agentHeight, const Vec3& start,
                                                   const Vec3& target) const {
    return Mover().IsLineWalkableIncludeDynamicCollider(uuid, agentHeight, start, target);
}

// Changes the link graph that searches read through the hooks, so the edit is packed as a closure
// that can be run at once or handed to the worker.
void GridApi::AddJumpJoinpoint(std::vector<AStarPathfinding::JumpJoinpoint> jumppoints, bool reset) {
    World();  // a disposed world takes no edits
    // The closure owns its share of the scene and its own copy of the points, so it stays valid
    // after this call returns and after Dispose has reset the member.
    std::shared_ptr<GridScene> s = scene;
    auto edit = [s, jumppoints = std::move(jumppoints), reset] {
        // The graph is tested when the edit runs, not when it is requested.
        if (s->jointGraph) s->jointGraph->Add(jumppoints, reset);
    };
    // With a worker, a search may be reading the graph at this moment, so the worker is left to
    // run the edit while it is not working. Without one, searches run inside FindPath and the edit
    // can be made directly.
    if (ayncPathfinding)
        ayncPathfinding->ExecuteWhileNotWorking(edit);
    else
        edit();
}

// Works as AddJumpJoinpoint does, under the same rule that the graph must not change during a
// background search.
void GridApi::RemoveJumpJoinpoint(std::vector<std::int32_t> jumpids) {
    World();  // a disposed world takes no edits
    std::shared_ptr<GridScene> s = scene;
    auto edit = [s, jumpids = std::move(jumpids)] {
        if (s->jointGraph) s->jointGraph->Remove(jumpids);
    };
    if (ayncPathfinding)
        ayncPathfinding->ExecuteWhileNotWorking(edit);
    else
        edit();
}

PathResult GridApi::FindPath(const PathRequest& request) {
    // The worker searches with this same path finder, whose open set and node storage serve one
    // search at a time. A direct search beside it would overwrite the state of the running one.
    if (ayncPathfinding) throw std::logic_error(SYNC_CALL_ON_ASYNC);
    return Finder().FindPath(World(), request);
}

// Has no worker check, so it can be called in both modes.
bool GridApi::CheckReachable(const PathRequest& request) const {
    return Finder().CheckReachable(World(), request);
}

void GridApi::AsyncFindPath(int typeindex, int requestid, const PathRequest& request) {
    // Checked first because Dispose also removes the worker: a disposed world then reports that it
    // is disposed, not that it is synchronous.
    World();
    if (!ayncPathfinding) throw std::logic_error(ASYNC_CALL_ON_SYNC);
    ayncPathfinding->Findpath(typeindex, requestid, request);
}

bool GridApi::AsyncGetFindPathResult(int typeindex, int requestid, PathResult& resultOut) {
    // Cleared before anything else, so that a poll without a worker leaves an empty, unsuccessful
    // result instead of the caller's previous path.
    resultOut = PathResult();
    // Polling does not throw, unlike AsyncFindPath. A disposed world also ends up here, as its
    // worker is gone.
    if (!ayncPathfinding) {
        Utils::GameLogger::LogWarning("AsyncGetFindPathResult on a world whose path finding is synchronous");
        return false;
    }
    return ayncPathfinding->TryGetAndCleanResult(typeindex, requestid, resultOut);
}

// Dynamic collider edits, here and below, are applied at once even with a worker present, because
// path searches read only the static slabs.
void GridApi::AddDynamicCollider(std::int64_t uuid, const std::string& colliderName, const Vec3& position,
                                 const Vec3& dir) {
    World().dynamicObjects.Add(uuid, colliderName, position, dir);
}
void GridApi::SetDynamicColliderPosition(std::int64_t uuid, const std::string& colliderName,
                                         const Vec3& position, const Vec3& dir) {
    World().dynamicObjects.setPosition(uuid, colliderName, position, dir);
}
void GridApi::RemoveDynamicCollider(std::int64_t uuid) {
    World().dynamicObjects.Remove(uuid);
}
void GridApi::ClearDynamicColliders() {
    World().dynamicObjects.Clear();
}

bool GridApi::CanArrangeAt(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                           const Vec3& position, const Vec3& dir, Vec3& actualPosition) const {
    return World().arrange->CanArrangeAt(uuid, colliderName, agentHeight, position, dir, actualPosition);
}

// Casts the ray first, then tests the placement at the point it hit. False has two meanings, told
// apart by raycastOK: false when the ray hit nothing, true when the point was found but the object
// cannot be placed there.
bool GridApi::CanArrangeByRaycast(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                                  const Vec3& dir, const Vec3& startOfRay, const Vec3& directionOfRay,
                                  float lengthOfRay, Vec3& actualPosition, bool& raycastOK, Vec3& hitPoint) {
    raycastOK = GetRaycastPointByArrange(uuid, startOfRay, directionOfRay, lengthOfRay, hitPoint);
    if (!raycastOK) {
        // No placement was tried, so the position is set to zero to keep the caller from reading
        // an old one.
        actualPosition = Vec3(0.0f);
        return false;
    }
    return CanArrangeAt(uuid, colliderName, agentHeight, hitPoint, dir, actualPosition);
}

}  // namespace Brisel
