// Closed-space removal on the baked grid and the regions of mutually
// walkable cubes. A region grows breadth first through the four orthogonal
// neighbours (diagonals do not connect), taking every cube whose top lies
// strictly within the walkable height of the member it grows from.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ShapeConfig.h"
#include "tools/world/common/Stopwatch.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

namespace {

// Region numbers are 16 bits wide in the cubes and the block file.
constexpr std::size_t kMaxRegions = 65535;

}  // namespace

void GridCreator::RemoveClosedSpace() {
    CloseSpaceRemover<GridCube> remover(CubeArrayMap.get(), CreateConfig.MaxHeightThatCanWalk);
    remover.RemoveClosedSpace();
}

void GridCreator::MakeRegion() {
    CreateConfig.MaxHeightThatCanWalk = WalkableHeight(CreateConfig.Step, CreateConfig.WalkableAngle);
    Stopwatch watch;
    std::vector<Region> regions = GetRegions();
    if (regions.size() > kMaxRegions) throw BakeError("regions.Count = " + std::to_string(regions.size()));
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (CoordAndCube& member : regions[i])
            member.Cube->RegionID = static_cast<std::uint16_t>(i + 1);
    engine::Log::Info("MakeRegion: " + std::to_string(watch.ElapsedMilliseconds()) + " ms");
}

std::vector<GridCreator::Region> GridCreator::GetRegions() {
    if (!CubeArrayMap) throw BakeError("MakeRegion.CubeArrayMap == null");
    Grid& grid = *CubeArrayMap;
    FlagGrid flags = MakeFlags(grid);
    std::vector<Region> regions;
    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            std::vector<GridCube>& column = grid.at(x, z);
            for (std::size_t k = 0; k < column.size(); ++k) {
                std::uint8_t& flag = flags.at(x, z)[k];
                if (flag) continue;
                flag = 1;
                regions.push_back(
                    GetRegionGrids(CoordAndCube(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z),
                                                static_cast<int>(k), &column[k]),
                                   flags));
            }
        }
    }
    // Largest first; a stable sort keeps regions of equal size in the order
    // they were found, so the same scene always gets the same numbers.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Region& a, const Region& b) { return a.size() > b.size(); });
    return regions;
}

GridCreator::Region GridCreator::GetRegionGrids(const CoordAndCube& start, FlagGrid& flagArrayMap) {
    const int X = CubeArrayMap->countX, Z = CubeArrayMap->countZ;
    Region region{start};
    for (std::size_t i = 0; i < region.size(); ++i) {
        const int x = region[i].GridX, z = region[i].GridZ;
        const float h = region[i].Cube->TopY();
        FindWalkable(flagArrayMap, region, h, x, std::max(z - 1, 0));
        FindWalkable(flagArrayMap, region, h, x, std::min(z + 1, Z - 1));
        FindWalkable(flagArrayMap, region, h, std::max(x - 1, 0), z);
        FindWalkable(flagArrayMap, region, h, std::min(x + 1, X - 1), z);
    }
    return region;
}

void GridCreator::FindWalkable(FlagGrid& flagArrayMap, Region& result, float centerTopY, int x, int z) {
    std::vector<GridCube>& column = CubeArrayMap->at(x, z);
    std::vector<std::uint8_t>& flags = flagArrayMap.at(x, z);
    for (std::size_t k = 0; k < column.size(); ++k) {
        if (flags[k]) continue;
        if (std::fabs(column[k].TopY() - centerTopY) < CreateConfig.MaxHeightThatCanWalk) {
            flags[k] = 1;
            result.emplace_back(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z),
                                static_cast<int>(k), &column[k]);
        }
    }
}

}  // namespace GridEditor
