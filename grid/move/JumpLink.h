#pragma once
// Jump links of one grid world: one-way links from a take-off slab to a
// landing slab with a path cost, and the region reachability they give.

#include <cstdint>
#include <set>
#include <span>
#include <unordered_map>

#include "engine/math/Math.h"
#include "grid/model/GridCube.h"

namespace AStarPathfinding {

// A link as the scripts describe it, by points.
struct JumpJoinpoint {
    JumpJoinpoint() = default;
    JumpJoinpoint(std::int32_t jumpid, engine::Vec3 start, engine::Vec3 end, std::int32_t jumpCost)
        : Jumpid(jumpid), Start(start), End(end), JumpCost(jumpCost) {}

    std::int32_t Jumpid = 0;    // The script's id of the link.
    engine::Vec3 Start{0};      // Take-off point.
    engine::Vec3 End{0};        // Landing point.
    std::int32_t JumpCost = 0;  // Path cost of taking the link.
};

}  // namespace AStarPathfinding

namespace Brisel {

class GridScene;

// The landing side of a stored link.
struct JumpGridCube {
    JumpGridCube(std::int32_t jumpid, std::int32_t gridX, std::int32_t gridZ, const GridCube* cube,
                 std::int32_t jumpCost)
        : jumpid(jumpid), gridX(gridX), gridZ(gridZ), cube(cube), jumpCost(jumpCost) {}

    std::int32_t jumpid;    // The script's id of the link.
    std::int32_t gridX;     // Landing cell.
    std::int32_t gridZ;     // Landing cell.
    const GridCube* cube;   // Landing slab.
    std::int32_t jumpCost;  // Path cost of taking the link.
};

class JointGraph {
public:
    explicit JointGraph(GridScene& scene) : scene(scene) {}

    // Links by points; with reset the existing links go first. A link whose
    // start or end has no slab within the step height is logged and skipped.
    void Add(std::span<const AStarPathfinding::JumpJoinpoint> joinpoints, bool reset);
    // One link by slabs, replacing any link from the same slab. The region
    // map is left to the caller to rebuild.
    void Add(std::int32_t jumpid, int startGridX, int startGridZ, const GridCube* startCube, int endGridX,
             int endGridZ, const GridCube* endCube, std::int32_t jumpCost);
    void Remove(std::span<const std::int32_t> jumpids);
    void RebuildJoinRegionMap();

    const JumpGridCube* TryGet(const GridCube* startCube) const;
    bool TryGet(const GridCube* startCube, JumpGridCube& endJumpCube) const;

    // Whether endCube can be reached from startCube: on foot within a region,
    // and across regions only along links (one-way) when canJump.
    bool CheckReachable(const GridCube* startCube, const GridCube* endCube, bool canJump) const;
    // The same by points: the static underfooting slabs at both points
    // (placed objects are not considered); false when either is missing.
    bool CheckReachable(const engine::Vec3& pathStart, const engine::Vec3& pathEnd, bool canJump) const;

    GridScene& scene;                                                // The owning scene.
    std::unordered_map<const GridCube*, JumpGridCube> joinpointMap;  // Take-off slab to its link.
    std::unordered_map<std::uint16_t, std::set<std::uint16_t>>
        joinRegionMap;  // Region to regions links reach.
};

}  // namespace Brisel
