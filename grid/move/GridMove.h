#pragma once
// One agent's step of movement over a grid world: where a walk or an
// airborne segment really ends, on which slab and why it stopped. Nothing
// is moved here; the scripts place the agent at the returned point.

#include <cstdint>
#include <functional>
#include <span>

#include "engine/app/SettingTable.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "grid/model/CubeArray.h"
#include "grid/model/GridCube.h"

namespace Brisel {

class GridScene;

enum class EMoveResult : std::int32_t {
    PASS = 0,     // reached the target without a detour
    EDGE = 1,     // a detour slide was started
    BLOCK = 2,    // met a cell it may not enter, no detour asked for
    DROP = 3,     // would fall deeper than the step height
    INVALID = 4,  // no ground under the start point
    STUCK = 5,    // not returned by MoveTo
};

enum class ECurveResult : std::int32_t {
    PASS = 0,     // flown to its end at the asked height
    BLOCK = 1,    // cut by a wall, or its end height pushed to the floor or ceiling
    GROUND = 2,   // landed
    INVALID = 3,  // no ground under the start point
    STUCK = 4,    // the start lies inside a slab, more than 0.5 below its top
};

class GridMove {
public:
    // Decides whether a straight walk on the static map may pass from one slab to the next.
    using IsNeighbourWakable = std::function<bool(const GridCube& cube, const GridCube& neighbourCube)>;

    // Samples SimulateJump takes at most, so a huge frame rate or jump time cannot run on.
    static constexpr int DEFAULT_MAX_JUMP_SAMPLES = engine::SettingDefault<"grid.maxJumpSamples">();

    // The sample cap comes from the setting "grid.maxJumpSamples" (at least 1).
    explicit GridMove(GridScene& scene);

    EMoveResult MoveTo(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                       const engine::Vec3& current, const engine::Vec3& target, bool isDetourWhenBlocked,
                       engine::Vec3& actualTarget, int& terrainType) const;

    // Vertical fit of one gap: downCube's top up to upCube's bottom minus the
    // agent's height (no ceiling when upCube is null).
    static bool CanPass(float currentY, float agentHeight, const AbstractCube& downCube,
                        const AbstractCube* upCube);
    static float ClampY(float currentY, float agentHeight, const AbstractCube& downCube,
                        const AbstractCube* upCube);

    // Straight walks on the static map only. The slab form reads nothing but
    // static slabs, so the background path search may call it.
    bool IsLineWalkable(const engine::Vec3& start, const engine::Vec3& target) const;
    bool IsLineWalkable(const GridCube* startCube, float startX, float startZ, const GridCube* targetCube,
                        float targetX, float targetZ, const IsNeighbourWakable& isNeighbourWalkable) const;
    static bool IsNeighbourWakableByNormal(const GridCube& cube, const GridCube& neighbourCube);

    // Straight walk over the merged columns, placed objects included.
    bool IsLineWalkableIncludeDynamicCollider(std::int64_t uuid, float agentHeight, const engine::Vec3& start,
                                              const engine::Vec3& target) const;

    // Airborne segments.
    ECurveResult Curve(std::int64_t uuid, float agentHeight, const engine::Vec3& current,
                       const engine::Vec3& target, bool isDetourWhenBlocked,
                       engine::Vec3& actualTarget) const;
    bool Jump(std::int64_t uuid, float agentHeight, const engine::Vec3& current, const engine::Vec3& target,
              engine::Vec3& actualTarget) const;
    ECurveResult SimulateCurve(std::int64_t uuid, float agentHeight,
                               std::span<const engine::Vec3> keyPosArray, int& indexOfInterrupt,
                               engine::Vec3& actualTarget) const;
    engine::Vec3 SimulateJump(std::int64_t uuid, float agentHeight, const engine::Vec3& startPos,
                              const engine::Vec3& dir, const engine::AnimationCurve& heightCurve,
                              const engine::AnimationCurve& displacementCurve, float jumptime,
                              float fps) const;

    GridScene& scene;                               // The owning scene.
    int maxJumpSamples = DEFAULT_MAX_JUMP_SAMPLES;  // Cap on SimulateJump's samples.

private:
    enum class WalkStop { Reached, Block, Drop };
    WalkStop Walk(std::int64_t uuid, float minHoleHeight, float stepHeight, float sx, float sz, float tx,
                  float tz, CubeRef& stand, float& t, float& endX, float& endZ) const;
};

}  // namespace Brisel
