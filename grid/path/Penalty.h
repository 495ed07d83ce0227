#pragma once
// The movement penalties of the static slabs: each slab pays for every
// neighbour direction it cannot walk to, and the ground penalty is then
// box-blurred so that paths keep a margin from walls and holes.

#include <cstdint>

#include "grid/model/StaticMap.h"

namespace AStarPathfinding {

struct PenaltyRange {
    int penaltyMin;  // Smallest blurred penalty over cells with z ≥ 1.
    int penaltyMax;  // Largest blurred penalty over cells with z ≥ 1.
};

// Sets every slab's neighbourWalkableMask and movementPenalty, then blurs the
// lowest slabs' penalties over (2k+1)×(2k+1) cells. The blur window is
// clamped to the map (edges replicated), so any k is safe. range keeps
// the values it had when no cell has z ≥ 1.
void BlurPenaltyMap(Brisel::StaticMap& map, std::uint16_t obstacleProximityPenalty,
                    std::uint16_t blurKernelSize, PenaltyRange& range);

}  // namespace AStarPathfinding
