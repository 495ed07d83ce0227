/*
 * Keeps the jump links of a grid and answers whether one slab can be reached from another. Points
 * are resolved to static slabs, and a link is stored under its take-off slab, so a slab holds one
 * link at most. A second map, from region to regions, is derived from the links, and
 * CheckReachable searches it instead of the slabs. The two maps must agree, so
 * RebuildJoinRegionMap has to follow a change to the links. The keys are slab addresses that a
 * rebuild reads through, so the slabs must outlive their links.
 */
#include "grid/move/JumpLink.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "grid/model/GridScene.h"

namespace Brisel {

void JointGraph::Add(std::span<const AStarPathfinding::JumpJoinpoint> joinpoints, bool reset) {
    if (reset) joinpointMap.clear();
    const StaticMap& map = *scene.staticMap;
    for (const auto& p : joinpoints) {
        const auto [startCube, startX, startZ] = map.GetCubeAndGrid(p.Start, map.maxHeightThatCanWalk);
        const auto [endCube, endX, endZ] = map.GetCubeAndGrid(p.End, map.maxHeightThatCanWalk);
        if (!startCube || !endCube) {
            Utils::GameLogger::LogError(
                fmt::format("AddJumppoint. illegal jumppoint. Jumpid = {} start = {}, end = {}", p.Jumpid,
                            engine::ToString(p.Start), engine::ToString(p.End)));
            continue;
        }
        Add(p.Jumpid, startX, startZ, startCube, endX, endZ, endCube, p.JumpCost);
    }
    // Done once for the whole batch, and for an empty batch too, so a reset without points leaves
    // both maps empty.
    RebuildJoinRegionMap();
}

void JointGraph::Add(std::int32_t jumpid, int startGridX, int startGridZ, const GridCube* startCube,
                     int endGridX, int endGridZ, const GridCube* endCube, std::int32_t jumpCost) {
    const JumpGridCube link(jumpid, endGridX, endGridZ, endCube, jumpCost);
    auto it = joinpointMap.find(startCube);
    if (it != joinpointMap.end()) {
        Utils::GameLogger::LogWarning(fmt::format(
            "AddJoinpoint. duplicated and replace. oldJumpid = {}, newJumpid = {}, startCube[{},{},,{}]",
            it->second.jumpid, jumpid, startGridX, startGridZ, startCube->indexOfCubeArray));
        // Overwritten in place: a pointer that TryGet handed out earlier now shows the new link.
        it->second = link;
        return;
    }
    joinpointMap.emplace(startCube, link);
}

void JointGraph::Remove(std::span<const std::int32_t> jumpids) {
    const std::size_t before = joinpointMap.size();
    std::erase_if(joinpointMap, [&](const auto& entry) {
        return std::find(jumpids.begin(), jumpids.end(), entry.second.jumpid) != jumpids.end();
    });
    if (joinpointMap.size() != before) RebuildJoinRegionMap();
}

void JointGraph::RebuildJoinRegionMap() {
    joinRegionMap.clear();
    // Links inside one region are left out, since CheckReachable accepts equal regions before it
    // looks at this map.
    for (const auto& [startCube, link] : joinpointMap)
        if (startCube->regionID != link.cube->regionID)
            joinRegionMap[startCube->regionID].insert(link.cube->regionID);
}

const JumpGridCube* JointGraph::TryGet(const GridCube* startCube) const {
    auto it = joinpointMap.find(startCube);
    return it == joinpointMap.end() ? nullptr : &it->second;
}

bool JointGraph::TryGet(const GridCube* startCube, JumpGridCube& endJumpCube) const {
    const JumpGridCube* link = TryGet(startCube);
    if (link) endJumpCube = *link;
    return link != nullptr;
}

bool JointGraph::CheckReachable(const GridCube* startCube, const GridCube* endCube, bool canJump) const {
    if (!startCube || !endCube) return false;
    const std::uint16_t goal = endCube->regionID;
    if (startCube->regionID == goal) return true;
    if (!canJump) return false;
    // Regions are few (one per walkable area), so plain lists do for the stack and the visited set.
    std::vector<std::uint16_t> stack{startCube->regionID}, visited;
    // With links 1 to 2 and 2 to 3, a query from 1 to 3 takes 1, pushes 2, then finds 3 in the set
    // of 2. From 3 to 1 there is no entry for 3, so the stack runs empty and the answer is false.
    while (!stack.empty()) {
        const std::uint16_t r = stack.back();
        stack.pop_back();
        visited.push_back(r);
        auto it = joinRegionMap.find(r);
        if (it == joinRegionMap.end()) continue;
        if (it->second.contains(goal)) return true;
        for (std::uint16_t next : it->second)
            if (std::find(stack.begin(), stack.end(), next) == stack.end() &&
                std::find(visited.begin(), visited.end(), next) == visited.end())
                stack.push_back(next);
    }
    return false;
}

bool JointGraph::CheckReachable(const engine::Vec3& pathStart, const engine::Vec3& pathEnd,
                                bool canJump) const {
    const GridCube* startCube = scene.staticMap->GetUnderfootingCube(pathStart);
    const GridCube* endCube = scene.staticMap->GetUnderfootingCube(pathEnd);
    if (!startCube || !endCube) return false;
    return CheckReachable(startCube, endCube, canJump);
}

}  // namespace Brisel
