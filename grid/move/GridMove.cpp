/*
 * Moves agents along segments cell by cell, on the ground or through the air, and tests whether a
 * straight line can be walked. The walkers share one bounded cell visitor and carry forward the
 * slab of the last accepted cell, so a refusal leaves them with the place they can still occupy. A
 * blocked ground move may slide along X and then Z. Air segments track the floor and ceiling slabs
 * around the agent, and the jump and curve simulations chain such segments. Slabs taken from a
 * merged column are kept by a counted reference once that column is released. The scene must still
 * hold its static map.
 */
#include "grid/move/GridMove.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "grid/model/GridScene.h"
#include "grid/move/Line2DIterator.h"

namespace Brisel {

using engine::Vec3;

namespace {

// Stopped means the visitor refused a cell, so the reason is in the state that the visitor
// captured.
enum class CellWalk { Reached, Stopped, Lost };

// Visits every cell a segment enters after its start cell; visit returns
// false to stop there. The walk is bounded by the cells between the two
// ends plus one corner step of slack, and a segment with a non-finite end
// is not walked at all, so rounding or bad input can never make it run on.
// Lost means the target's cell was never reached.
template <class Visit>
CellWalk WalkCells(float step, float sx, float sz, float tx, float tz, Visit&& visit) {
    if (!std::isfinite(sx) || !std::isfinite(sz) || !std::isfinite(tx) || !std::isfinite(tz))
        return CellWalk::Lost;
    Line2DIterator walk(step, sx, sz, tx, tz);
    // From cell (0, 0) to (3, 2) this allows 3 + 2 + 2 = 7 calls: five cell entries, one call that
    // reports the end, and one spare. The widening keeps the subtraction of far apart int indices
    // from overflowing.
    long long left = std::llabs(static_cast<long long>(walk.targetGridX) - walk.currentGridX) +
                     std::llabs(static_cast<long long>(walk.targetGridZ) - walk.currentGridZ) + 2;
    for (; left > 0; --left) {
        if (!walk.MoveNext()) return CellWalk::Reached;
        if (!visit(walk.Current())) return CellWalk::Stopped;
    }
    return CellWalk::Lost;
}

CubeRef Keep(CompositedCube* cube) {
    // The extra count lets the cube outlive the column it came from; a null cube gives an empty
    // reference.
    if (cube) cube->_increaseRefCnt();
    return CubeRef(cube);
}

}  // namespace

GridMove::GridMove(GridScene& scene) : scene(scene) {
    const std::int64_t cap = engine::GetSetting<"grid.maxJumpSamples">();
    // The lower bound matters because SimulateJump counts up from 0 and tests for equality, which
    // a negative limit would never meet.
    maxJumpSamples = static_cast<int>(std::clamp<std::int64_t>(cap, 1, std::numeric_limits<int>::max()));
}

// ---- Walking -----------------------------------------------------------------

GridMove::WalkStop GridMove::Walk(std::int64_t uuid, float minHoleHeight, float stepHeight, float sx,
                                  float sz, float tx, float tz, CubeRef& stand, float& t, float& endX,
                                  float& endZ) const {
    // The last cell stood in. It advances only when a cell is accepted, so a stop can be pulled
    // back into it.
    int lastX = scene.GetGridByPosition(sx), lastZ = scene.GetGridByPosition(sz);
    WalkStop stop = WalkStop::Block;
    float entryX = sx, entryZ = sz;
    CubeArrayPtr column;
    const CellWalk walked = WalkCells(scene.staticMap->step(), sx, sz, tx, tz, [&](const BorderPoint& b) {
        column.reset();  // one merged column at a time
        column = scene.GetGridCubeArray(b.gridX, b.gridZ, minHoleHeight, uuid);
        // The search starts from the height of the last slab, not the first, so a long stair
        // passes as long as each single step is within stepHeight.
        CompositedCube* ground = column->GetUnderfootingCube(t);
        entryX = b.localX;
        entryZ = b.localZ;
        // With t 1 and stepHeight 0.5, a top of 1.5 is still climbed and one of 1.6 blocks.
        if (!ground || ground->topY - t > stepHeight) {
            stop = WalkStop::Block;
            return false;
        }
        if (t - ground->topY > stepHeight) {
            // Only the slab changes on a drop. With t 3 and a slab top of 1, the walk ends at
            // height 3 inside the previous cell, while stand already refers to the lower slab.
            stand = Keep(ground);  // the slab below; t keeps the height before the fall
            stop = WalkStop::Drop;
            return false;
        }
        stand = Keep(ground);
        t = ground->topY;
        lastX = b.gridX;
        lastZ = b.gridZ;
        return true;
    });
    if (walked == CellWalk::Reached) {
        endX = tx;
        endZ = tz;
        return WalkStop::Reached;
    }
    // Stopped, or a walk that lost its way: stop 0.001 inside the last cell stood in.
    endX = scene.AdjustMargin(lastX, entryX);
    // The entry point lies on the border of the refused cell and may count as part of it, hence
    // the pull back into the last accepted one.
    endZ = scene.AdjustMargin(lastZ, entryZ);
    return walked == CellWalk::Stopped ? stop : WalkStop::Block;
}

// Walks from current towards target and reports how far the agent got. INVALID and an immediate
// DROP leave it at current. EDGE means at least one slide was made without ending in a drop, even
// if that slide reached its own end, so it does not tell whether the target was attained.
EMoveResult GridMove::MoveTo(std::int64_t uuid, float agentHeight, float maxHeightThatCanWalk,
                             const Vec3& current, const Vec3& target, bool isDetourWhenBlocked,
                             Vec3& actualTarget, int& terrainType) const {
    // Zero or less selects the map's own step height. The final height query below uses the map's
    // value in either case.
    const float H = maxHeightThatCanWalk <= 0 ? scene.staticMap->maxHeightThatCanWalk : maxHeightThatCanWalk;
    const float minHole = agentHeight - 0.5f;
    CubeRef stand;
    {
        CubeArrayPtr column = scene.GetCubeArray(current.x, current.z, minHole, uuid);
        CompositedCube* ground = column->GetUnderfootingCube(current.y);
        if (!ground) {
            actualTarget = current;
            terrainType = GridCube::TERRAIN_TYPE_INVALID;
            return EMoveResult::INVALID;
        }
        if (current.y - ground->topY > H) {
            actualTarget = current;
            terrainType = ground->terrainType;
            return EMoveResult::DROP;
        }
        // The reference must be taken inside this block, since the column is released at its end.
        stand = Keep(ground);
    }
    float t = stand->topY;  // an agent sunk into its slab stands on its top
    float x = current.x, z = current.z;
    WalkStop stop = Walk(uuid, minHole, H, current.x, current.z, target.x, target.z, stand, t, x, z);
    int slides = 0;
    // Each slide continues from the point, height and slab where the last walk stopped. The Z
    // slide runs only if the X slide was blocked too; an X slide that reaches target.x or drops
    // ends the loop.
    while (stop == WalkStop::Block && isDetourWhenBlocked && slides < 2) {
        ++slides;
        const float sx = x, sz = z;
        if (slides == 1)
            stop = Walk(uuid, minHole, H, sx, sz, target.x, sz, stand, t, x, z);  // along X only
        else
            stop = Walk(uuid, minHole, H, sx, sz, sx, target.z, stand, t, x, z);  // along Z only
    }
    terrainType = stand->terrainType;
    if (stop == WalkStop::Drop) {
        actualTarget = Vec3(x, t, z);
        return EMoveResult::DROP;
    }
    const float y = stand->colliderObject->GetLerpY(x, t, z, scene.staticMap->maxHeightThatCanWalk);
    actualTarget = Vec3(x, y, z);
    if (slides > 0) return EMoveResult::EDGE;
    return stop == WalkStop::Reached ? EMoveResult::PASS : EMoveResult::BLOCK;
}

bool GridMove::CanPass(float currentY, float agentHeight, const AbstractCube& downCube,
                       const AbstractCube* upCube) {
    // The ceiling is the highest the feet may be. With the upper slab's bottom at 4 and an agent
    // of 1.8 it is 2.2, and both ends of the range are allowed.
    const float ceiling = upCube ? upCube->BottomY() - agentHeight : std::numeric_limits<float>::max();
    return downCube.TopY() <= currentY && currentY <= ceiling;
}

float GridMove::ClampY(float currentY, float agentHeight, const AbstractCube& downCube,
                       const AbstractCube* upCube) {
    const float ceiling = upCube ? upCube->BottomY() - agentHeight : std::numeric_limits<float>::max();
    if (currentY < downCube.TopY()) return downCube.TopY();
    if (currentY > ceiling) return ceiling;
    return currentY;
}

bool GridMove::IsNeighbourWakableByNormal(const GridCube&, const GridCube&) {
    // Adds no condition of its own, because IsLineWalkable has already picked the neighbour by
    // step height before it asks.
    return true;
}

bool GridMove::IsLineWalkable(const Vec3& start, const Vec3& target) const {
    // Only static slabs are consulted here, so placed dynamic objects do not affect the answer.
    const GridCube* startCube = scene.staticMap->GetUnderfootingCube(start);
    const GridCube* targetCube = scene.staticMap->GetUnderfootingCube(target);
    if (!startCube || !targetCube || startCube->regionID != targetCube->regionID) return false;
    return IsLineWalkable(startCube, start.x, start.z, targetCube, target.x, target.z,
                          IsNeighbourWakableByNormal);
}

bool GridMove::IsLineWalkable(const GridCube* startCube, float startX, float startZ,
                              const GridCube* targetCube, float targetX, float targetZ,
                              const IsNeighbourWakable& isNeighbourWalkable) const {
    if (!startCube || !targetCube) return false;
    // A slab belongs to a single cell, so sharing it means there is no border to cross.
    if (startCube == targetCube) return true;
    if (startCube->regionID != targetCube->regionID) return false;
    const StaticMap& map = *scene.staticMap;
    const GridCube* current = startCube;
    const CellWalk walked =
        WalkCells(map.step(), startX, startZ, targetX, targetZ, [&](const BorderPoint& b) {
            const GridCube* neighbour =
                map.GetWalkableNeighbourCube(current->topY, b.gridX, b.gridZ, map.maxHeightThatCanWalk);
            if (!neighbour || !isNeighbourWalkable(*current, *neighbour)) return false;
            current = neighbour;
            return true;
        });
    // Arriving in the right cell is not enough. A line that runs along the ground under a bridge
    // ends on the ground slab, and fails if the target is the bridge above it.
    return walked == CellWalk::Reached && current == targetCube;
}

bool GridMove::IsLineWalkableIncludeDynamicCollider(std::int64_t uuid, float agentHeight, const Vec3& start,
                                                    const Vec3& target) const {
    const float minHole = agentHeight - 0.5f;
    const float reach = scene.staticMap->maxHeightThatCanWalk;
    float y = start.y;
    // Accepts a cell whose slab is within reach of y, above or below, and then moves y to its top
    // for the next cell. The negated test also refuses a NaN height.
    auto fits = [&](int gridX, int gridZ) {
        CubeArrayPtr column = scene.GetGridCubeArray(gridX, gridZ, minHole, uuid);
        const CompositedCube* ground = column->GetUnderfootingCube(y);
        if (!ground || !(std::fabs(y - ground->topY) <= reach)) return false;
        y = ground->topY;
        return true;
    };
    // The cell walk skips its start cell, so that one is tested separately and also sets the first
    // y.
    if (!fits(scene.GetGridByPosition(start.x), scene.GetGridByPosition(start.z))) return false;
    return WalkCells(scene.staticMap->step(), start.x, start.z, target.x, target.z,
                     [&](const BorderPoint& b) { return fits(b.gridX, b.gridZ); }) == CellWalk::Reached;
}

// ---- Airborne segments -------------------------------------------------------

ECurveResult GridMove::Curve(std::int64_t uuid, float agentHeight, const Vec3& current, const Vec3& target,
                             bool isDetourWhenBlocked, Vec3& actualTarget) const {
    const float minHole = agentHeight - 0.5f;
    CubeRef down, up;
    CubeArrayPtr column = scene.GetCubeArray(current.x, current.z, minHole, uuid);
    {
        CompositedCube* floor = column->GetUnderfootingCube(current.y);
        if (!floor) {
            actualTarget = current;
            return ECurveResult::INVALID;
        }
        // Sinking up to 0.5 into the floor is tolerated: with a top of 2, a height of 1.5 goes on
        // and 1.4 is STUCK.
        if (current.y < floor->topY - 0.5f) {
            actualTarget = current;
            return ECurveResult::STUCK;
        }
        down = Keep(floor);
        up = Keep(column->GetUpCube(floor));
    }
    int lastX = scene.GetGridByPosition(current.x), lastZ = scene.GetGridByPosition(current.z);
    float entryX = current.x, entryZ = current.z, cutY = 0;
    const CellWalk walked = WalkCells(scene.staticMap->step(), current.x, current.z, target.x, target.z,
                                      [&](const BorderPoint& b) {
                                          // The segment is judged at the target's height, limited
                                          // to the gap of the cell being left, not at a height
                                          // interpolated along the way. With floor 0, ceiling slab
                                          // bottom 3, agent 2 and target.y 5, cutY is 1, so a next
                                          // cell with its floor at 1.5 is refused.
                                          cutY = ClampY(target.y, agentHeight, *down.get(), up.get());
                                          column.reset();
                                          column = scene.GetGridCubeArray(b.gridX, b.gridZ, minHole, uuid);
                                          CompositedCube* down2 = column->GetUnderfootingCube(current.y);
                                          CompositedCube* up2 = down2 ? column->GetUpCube(down2) : nullptr;
                                          entryX = b.localX;
                                          entryZ = b.localZ;
                                          // On refusal down and up still describe the last cell
                                          // entered, which the end point is then fitted to.
                                          if (!down2 || !CanPass(cutY, agentHeight, *down2, up2))
                                              return false;
                                          down = Keep(down2);
                                          up = Keep(up2);
                                          lastX = b.gridX;
                                          lastZ = b.gridZ;
                                          return true;
                                      });
    column.reset();
    float x, y, z;
    ECurveResult result;
    if (walked == CellWalk::Reached) {
        x = target.x;
        z = target.z;
        // Touching counts as contact: a target exactly at the floor's top, or exactly at the
        // ceiling limit, is BLOCK and not PASS.
        if (target.y <= down->topY) {
            y = down->topY;
            result = ECurveResult::BLOCK;
        } else if (up && target.y >= up->bottomY - agentHeight) {
            y = up->bottomY - agentHeight;
            result = ECurveResult::BLOCK;
        } else {
            y = target.y;
            result = ECurveResult::PASS;
        }
    } else {
        // A lost walk may have visited no cell, or accepted one after cutY was set, so the height
        // is worked out again for the current gap.
        if (walked == CellWalk::Lost) cutY = ClampY(target.y, agentHeight, *down.get(), up.get());
        x = scene.AdjustMargin(lastX, entryX);
        z = scene.AdjustMargin(lastZ, entryZ);
        y = isDetourWhenBlocked ? ClampY(cutY, agentHeight, *down.get(), up.get()) : cutY;
        result = ECurveResult::BLOCK;
    }
    // A level or falling segment that ends on the floor is a landing, which replaces the BLOCK set
    // above. A rising one keeps its result.
    if (target.y <= current.y && y <= down->topY) {
        y = down->colliderObject->GetLerpY(x, down->topY, z, scene.staticMap->maxHeightThatCanWalk);
        result = ECurveResult::GROUND;
    }
    actualTarget = Vec3(x, y, z);
    return result;
}

bool GridMove::Jump(std::int64_t uuid, float agentHeight, const Vec3& current, const Vec3& target,
                    Vec3& actualTarget) const {
    const ECurveResult r = Curve(uuid, agentHeight, current, target, true, actualTarget);
    // True means the flight is over. A mid-air BLOCK gives false, so the caller can go on from
    // actualTarget.
    return r == ECurveResult::GROUND || r == ECurveResult::INVALID || r == ECurveResult::STUCK;
}

ECurveResult GridMove::SimulateCurve(std::int64_t uuid, float agentHeight, std::span<const Vec3> keyPosArray,
                                     int& indexOfInterrupt, Vec3& actualTarget) const {
    if (keyPosArray.empty()) {
        indexOfInterrupt = -1;
        actualTarget = Vec3(0);
        return ECurveResult::INVALID;
    }
    // Also the answer for a single key, where the loop does not run and the result is PASS with
    // index 0.
    actualTarget = keyPosArray[0];
    for (std::size_t i = 1; i < keyPosArray.size(); ++i) {
        // Starting from the previous key loses nothing, because a PASS ended exactly on it. An
        // interruption reports the index of the segment's end key, so a hit between keys 1 and 2
        // gives 2.
        const ECurveResult r =
            Curve(uuid, agentHeight, keyPosArray[i - 1], keyPosArray[i], false, actualTarget);
        if (r != ECurveResult::PASS) {
            indexOfInterrupt = static_cast<int>(i);
            return r;
        }
    }
    indexOfInterrupt = static_cast<int>(keyPosArray.size() - 1);
    return ECurveResult::PASS;
}

Vec3 GridMove::SimulateJump(std::int64_t uuid, float agentHeight, const Vec3& startPos, const Vec3& dir,
                            const engine::AnimationCurve& heightCurve,
                            const engine::AnimationCurve& displacementCurve, float jumptime,
                            float fps) const {
    Vec3 n(dir.x, 0, dir.z);
    const float length = std::sqrt(n.x * n.x + n.z * n.z);
    // A purely vertical or non-finite direction becomes zero, which leaves only the height curve
    // to act.
    n = length > 0 && std::isfinite(length) ? n / length : Vec3(0);
    // A jump that takes no time, or a rate that gives no usable sample step, stays where it starts.
    if (!(jumptime > 0) || !(fps > 0) || !std::isfinite(fps)) return startPos;
    const float dt = 1 / fps;
    float t = 0;
    Vec3 origin = startPos, actual = startPos;
    int samples = 0;
    do {
        // Besides capping the work, the limit ends a loop whose dt is too small to change the
        // float t any more.
        if (samples == maxJumpSamples) {
            Utils::GameLogger::LogWarning(
                fmt::format("SimulateJump. sample limit {} reached. jumptime = {}, fps = {}", maxJumpSamples,
                            jumptime, fps));
            return actual;
        }
        ++samples;
        t += dt;
        // Both curves give offsets from origin at time t, not increments since the last sample.
        const Vec3 aim = origin + n * displacementCurve.Evaluate(t) + Vec3(0, heightCurve.Evaluate(t), 0);
        Vec3 reached;
        const ECurveResult r = Curve(uuid, agentHeight, actual, aim, true, reached);
        actual = reached;
        // Shifts the origin by the part of the move that was lost, so later samples continue from
        // where the agent is. If the aim was x 2.0 and 1.5 was reached, the origin moves by -0.5,
        // and a next displacement of 2.4 aims at 1.9 instead of 2.4.
        origin -= aim - actual;
        // BLOCK is absent on purpose of the loop: an agent held by a wall or ceiling keeps
        // following the curves until it lands or time runs out.
        if (r == ECurveResult::GROUND || r == ECurveResult::INVALID || r == ECurveResult::STUCK) break;
    } while (t < jumptime);
    return actual;
}

}  // namespace Brisel
