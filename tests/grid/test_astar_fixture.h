#pragma once
// Small path-finding worlds drawn as text. Row r of the picture is z = r,
// column c is x = c; cells are 1 unit wide.
//   '.'       ground of terrain 0 (top 1)
//   '0'..'9'  ground of that terrain type (top 1)
//   '#'       empty cell (a hole, which the search treats like a wall)
//   'H'       a block too high to step on (top 5)
//   'A'..'F'  ground of terrain 0 in region 2..7 (for reachability hooks)

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GridFixtures.h"
#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"

namespace gridtest {

inline Brisel::BlockFile::Map DrawMap(const std::vector<std::string>& rows) {
    const auto countZ = static_cast<std::uint16_t>(rows.size());
    const auto countX = static_cast<std::uint16_t>(rows.at(0).size());
    auto map = Brisel::BlockFile::Map::Make(countX, countZ, 1.0f, 0.6f);
    for (int z = 0; z < countZ; ++z) {
        for (int x = 0; x < countX; ++x) {
            const char c = rows[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)];
            auto& column = map.Column(x, z);
            if (c == '#') continue;
            if (c == 'H') {
                column.push_back({Mask(0), 5.0f, 0.0f, 1});
            } else if (c >= '0' && c <= '9') {
                column.push_back({Mask(c - '0'), 1.0f, 0.0f, 1});
            } else if (c >= 'A' && c <= 'F') {
                column.push_back({Mask(0), 1.0f, 0.0f, static_cast<std::uint16_t>(c - 'A' + 2)});
            } else {
                column.push_back({Mask(0), 1.0f, 0.0f, 1});
            }
        }
    }
    return map;
}

inline std::shared_ptr<Brisel::GridScene> DrawScene(const std::vector<std::string>& rows) {
    return std::shared_ptr<Brisel::GridScene>(MakeScene(DrawMap(rows)));
}

// The standing point of a cell's ground.
inline engine::Vec3 At(int x, int z, float y = 1.0f) {
    return {x + 0.5f, y, z + 0.5f};
}

// Settings for n terrain types: every coefficient 1 and every pair
// straightenable unless told otherwise.
inline AStarPathfinding::PathfindingSettingArg Settings(int n = 10, std::uint16_t penalty = 0,
                                                        std::uint16_t kernel = 0, bool smooth = true) {
    AStarPathfinding::PathfindingSettingArg arg;
    arg.obstacleProximityPenalty = penalty;
    arg.blurKernelSize = kernel;
    arg.terrainTypeCount = n;
    arg.penaltyCoefficientListList.assign(static_cast<std::size_t>(n * n), 1);
    arg.allowSmoothListList.assign(static_cast<std::size_t>(n * n), smooth);
    arg.typeCount = 3;
    return arg;
}

// A straight walk over static slabs for the smoother: every cell the segment
// passes (sampled finely) must hold a slab within step height of the last
// one that passes the neighbour test. Enough for the small test worlds.
inline AStarPathfinding::PathHooks LineWalkHooks(const Brisel::GridScene& scene) {
    AStarPathfinding::PathHooks hooks;
    hooks.isLineWalkable = [&scene](const Brisel::GridCube& startCube, float sx, float sz,
                                    const Brisel::GridCube& targetCube, float tx, float tz,
                                    const AStarPathfinding::IsNeighbourWakable& test) {
        const Brisel::StaticMap& map = *scene.staticMap;
        const Brisel::GridCube* cur = &startCube;
        int cx = static_cast<int>(std::floor(sx)), cz = static_cast<int>(std::floor(sz));
        const int steps = 64;
        for (int s = 1; s <= steps; ++s) {
            const float x = sx + (tx - sx) * s / steps, z = sz + (tz - sz) * s / steps;
            const int gx = static_cast<int>(std::floor(x)), gz = static_cast<int>(std::floor(z));
            if (gx == cx && gz == cz) continue;
            const Brisel::GridCube* next =
                map.GetWalkableNeighbourCube(cur->topY, gx, gz, map.maxHeightThatCanWalk);
            if (!next || !test(*cur, *next)) return false;
            cur = next;
            cx = gx;
            cz = gz;
        }
        return cur == &targetCube;
    };
    return hooks;
}

}  // namespace gridtest
