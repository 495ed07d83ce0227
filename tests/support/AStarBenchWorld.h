#pragma once
// The generated worlds of the path search benchmark and their 64 fixed
// start/goal pairs (random ground cells of one region), shared by the
// benchmark and the test that pins the search's results on the 1024 x 1024
// bench world:
//
//   Bench  walls, holes, a second slab layer of raised platforms, several
//          terrains, a closed box;
//   Open   1 % holes, 1 % blocked cells and the raised platforms, no walls;
//   Maze   a braided maze: corridors 4 cells wide between walls 2 wide, a
//          perfect maze with 5 % of its remaining walls opened.
//
// Regions come from a flood fill.

#include <algorithm>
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

enum class Kind { Bench, Open, Maze };

// The maze's walls: true where a cell of an n x n world is wall. Cells of
// 6 (4 of corridor, 2 of wall) carved as a perfect maze by a depth-first
// walk, then 5 % of the walls left between two cells opened.
inline std::vector<bool> MazeWalls(int n, std::mt19937& rng) {
    constexpr int kCell = 6, kCorridor = 4;
    const int cells = n / kCell;
    std::vector<bool> wall(static_cast<std::size_t>(n) * n, true);
    auto open = [&](int x0, int z0, int x1, int z1) {
        for (int x = x0; x < std::min(x1, n); ++x)
            for (int z = z0; z < std::min(z1, n); ++z)
                wall[static_cast<std::size_t>(x) * n + z] = false;
    };
    for (int cx = 0; cx < cells; ++cx)
        for (int cz = 0; cz < cells; ++cz)
            open(cx * kCell, cz * kCell, cx * kCell + kCorridor, cz * kCell + kCorridor);
    // The passage from cell (cx, cz) to its east (+x) or north (+z) neighbour.
    auto passage = [&](int cx, int cz, bool east) {
        if (east)
            open(cx * kCell + kCorridor, cz * kCell, (cx + 1) * kCell, cz * kCell + kCorridor);
        else
            open(cx * kCell, cz * kCell + kCorridor, cx * kCell + kCorridor, (cz + 1) * kCell);
    };
    std::vector<bool> seen(static_cast<std::size_t>(cells) * cells, false);
    // eastOpen / northOpen: the passages carved so far.
    std::vector<bool> eastOpen(seen.size(), false), northOpen(seen.size(), false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = true;
    while (!stack.empty()) {
        const auto [cx, cz] = stack.back();
        std::pair<int, int> next[4];
        int count = 0;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& st : steps) {
            const int nx = cx + st[0], nz = cz + st[1];
            if (nx >= 0 && nz >= 0 && nx < cells && nz < cells && !seen[static_cast<std::size_t>(nx) * cells + nz])
                next[count++] = {nx, nz};
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const auto [nx, nz] = next[rng() % static_cast<unsigned>(count)];
        const int lx = std::min(cx, nx), lz = std::min(cz, nz);
        const bool east = nx != cx;
        passage(lx, lz, east);
        (east ? eastOpen : northOpen)[static_cast<std::size_t>(lx) * cells + lz] = true;
        seen[static_cast<std::size_t>(nx) * cells + nz] = true;
        stack.push_back({nx, nz});
    }
    for (int cx = 0; cx < cells; ++cx)
        for (int cz = 0; cz < cells; ++cz) {
            const std::size_t i = static_cast<std::size_t>(cx) * cells + cz;
            if (cx + 1 < cells && !eastOpen[i] && rng() % 100 < 5) passage(cx, cz, true);
            if (cz + 1 < cells && !northOpen[i] && rng() % 100 < 5) passage(cx, cz, false);
        }
    return wall;
}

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

// The world of that kind, n x n cells (the pinned bench world: 1024, Bench).
inline World BuildWorld(int n = N, Kind kind = Kind::Bench) {
    World w;
    std::mt19937 rng(12345);
    const std::vector<bool> maze = kind == Kind::Maze ? MazeWalls(n, rng) : std::vector<bool>();
    std::vector<GridCube> cubes;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(static_cast<std::size_t>(n) * n + 1);
    auto mask = [](int terrain) { return static_cast<std::uint8_t>(terrain << 4); };
    // A closed box (the unreachable goal) at (900, 900) of 1024, as far in on smaller worlds.
    const int boxAt = n * 900 / N;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            offsets.push_back(static_cast<std::uint32_t>(cubes.size()));
            const int r = static_cast<int>(rng() % 100);
            bool blocked = false, hole = false, platforms = true;
            const bool box = (std::abs(x - boxAt) == 6 && std::abs(z - boxAt) <= 6) ||
                             (std::abs(z - boxAt) == 6 && std::abs(x - boxAt) <= 6);
            switch (kind) {
            case Kind::Bench:
                hole = r < 3;
                blocked = (x % 64 == 32 && z % 128 > 16) || (z % 96 == 48 && x % 80 > 20) || box || r < 6;
                break;
            case Kind::Open:
                hole = r < 1;
                blocked = box || r < 2;
                break;
            case Kind::Maze:
                blocked = maze[static_cast<std::size_t>(x) * n + z];
                platforms = false;
                break;
            }
            if (hole) continue;
            const int terrain = ((x / 40) + (z / 56)) % 4;
            if (blocked) {
                cubes.emplace_back(mask(terrain), 0, 5.0f, 0.0f, x, z, 0);  // too high to step on
                continue;
            }
            cubes.emplace_back(mask(terrain), 1, 1.0f, 0.0f, x, z, 0);
            // Raised platforms: a second walkable layer over some blocks.
            if (platforms && (x / 16) % 5 == 2 && (z / 16) % 7 == 3)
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
    w.walledIn = engine::Vec3(static_cast<float>(boxAt) + 0.5f, 1.0f, static_cast<float>(boxAt) + 0.5f);
    const auto un = static_cast<unsigned>(n);
    while (w.pairs.size() < 64) {
        const int x0 = static_cast<int>(rng() % un), z0 = static_cast<int>(rng() % un);
        const int x1 = static_cast<int>(rng() % un), z1 = static_cast<int>(rng() % un);
        auto a = map.GetCubeArray(x0, z0), b = map.GetCubeArray(x1, z1);
        if (a.empty() || b.empty() || a[0].topY > 2 || b[0].topY > 2) continue;
        if (a[0].regionID != b[0].regionID) continue;
        w.pairs.push_back({engine::Vec3(x0 + 0.5f, 1, z0 + 0.5f), engine::Vec3(x1 + 0.5f, 1, z1 + 0.5f)});
    }
    return w;
}

}  // namespace astarbench
