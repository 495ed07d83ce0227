/*
 * Computes the walking penalties of a static map in two stages. The first counts the walkable
 * neighbours of each slab and copies the lowest slab's penalty of each cell into a flat grid. The
 * second blurs that grid, first along x and then along z, and writes the rounded averages back to
 * the lowest slabs. Upper slabs keep their unblurred penalty.
 */
#include "grid/path/Penalty.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"

namespace AStarPathfinding {

namespace {

// Entry i of both tables together is one neighbour offset, and i is also its bit in
// neighbourWalkableMask. Reordering the entries changes what stored masks mean.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirZ[8] = {1, 1, 0, -1, -1, -1, 0, 1};

}  // namespace

void BlurPenaltyMap(Brisel::StaticMap& map, std::uint16_t obstacleProximityPenalty,
                    std::uint16_t blurKernelSize, PenaltyRange& range) {
    const int X = map.collider.gridCountX, Z = map.collider.gridCountZ;
    if (X == 0 || Z == 0) return;
    const int P = obstacleProximityPenalty;
    const int k = blurKernelSize;
    // A cell without slabs counts as if all 8 directions were blocked, so holes raise the penalty
    // around them. With P = 10 that is 80.
    const auto emptyPenalty = static_cast<std::uint16_t>(8 * P);

    // Own penalties and the base grid of lowest-slab penalties.
    std::vector<std::int64_t> base(static_cast<std::size_t>(X) * Z);
    auto at = [Z](int x, int z) { return static_cast<std::size_t>(x) * Z + static_cast<std::size_t>(z); };
    for (int x = 0; x < X; ++x) {
        for (int z = 0; z < Z; ++z) {
            auto column = map.GetCubeArray(x, z);
            for (Brisel::GridCube& cube : column) {
                int walkable = 0;
                for (int i = 0; i < 8; ++i) {
                    if (map.GetWalkableNeighbourCube(cube.topY, x + kDirX[i], z + kDirZ[i],
                                                     map.maxHeightThatCanWalk)) {
                        cube.neighbourWalkableMask =
                            static_cast<std::uint8_t>(cube.neighbourWalkableMask | (1u << i));
                        ++walkable;
                    }
                }
                // With P = 10 and 6 walkable directions the slab pays (8 - 6) * 10 = 20.
                cube.movementPenalty = static_cast<std::uint16_t>((8 - walkable) * P);
            }
            base[at(x, z)] = column.empty() ? emptyPenalty : column[0].movementPenalty;
        }
    }

    // Running box sums, horizontal then vertical, with the window clamped to
    // the map on both sides. 64-bit sums: a wide kernel over large penalties
    // cannot overflow.
    std::vector<std::int64_t> horizontal(base.size());
    for (int z = 0; z < Z; ++z) {
        std::int64_t sum = 0;
        for (int x = -k; x <= k; ++x)
            sum += base[at(std::clamp(x, 0, X - 1), z)];
        horizontal[at(0, z)] = sum;
        for (int x = 1; x < X; ++x) {
            // Slides the window by adding the entering cell and dropping the leaving one. With k =
            // 1 the sum at x = 0 is b0 + b0 + b1; moving to x = 1 adds b2 and drops b0, leaving b0
            // + b1 + b2.
            sum += base[at(std::clamp(x + k, 0, X - 1), z)] - base[at(std::clamp(x - k - 1, 0, X - 1), z)];
            horizontal[at(x, z)] = sum;
        }
    }
    // Clamping repeats edge cells instead of shrinking the window, so this divisor holds at the
    // borders too; k = 1 gives 9.
    const double area = static_cast<double>(2 * k + 1) * static_cast<double>(2 * k + 1);
    for (int x = 0; x < X; ++x) {
        std::int64_t sum = 0;
        for (int z = -k; z <= k; ++z)
            sum += horizontal[at(x, std::clamp(z, 0, Z - 1))];
        for (int z = 0; z < Z; ++z) {
            if (z > 0)
                sum += horizontal[at(x, std::clamp(z + k, 0, Z - 1))] -
                       horizontal[at(x, std::clamp(z - k - 1, 0, Z - 1))];
            // nearbyint rounds halves to even under the default rounding mode.
            const auto blurred = static_cast<int>(std::nearbyint(static_cast<double>(sum) / area));
            auto column = map.GetCubeArray(x, z);
            if (!column.empty()) column[0].movementPenalty = static_cast<std::uint16_t>(blurred);
            // Row z = 0 is blurred and stored but left out of the range. Cells without slabs do
            // count here. The range only widens from the values passed in.
            if (z >= 1) {
                range.penaltyMax = std::max(range.penaltyMax, blurred);
                range.penaltyMin = std::min(range.penaltyMin, blurred);
            }
        }
    }
}

}  // namespace AStarPathfinding
