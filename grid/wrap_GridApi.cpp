/*
 * Registers the grid facade, its scene and path finder, and the path-finding records with Lua. A
 * script builds a Pathfinding from a setting record, passes it with a scene to the GridApi
 * factory, and then calls the facade's methods. Operations with output values are bound through
 * the adapters below, and the others are bound straight to the facade. The quoted names are what
 * scripts look up, so changing one breaks the scripts that use it.
 */
#include "grid/wrap_GridApi.h"

#include <stdexcept>

#include "engine/lua/Class.h"
#include "grid/path/AStar.h"
#include "grid/path/PathWorker.h"
#include "grid/GridApi.h"
#include "grid/model/GridScene.h"

namespace Brisel {

namespace {

using engine::Vec3;
using engine::lua::Out;

// The facade takes its output values by reference; scripts pass nothing for
// them and get them back after the result, so each such operation goes
// through a small adapter that hands the facade fresh out slots.

bool RaycastByCamera(GridApi& api, const Vec3& start, const Vec3& direction, float lengthOfRay,
                     bool onlyMainland, bool clearDebugCurve, Out<Vec3>& hitPoint) {
    // A script receives the success flag and then hitPoint. The two flags after the ray length are
    // plain inputs and must both be passed in this order.
    return api.GetRaycastPointByCamera(start, direction, lengthOfRay, onlyMainland, clearDebugCurve,
                                       hitPoint);
}

// The height allowance sits between the two points in the argument list, so a script passes start,
// maxAddY, end and gets back the flag and hitPoint.
bool RaycastBySkill(GridApi& api, const Vec3& start, float maxAddY, const Vec3& end, Out<Vec3>& hitPoint) {
    return api.GetRaycastPointBySkill(start, maxAddY, end, hitPoint);
}

// Unlike the two ray casts above, this one takes the uuid of an object first.
bool RaycastByArrange(GridApi& api, std::int64_t uuid, const Vec3& start, const Vec3& direction,
                      float lengthOfRay, Out<Vec3>& hitPoint) {
    return api.GetRaycastPointByArrange(uuid, start, direction, lengthOfRay, hitPoint);
}

// Returns three values to the script: the move result, the actual target and the terrain type. The
// order of the Out parameters is the order in which they come back.
EMoveResult Move(GridApi& api, std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                 const Vec3& current, const Vec3& target, Out<Vec3>& actualTarget, Out<int>& terrainType) {
    return api.Move(uuid, agentHeight, maxHeightThatCanWalk, current, target, actualTarget, terrainType);
}

// Has the same arguments and return values as Move, so a script can switch between the two by name
// alone.
EMoveResult Locomote(GridApi& api, std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                     const Vec3& current, const Vec3& target, Out<Vec3>& actualTarget,
                     Out<int>& terrainType) {
    return api.Locomote(uuid, agentHeight, maxHeightThatCanWalk, current, target, actualTarget, terrainType);
}

// The form of Move with plain numbers: both points come in as three floats each, and the script
// gets five values back, namely the result, atx, aty, atz and the terrain type.
EMoveResult Move2(GridApi& api, std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk, float cx,
                  float cy, float cz, float tx, float ty, float tz, Out<float>& atx, Out<float>& aty,
                  Out<float>& atz, Out<int>& terrainType) {
    return api.Move2(uuid, agentHeight, maxHeightThatCanWalk, cx, cy, cz, tx, ty, tz, atx, aty, atz,
                     terrainType);
}

// Mirrors Move2 argument for argument. The six coordinates are all floats, so the compiler would
// not notice a swapped pair in this call; keep the current point before the target.
EMoveResult Locomote2(GridApi& api, std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                      float cx, float cy, float cz, float tx, float ty, float tz, Out<float>& atx,
                      Out<float>& aty, Out<float>& atz, Out<int>& terrainType) {
    return api.Locomote2(uuid, agentHeight, maxHeightThatCanWalk, cx, cy, cz, tx, ty, tz, atx, aty, atz,
                         terrainType);
}

// Takes no walkable height and reports no terrain type, so a script gets just the flag and the
// actual target.
bool Jump(GridApi& api, std::int64_t uuid, float agentHeight, const Vec3& current, const Vec3& target,
          Out<Vec3>& actualTarget) {
    return api.Jump(uuid, agentHeight, current, target, actualTarget);
}

// Only the target is split into numbers here; the current position is still a vector, unlike in
// Move2 and Curve2. The script gets the flag and three floats.
bool Jump2(GridApi& api, std::int64_t uuid, float agentHeight, const Vec3& current, float tx, float ty,
           float tz, Out<float>& atx, Out<float>& aty, Out<float>& atz) {
    return api.Jump2(uuid, agentHeight, current, tx, ty, tz, atx, aty, atz);
}

// The detour flag comes last among the inputs. The script receives an ECurveResult followed by the
// actual target.
ECurveResult Curve(GridApi& api, std::int64_t uuid, float agentHeight, const Vec3& current,
                   const Vec3& target, bool isDetourWhenBlocked, Out<Vec3>& actualTarget) {
    return api.Curve(uuid, agentHeight, current, target, isDetourWhenBlocked, actualTarget);
}

// The form of Curve with plain numbers for both points; the result is followed by the three
// coordinates of the actual target.
ECurveResult Curve2(GridApi& api, std::int64_t uuid, float agentHeight, float cx, float cy, float cz,
                    float tx, float ty, float tz, bool isDetourWhenBlocked, Out<float>& atx, Out<float>& aty,
                    Out<float>& atz) {
    return api.Curve2(uuid, agentHeight, cx, cy, cz, tx, ty, tz, isDetourWhenBlocked, atx, aty, atz);
}

// Takes the whole curve as a list of key positions. The index comes back before the position, so a
// script reads result, indexOfInterrupt, actualTarget.
ECurveResult SimulateCurve(GridApi& api, std::int64_t uuid, float agentHeight,
                           const std::vector<Vec3>& keyPosArray, Out<int>& indexOfInterrupt,
                           Out<Vec3>& actualTarget) {
    return api.SimulateCurve(uuid, agentHeight, keyPosArray, indexOfInterrupt, actualTarget);
}

// The script gets the flag first and then a PathResult. It passes the same type index and request
// id that it filed the request with.
bool AsyncGetFindPathResult(GridApi& api, int typeindex, int requestid,
                            Out<AStarPathfinding::PathResult>& resultOut) {
    return api.AsyncGetFindPathResult(typeindex, requestid, resultOut);
}

// Takes the facade as const, so this check goes through its const interface. The collider is
// chosen by name, and the script gets the flag and then the actual position.
bool CanArrangeAt(const GridApi& api, std::int64_t uuid, const std::string& colliderName, float agentHeight,
                  const Vec3& position, const Vec3& dir, Out<Vec3>& actualPosition) {
    return api.CanArrangeAt(uuid, colliderName, agentHeight, position, dir, actualPosition);
}

// Returns four values: the overall result, the actual position, the ray's own flag and the hit
// point. The two booleans are separate answers, so a script must not read the third value as the
// overall result.
bool CanArrangeByRaycast(GridApi& api, std::int64_t uuid, const std::string& colliderName, float agentHeight,
                         const Vec3& dir, const Vec3& startOfRay, const Vec3& directionOfRay,
                         float lengthOfRay, Out<Vec3>& actualPosition, Out<bool>& raycastOK,
                         Out<Vec3>& hitPoint) {
    return api.CanArrangeByRaycast(uuid, colliderName, agentHeight, dir, startOfRay, directionOfRay,
                                   lengthOfRay, actualPosition, raycastOK, hitPoint);
}

// A facade that scripts build over a world and a path finder. A path finder
// wires itself to one scene, so one that still serves a facade (its hooks
// are set until that facade is disposed, or its background search ends) is
// refused rather than shared between two workers.
std::shared_ptr<GridApi> NewGridApi(std::shared_ptr<GridScene> scene,
                                    std::shared_ptr<AStarPathfinding::Pathfinding> pathfinding) {
    // The null checks come first because the later ones dereference both pointers. Each refusal
    // throws std::invalid_argument before anything is built, so a rejected path finder is left as
    // it was.
    if (!scene) throw std::invalid_argument("GridApi: scene is nil");
    if (!pathfinding) throw std::invalid_argument("GridApi: pathfinding is nil");
    if (!scene->staticMap) throw std::invalid_argument("GridApi: the scene was disposed");
    if (!pathfinding->nodePool) throw std::invalid_argument("GridApi: the path finder was disposed");
    // A set checkReachable hook serves as the mark that the path finder is taken.
    if (pathfinding->hooks.checkReachable)
        throw std::invalid_argument("GridApi: the path finder already serves a grid facade");
    // The facade takes over these two references, so the world and path finder live on even if the
    // script drops its own.
    return std::make_shared<GridApi>(std::move(scene), std::move(pathfinding));
}

// The script's constructor for a path finder: a setting record and the total cube count.
std::shared_ptr<AStarPathfinding::Pathfinding> NewPathfinding(const AStarPathfinding::PathfindingSettingArg& arg,
                                                              int totalCubeCount) {
    return std::make_shared<AStarPathfinding::Pathfinding>(arg, totalCubeCount);
}
// SettingArg, IsAsync and TypeCount are each called both with and without an argument, so their
// address alone would be ambiguous as a template argument. These small functions give every getter
// and setter a distinct name.
AStarPathfinding::PathfindingSettingArg GetSettingArg(const AStarPathfinding::Pathfinding& p) {
    return p.SettingArg();
}
// A background search already under way is not affected, as it reads the copy of the setting taken
// when it started.
void SetSettingArg(AStarPathfinding::Pathfinding& p, const AStarPathfinding::PathfindingSettingArg& arg) {
    p.SettingArg(arg);
}
bool GetIsAsync(const AStarPathfinding::Pathfinding& p) {
    return p.IsAsync();
}
void SetIsAsync(AStarPathfinding::Pathfinding& p, bool value) {
    p.IsAsync(value);
}
int GetTypeCount(const AStarPathfinding::Pathfinding& p) {
    return p.TypeCount();
}
// An AsyncPathfinding sizes its slots once, in its constructor. Changing the count afterwards does
// not add slots to an existing worker, which keeps refusing type indices beyond its first size.
void SetTypeCount(AStarPathfinding::Pathfinding& p, int value) {
    p.TypeCount(value);
}

}  // namespace

// The world and its path finder as scripts hold them: the facade's parts,
// passed back to its constructor.
void BindGridScene(lua_State* L) {
    using namespace engine::lua;
    // No factory or member is registered, so a script can hold a scene and pass it on but gets no
    // way here to build or inspect one.
    Class<GridScene>(L, "Brisel.GridScene").finish();
}

void BindPathfinding(lua_State* L) {
    using namespace engine::lua;
    Class<AStarPathfinding::Pathfinding>(L, "AStarPathfinding.Pathfinding")
        .factory<&NewPathfinding>()
        .property<&GetSettingArg, &SetSettingArg>("SettingArg")
        .property<&GetIsAsync, &SetIsAsync>("IsAsync")
        .property<&GetTypeCount, &SetTypeCount>("TypeCount")
        .finish();
}

void BindPathRequest(lua_State* L) {
    using namespace engine::lua;
    using namespace AStarPathfinding;
    // A script creates a request either empty, filling the fields by name, or from start, end and
    // the jump flag in that order.
    Class<PathRequest>(L, "AStarPathfinding.PathRequest")
        .record()
        .ctor<Args<>, Args<Vec3, Vec3, bool>>()
        .field<&PathRequest::PathStart>("PathStart")
        .field<&PathRequest::PathEnd>("PathEnd")
        .field<&PathRequest::CanJump>("CanJump")
        .finish();
}

void BindPathResult(lua_State* L) {
    using namespace engine::lua;
    using namespace AStarPathfinding;
    // Scripts can build results as well as read them, either empty or from a point list and two
    // flags.
    Class<PathResult>(L, "AStarPathfinding.PathResult")
        .record()
        .ctor<Args<>, Args<std::vector<Vec3>, bool, bool>>()
        .field<&PathResult::path>("path")
        .field<&PathResult::jumpAtEnd>("jumpAtEnd")
        .field<&PathResult::success>("success")
        .finish();
}

void BindPathfindingSettingArg(lua_State* L) {
    using namespace engine::lua;
    using namespace AStarPathfinding;
    // Has just the empty constructor, so a script sets the fields by name before passing the
    // record to the Pathfinding factory or to SettingArg.
    Class<PathfindingSettingArg>(L, "AStarPathfinding.PathfindingSettingArg")
        .record()
        .ctor<Args<>>()
        .field<&PathfindingSettingArg::obstacleProximityPenalty>("obstacleProximityPenalty")
        .field<&PathfindingSettingArg::blurKernelSize>("blurKernelSize")
        .field<&PathfindingSettingArg::terrainTypeCount>("terrainTypeCount")
        .field<&PathfindingSettingArg::penaltyCoefficientListList>("penaltyCoefficientListList")
        .field<&PathfindingSettingArg::allowSmoothListList>("allowSmoothListList")
        .field<&PathfindingSettingArg::isAsync>("isAsync")
        .field<&PathfindingSettingArg::typeCount>("typeCount")
        .field<&PathfindingSettingArg::astarNodePoolCapacity>("astarNodePoolCapacity")
        .finish();
}

namespace {

// The background worker of an asynchronous world; nil in a synchronous one,
// so a script can tell the two apart.
AStarPathfinding::AsyncPathfinding* AsyncWorker(GridApi& api) {
    // The pointer is borrowed: the facade keeps ownership of the worker. The spelling of the
    // member matches the property name that scripts use.
    return api.ayncPathfinding.get();
}

}  // namespace

void BindGridApi(lua_State* L) {
    using namespace engine::lua;
    // scene and pathfinding are read-only, so a script cannot swap the parts under a live facade.
    // A method that gains an output value needs an adapter above and must be bound through it
    // here.
    Class<GridApi>(L, "Brisel.GridApi")
        .factory<&NewGridApi>()
        .readonlyField<&GridApi::scene>("scene")
        .readonlyField<&GridApi::pathfinding>("pathfinding")
        .property<&AsyncWorker>("ayncPathfinding")
        .method<&GridApi::Dispose>("Dispose")
        .method<&GridApi::GetLerpY>("GetLerpY")
        .method<&GridApi::GetUnderfootingY>("GetUnderfootingY")
        .method<&GridApi::GetTerrainType>("GetTerrainType")
        .method<&GridApi::InGridScope>("InGridScope")
        .method<&GridApi::IsAboveGround>("IsAboveGround")
        .method<&GridApi::GetRaycastPointByClickGround>("GetRaycastPointByClickGround")
        .method<&RaycastByCamera>("GetRaycastPointByCamera")
        .method<&RaycastBySkill>("GetRaycastPointBySkill")
        .method<&RaycastByArrange>("GetRaycastPointByArrange")
        .method<&Move>("Move")
        .method<&Locomote>("Locomote")
        .method<&Move2>("Move2")
        .method<&Locomote2>("Locomote2")
        .method<&Jump>("Jump")
        .method<&Jump2>("Jump2")
        .method<&GridApi::SimulateJump>("SimulateJump")
        .method<&Curve>("Curve")
        .method<&Curve2>("Curve2")
        .method<&SimulateCurve>("SimulateCurve")
        .method<&GridApi::IsLineWalkableIncludeDynamicCollider>("IsLineWalkableIncludeDynamicCollider")
        .method<&GridApi::AddJumpJoinpoint>("AddJumpJoinpoint")
        .method<&GridApi::RemoveJumpJoinpoint>("RemoveJumpJoinpoint")
        .method<&GridApi::FindPath>("FindPath")
        .method<&GridApi::CheckReachable>("CheckReachable")
        .method<&GridApi::AsyncFindPath>("AsyncFindPath")
        .method<&AsyncGetFindPathResult>("AsyncGetFindPathResult")
        .method<&GridApi::AddDynamicCollider>("AddDynamicCollider")
        .method<&GridApi::SetDynamicColliderPosition>("SetDynamicColliderPosition")
        .method<&GridApi::RemoveDynamicCollider>("RemoveDynamicCollider")
        .method<&GridApi::ClearDynamicColliders>("ClearDynamicColliders")
        .method<&CanArrangeAt>("CanArrangeAt")
        .method<&CanArrangeByRaycast>("CanArrangeByRaycast")
        .finish();
}

// Collects the binding functions without running them; the types are registered when each is
// called with a Lua state.
engine::lua::BindList GetGridApiBindList() {
    return {&BindGridScene,   &BindPathfinding,           &BindPathRequest,
            &BindPathResult, &BindPathfindingSettingArg, &BindGridApi};
}

}  // namespace Brisel
