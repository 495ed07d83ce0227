/*
 * Turns a static map, or one ray cast over it, into text. The map report walks every cell once,
 * gathering slab counts and extremes before it formats a line, and mixes these with values stored
 * in the map. The ray report runs the camera cast first and looks at the static map only after a
 * hit, using the hit point to find the cell and its lowest slab.
 */
#include "grid/files/GridReport.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "grid/move/GridRaycast.h"
#include "grid/model/GridScene.h"

namespace Brisel {

std::string DescribeStaticMap(const StaticMap& map) {
    const auto& shape = map.collider;
    std::array<int, 16> perTerrain{};
    int emptyCells = 0, invalid = 0, mainland = 0;
    std::size_t tallest = 0;
    // Opposite infinities let the first slab set both limits. With no slabs they stay infinite, so
    // the heights line is printed only when totalCubeCount is above zero.
    float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
    for (int x = 0; x < shape.gridCountX; ++x)
        for (int z = 0; z < shape.gridCountZ; ++z) {
            const auto column = shape.GetCubeArray(x, z);
            if (column.empty()) ++emptyCells;
            tallest = std::max(tallest, column.size());
            for (const GridCube& c : column) {
                // Invalid and mainland slabs count here too, so the terrain lines add up to all
                // slabs walked.
                ++perTerrain[c.GetTerrainType()];
                if (!c.IsValid()) ++invalid;
                if (c.IsMainland()) ++mainland;
                low = std::min(low, c.bottomY);
                high = std::max(high, c.topY);
            }
        }
    std::string out;
    out += fmt::format("step: {}\n", shape.step);
    out += fmt::format("maxHeightThatCanWalk: {}\n", map.maxHeightThatCanWalk);
    out += fmt::format("grid: {} x {} ({} cells, {} empty)\n", shape.gridCountX, shape.gridCountZ,
                       shape.gridCountX * shape.gridCountZ, emptyCells);
    // These two totals are stored in the map; the slab figures after them come from the walk
    // above.
    out += fmt::format("totalCubeCount: {}\n", map.totalCubeCount);
    out += fmt::format("maxRegionCubeCount: {}\n", map.maxRegionCubeCount);
    out += fmt::format("mainland slabs: {}, invalid slabs: {}, tallest column: {}\n", mainland, invalid,
                       tallest);
    if (map.totalCubeCount > 0) out += fmt::format("heights: {} to {}\n", low, high);
    for (int t = 0; t < 16; ++t)
        if (perTerrain[t]) out += fmt::format("terrain {}: {} slabs\n", t, perTerrain[t]);
    return out;
}

std::string DescribeCameraRaycast(GridScene& scene, const engine::Vec3& start, const engine::Vec3& direction,
                                  float lengthOfRay) {
    const auto [hit, point] =
        scene.raycast->GetRaycastPointByCamera(start, direction, lengthOfRay, false, false);
    if (!hit) return "miss\n";
    std::string out = fmt::format("hit ({}, {}, {})", point.x, point.y, point.z);
    const StaticMap& map = *scene.staticMap;
    const int gx = scene.GetGridByPosition(point.x), gz = scene.GetGridByPosition(point.z);
    out += fmt::format(" in cell [{},{}]", gx, gz);
    // The cast gives back only a flag and a point, so the slab is looked up anew and need not be
    // the one the ray struck.
    if (const GridCube* lowest = map.GetBottomCube(point))
        out += fmt::format(", lowest slab [{},{}] terrain {}", lowest->topY, lowest->bottomY,
                           lowest->GetTerrainType());
    return out + "\n";
}

}  // namespace Brisel
