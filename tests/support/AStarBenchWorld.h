#pragma once
// The generated 1024 x 1024 world of the path search benchmark (walls,
// holes, a second slab layer of raised platforms, several terrains, regions
// by flood fill) and its 64 fixed start/goal pairs, shared by the benchmark
// and the test that pins the search's results on it.

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"
#include "grid/model/StaticMap.h"

namespace astarbench {

using AStarPathfinding::Pathfinding;
using AStarPathfinding::PathfindingSettingArg;
using Brisel::GridCube;

inline constexpr int N = 1024;
inline constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kDirZ[8] = {1, 1, 0, -1, -1, -1, 0, 1};

struct World {
    std::shared_ptr<Brisel::GridScene> scene;
    std::unique_ptr<Pathfinding> pf;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> pairs;  // Reachable start/goal pairs.
    engine::Vec3 walledIn;                                     // A goal inside a closed box.
    // The same graph for Boost: one vertex per slab.
    std::vector<const GridCube*> slabs;
    std::vector<int> vx, vz;
    std::vector<float> vtop;
};

// `n` by `n` blocks; the benchmark's world is N. The closed box sits at
// (900, 900) scaled to the size.
inline World BuildWorld(int n = N) {
    World w;
    std::mt19937 rng(12345);
    std::vector<GridCube> cubes;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) + 1);
    const int boxAt = n * 900 / N;
    auto mask = [](int terrain) { return static_cast<std::uint8_t>(terrain << 4); };
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            offsets.push_back(static_cast<std::uint32_t>(cubes.size()));
            const int r = static_cast<int>(rng() % 100);
            const bool wallLine = (x % 64 == 32 && z % 128 > 16) || (z % 96 == 48 && x % 80 > 20);
            // A closed box around (boxAt, boxAt).
            const bool box = (std::abs(x - boxAt) == 6 && std::abs(z - boxAt) <= 6) ||
                             (std::abs(z - boxAt) == 6 && std::abs(x - boxAt) <= 6);
            if (r < 3) continue;  // hole
            const int terrain = ((x / 40) + (z / 56)) % 4;
            if (wallLine || box || r < 6) {
                cubes.emplace_back(mask(terrain), 0, 5.0f, 0.0f, x, z, 0);  // too high to step on
                continue;
            }
            cubes.emplace_back(mask(terrain), 1, 1.0f, 0.0f, x, z, 0);
            // Raised platforms: a second walkable layer over some blocks.
            if ((x / 16) % 5 == 2 && (z / 16) % 7 == 3)
                cubes.emplace_back(mask((terrain + 1) % 4), 2, 4.0f, 3.5f, x, z, 1);
        }
    offsets.push_back(static_cast<std::uint32_t>(cubes.size()));
    const int total = static_cast<int>(cubes.size());
    Brisel::ColliderShape<GridCube> shape(n, n, 1.0f, std::move(cubes), std::move(offsets));
    w.scene = std::make_shared<Brisel::GridScene>(
        std::make_unique<Brisel::StaticMap>(std::move(shape), 0.6f, 0, total));
    Brisel::StaticMap& map = *w.scene->staticMap;

    PathfindingSettingArg arg;
    arg.obstacleProximityPenalty = 10;
    arg.blurKernelSize = 2;
    arg.terrainTypeCount = 4;
    arg.penaltyCoefficientListList = {1, 2, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1};
    arg.allowSmoothListList.assign(16, true);
    w.pf = std::make_unique<Pathfinding>(arg, total);
    w.pf->Initialize(*w.scene);

    // Regions by 4-connected flood fill (orthogonal steps have no corner
    // rule, so this is exactly what the search can reach).
    std::vector<int> region(static_cast<std::size_t>(total), 0);
    const GridCube* base = map.GetCubeArray(0, 0).data();
    auto indexOf = [&](const GridCube* c) { return static_cast<std::size_t>(c - base); };
    w.slabs.resize(static_cast<std::size_t>(total));
    w.vx.resize(w.slabs.size());
    w.vz.resize(w.slabs.size());
    w.vtop.resize(w.slabs.size());
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            for (const GridCube& c : map.GetCubeArray(x, z)) {
                const std::size_t i = indexOf(&c);
                w.slabs[i] = &c;
                w.vx[i] = x;
                w.vz[i] = z;
                w.vtop[i] = c.topY;
            }
    int next = 0;
    std::deque<std::size_t> queue;
    for (std::size_t s = 0; s < w.slabs.size(); ++s) {
        if (region[s]) continue;
        region[s] = ++next;
        queue.push_back(s);
        while (!queue.empty()) {
            const std::size_t i = queue.front();
            queue.pop_front();
            for (int d = 0; d < 8; d += 2) {
                const GridCube* n =
                    map.GetWalkableNeighbourCube(w.vtop[i], w.vx[i] + kDirX[d], w.vz[i] + kDirZ[d], 0.6f);
                if (n && !region[indexOf(n)]) {
                    region[indexOf(n)] = next;
                    queue.push_back(indexOf(n));
                }
            }
        }
    }
    for (std::size_t i = 0; i < w.slabs.size(); ++i)
        const_cast<GridCube*>(w.slabs[i])->regionID = static_cast<std::uint16_t>(std::min(region[i], 65535));
    w.pf->hooks.checkReachable = [](const GridCube& a, const GridCube& b, bool) {
        return a.regionID == b.regionID;
    };

    // Random pairs on the ground layer of the same region.
    const GridCube* walled =
        map.GetCubeArray(boxAt, boxAt).empty() ? nullptr : &map.GetCubeArray(boxAt, boxAt)[0];
    w.walledIn = engine::Vec3(static_cast<float>(boxAt) + 0.5f, 1.0f, static_cast<float>(boxAt) + 0.5f);
    (void)walled;
    while (w.pairs.size() < 64) {
        const int x0 = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int z0 = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int x1 = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int z1 = static_cast<int>(rng() % static_cast<unsigned>(n));
        auto a = map.GetCubeArray(x0, z0), b = map.GetCubeArray(x1, z1);
        if (a.empty() || b.empty() || a[0].topY > 2 || b[0].topY > 2) continue;
        if (a[0].regionID != b[0].regionID) continue;
        w.pairs.push_back({engine::Vec3(x0 + 0.5f, 1, z0 + 0.5f), engine::Vec3(x1 + 0.5f, 1, z1 + 0.5f)});
    }
    return w;
}

}  // namespace astarbench
