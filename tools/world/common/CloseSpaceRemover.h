#pragma once
// Removes the air pockets of a cube grid that nobody can reach from open
// sky or from the edge of the map, by letting the cube above each pocket
// swallow the cube below it. Works on any cube type derived from
// AbstractCube (the static baker's cubes and the shape bakers' cubes).
//
// The flood starts from every column's top cube (open sky above it) and
// from every cube of a border column. From a reached cube with top T under
// a ceiling U it reaches a cube c of any of the eight neighbour columns,
// with a the cube above c, when
//     c.top <= U - (2 - M)   and   a.bottom >= T + (2 - M)
// (M the walkable height): there is headroom of 2 - M on both sides. A top
// cube is never tested; it is always a seed.

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "tools/world/common/AbstractCube.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/CubeGrid.h"

namespace GridEditor {

// One entry of the flood's open list.
template <class T>
struct CoordAndCubeAndUp {
    std::uint16_t GridX = 0;  // Column X.
    std::uint16_t GridZ = 0;  // Column Z.
    int IndexOfCubeList = 0;  // Index of the cube in its column.
    T* Cube = nullptr;        // The cube.
    float UpBottomY = 0;      // Bottom of the cube above: the ceiling over this cube's top.

    CoordAndCubeAndUp() = default;
    CoordAndCubeAndUp(std::uint16_t x, std::uint16_t z, int index, T* cube, float upBottomY)
        : GridX(x), GridZ(z), IndexOfCubeList(index), Cube(cube), UpBottomY(upBottomY) {}
};

// One flag per cube of a grid, laid out like the grid's columns.
using FlagGrid = CubeGrid<std::uint8_t>;

template <class T>
FlagGrid MakeFlags(const CubeGrid<T>& grid) {
    FlagGrid flags(grid.countX, grid.countZ);
    for (std::size_t i = 0; i < grid.columns.size(); ++i)
        flags.columns[i].assign(grid.columns[i].size(), 0);
    return flags;
}

template <class T>
class CloseSpaceRemover {
    static_assert(std::is_base_of_v<AbstractCube, T>, "the remover works on tool cubes");

public:
    // The largest float: the ceiling of a column's top cube is open sky.
    static constexpr float kOpenSky = std::numeric_limits<float>::max();

    CubeGrid<T>* CubeArrayMap = nullptr;  // The grid, edited in place.
    float MaxHeightThatCanWalk = 0;       // M.

    CloseSpaceRemover(CubeGrid<T>* cubeArrayMap, float maxHeightThatCanWalk)
        : CubeArrayMap(cubeArrayMap), MaxHeightThatCanWalk(maxHeightThatCanWalk) {}

    // The reached flags after the flood.
    FlagGrid FindClosedSpace() {
        if (!CubeArrayMap) throw BakeError("FindClosedSpace.BaseMap == null");
        CubeGrid<T>& grid = *CubeArrayMap;
        const int X = grid.countX, Z = grid.countZ;
        FlagGrid flags = MakeFlags(grid);
        std::vector<CoordAndCubeAndUp<T>> openList;
        openList.reserve(static_cast<std::size_t>(X) * Z + 1024);
        for (int x = 0; x < X; ++x) {
            for (int z = 0; z < Z; ++z) {
                std::vector<T>& column = grid.at(x, z);
                const int n = static_cast<int>(column.size());
                if (n == 0) continue;
                std::vector<std::uint8_t>& reached = flags.at(x, z);
                const auto gx = static_cast<std::uint16_t>(x), gz = static_cast<std::uint16_t>(z);
                if (x == 0 || x == X - 1 || z == 0 || z == Z - 1) {
                    for (int k = 0; k < n - 1; ++k) {
                        reached[k] = 1;
                        openList.emplace_back(gx, gz, k, &column[k], column[k + 1].BottomY());
                    }
                }
                reached[n - 1] = 1;
                openList.emplace_back(gx, gz, n - 1, &column[n - 1], kOpenSky);
            }
        }
        while (!openList.empty()) {
            const CoordAndCubeAndUp<T> entry = openList.back();
            openList.pop_back();
            AddReachableNeighbour2OpenList(flags, entry, openList);
        }
        return flags;
    }

    // One flood step from one entry into its eight neighbour columns.
    void AddReachableNeighbour2OpenList(FlagGrid& openArrayMap, const CoordAndCubeAndUp<T>& entry,
                                        std::vector<CoordAndCubeAndUp<T>>& openList) {
        CubeGrid<T>& grid = *CubeArrayMap;
        const float headroom = 2.0f - MaxHeightThatCanWalk;
        const float top = entry.Cube->TopY();
        const float maxTop = entry.UpBottomY - headroom;  // highest top still under the ceiling
        const float minCeiling = top + headroom;          // lowest ceiling still above our top
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dz == 0) continue;
                const int x = entry.GridX + dx, z = entry.GridZ + dz;
                if (x < 0 || x >= grid.countX || z < 0 || z >= grid.countZ) continue;
                std::vector<T>& column = grid.at(x, z);
                std::vector<std::uint8_t>& reached = openArrayMap.at(x, z);
                for (int l = static_cast<int>(column.size()) - 2; l >= 0; --l) {
                    if (reached[l]) continue;
                    T& c = column[l];
                    const T& a = column[l + 1];
                    if (c.TopY() <= maxTop && a.BottomY() >= minCeiling) {
                        reached[l] = 1;
                        openList.emplace_back(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z), l,
                                              &c, a.BottomY());
                    }
                }
            }
        }
    }

    // The kept cube's bottom becomes the closed cube's. Cubes that offer a
    // copy of the stored value take it as it is: going through the height
    // rule again would move a negative height one hundredth up.
    static void TakeBottom(T& kept, const T& closed) {
        if constexpr (requires { kept.CopyBottomFrom(closed); })
            kept.CopyBottomFrom(closed);
        else
            kept.SetBottomY(closed.BottomY());
    }

    // Flood, then let the nearest kept cube above each closed cube reach
    // down to that cube's bottom, and drop the closed cubes.
    void RemoveClosedSpace() {
        FlagGrid flags = FindClosedSpace();
        CubeGrid<T>& grid = *CubeArrayMap;
        for (int x = 0; x < grid.countX; ++x) {
            for (int z = 0; z < grid.countZ; ++z) {
                std::vector<T>& column = grid.at(x, z);
                const int n = static_cast<int>(column.size());
                if (n < 2) continue;
                const std::vector<std::uint8_t>& reached = flags.at(x, z);
                T* kept = &column[n - 1];
                bool removed = false;
                for (int k = n - 2; k >= 0; --k) {
                    if (reached[k]) {
                        kept = &column[k];
                    } else {
                        removed = true;
                        TakeBottom(*kept, column[k]);
                    }
                }
                if (!removed) continue;
                std::vector<T> shorter;
                shorter.reserve(n);
                for (int k = 0; k < n; ++k)
                    if (reached[k]) shorter.push_back(column[k]);
                column = std::move(shorter);
            }
        }
    }
};

}  // namespace GridEditor
