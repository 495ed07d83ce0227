/*
 * Keeps the search's nodes in flat arrays so that a search reads small copies instead of the
 * slabs. Node ids come in two ranges: first one id per cell, standing for its ground slab, then
 * one id per slab by its position in the slab array. BeginSearch fills the arrays when the map or
 * its slab count changes and otherwise only advances the generation stamp. NodeOf and CubeOf
 * translate between slabs and ids, and need the map that BeginSearch set and Clear drops.
 */
#include "grid/AStarNodePool.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "grid/StaticMap.h"

namespace AStarPathfinding {

void AStarNodePool::BeginSearch(const Brisel::StaticMap& map, bool& created) {
    const std::size_t slabs = map.collider.CubeCount();
    // Only the map's address and slab count are compared, so a change to slab fields goes
    // unnoticed until Clear is called.
    if (!records_ || &map != map_ || slabs != slabCount_) {
        Clear();
        const int X = map.collider.gridCountX, Z = map.collider.gridCountZ;
        const std::size_t cells = static_cast<std::size_t>(X) * static_cast<std::size_t>(Z);
        const std::size_t nodes = cells + slabs;
        // Node ids travel shifted left by one in the parent links.
        if (nodes >= (std::size_t{1} << 31)) throw std::length_error("map too large for the path search");
        records_ = std::make_unique_for_overwrite<AStarRecord[]>(nodes);
        // Zeroed stamps match no search, because the generation restarts at 0 in Clear and is
        // raised to 1 before use.
        states_.reset(static_cast<AStarState*>(std::calloc(nodes, sizeof(AStarState))));
        if (!states_) throw std::bad_alloc();
        links_ = std::make_unique_for_overwrite<AStarPathLink[]>(nodes);
        map_ = &map;
        base_ = slabs ? map.GetCubeArray(0, 0).data() : nullptr;
        cellCount_ = static_cast<std::uint32_t>(cells);
        slabCount_ = slabs;
        auto copy = [](const Brisel::GridCube& c, std::uint8_t flags) {
            return AStarRecord{c.topY, c.neighbourWalkableMask,
                               static_cast<std::uint8_t>(c.GetTerrainType() | flags), c.movementPenalty};
        };
        for (int x = 0; x < X; ++x)
            for (int z = 0; z < Z; ++z) {
                const auto column = map.GetCubeArray(x, z);
                const std::size_t cell = static_cast<std::size_t>(x) * Z + static_cast<std::size_t>(z);
                if (column.empty()) {
                    // Ordered comparisons with NaN are false, so an empty cell cannot satisfy a
                    // height test.
                    records_[cell] = AStarRecord{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
                    continue;
                }
                // The flag shares a byte with the terrain type, so a type that used this bit would
                // read as a column with upper slabs.
                records_[cell] = copy(column[0], column.size() > 1 ? AStarRecord::HAS_UPPER : 0);
                // Every slab also has a node by slab position; the search uses
                // it for slabs above the ground.
                for (std::size_t k = 0; k < column.size(); ++k)
                    records_[cells + static_cast<std::size_t>(&column[k] - base_)] = copy(column[k], 0);
            }
        // Counts slabs rather than array entries, so that capacity compares with the slab count.
        held_ = static_cast<int>(std::min<std::size_t>(slabs, std::numeric_limits<int>::max()));
        createCnt += held_;
        created = true;
    }
    taken_ = 0;
    if (++generation_ == 0) {
        // The stamp wrapped: old stamps could now match, so wipe them.
        std::memset(static_cast<void*>(states_.get()), 0, (cellCount_ + slabCount_) * sizeof(AStarState));
        generation_ = 1;
    }
}

void AStarNodePool::EndSearch() {
    // All or nothing: with capacity 500 and 600 slabs, everything is freed and the next search
    // copies the map again.
    if (held_ > capacity) Clear();
}

void AStarNodePool::Clear() {
    records_.reset();
    states_.reset();
    links_.reset();
    map_ = nullptr;
    held_ = 0;
    generation_ = 0;
}

// With 10×10 cells, the ground slab of cell (2, 3) is node 23, while an upper slab at array
// position 57 is node 157. The cube must belong to column (x, z) of the current map.
std::uint32_t AStarNodePool::NodeOf(const Brisel::GridCube* cube, int x, int z) const {
    const auto column = map_->GetCubeArray(x, z);
    if (!column.empty() && cube == column.data())
        return static_cast<std::uint32_t>(static_cast<std::size_t>(x) * map_->collider.gridCountZ +
                                          static_cast<std::size_t>(z));
    return cellCount_ + static_cast<std::uint32_t>(cube - base_);
}

// For a ground node the slab comes from x and z alone, so they must be that node's own cell; for
// other nodes they are ignored.
const Brisel::GridCube* AStarNodePool::CubeOf(std::uint32_t node, int x, int z) const {
    if (node < cellCount_) return map_->GetCubeArray(x, z).data();
    return base_ + (node - cellCount_);
}

}  // namespace AStarPathfinding
