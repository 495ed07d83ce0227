/*
 * Builds the flat node arrays for a map and hands them from one search to the next by moving a
 * stamp on, not by wiping them. BeginSearch rebuilds them only when none are held or the map's
 * address or slab count differs, and works out then which directions can be stepped in from a
 * slab. NodeOf, CubeOf and UpperNeighbour translate between slabs and ids through the map, base_
 * and cellCount_ it stored, so they must run after it. EndSearch may free the arrays, so parent
 * links have to be read before it.
 */
#include "grid/path/AStarNodePool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>

#include "grid/model/StaticMap.h"

namespace AStarPathfinding {

namespace {

// Even directions are straight and odd ones diagonal; i + 4 is the opposite of i.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirZ[8] = {1, 1, 0, -1, -1, -1, 0, 1};

bool HasBit(std::uint8_t mask, int direction) {
    // The & 7 wraps the direction, so i + 7 means i - 1.
    return (mask & (1u << (direction & 7))) != 0;
}

bool InReach(float top, float fromTop, float reach) {
    return top >= fromTop - reach && top <= fromTop + reach;
}

// The slab of column the search steps onto from fromTop: the lowest one
// within the step height, as the neighbour query finds it.
int NeighbourIndex(std::span<const Brisel::GridCube> column, float fromTop, float reach) {
    for (std::size_t k = 0; k < column.size(); ++k)
        if (InReach(column[k].topY, fromTop, reach)) return static_cast<int>(k);
    return -1;
}

}  // namespace

// Only ever sets created to true, so the caller initialises it.
void AStarNodePool::BeginSearch(const Brisel::StaticMap& map, bool& created) {
    const std::size_t slabs = map.collider.CubeCount();
    if (!nodes_ || &map != map_ || slabs != slabCount_) {
        Clear();
        const int X = map.collider.gridCountX, Z = map.collider.gridCountZ;
        const std::size_t cells = static_cast<std::size_t>(X) * static_cast<std::size_t>(Z);
        const std::size_t nodes = cells + slabs;
        // Node ids travel shifted left by one in the parent links.
        if (nodes >= (std::size_t{1} << 31)) throw std::length_error("map too large for the path search");
        // aligned_alloc wants a multiple of the alignment: 5 nodes take 80 bytes, rounded up to
        // 128.
        const std::size_t bytes = (nodes * sizeof(AStarNodeRecord) + 63) / 64 * 64;
        nodes_.reset(static_cast<AStarNodeRecord*>(std::aligned_alloc(64, bytes)));
        if (!nodes_) throw std::bad_alloc();
        links_ = std::make_unique_for_overwrite<AStarPathLink[]>(nodes);
        // Set only after both allocations succeed, so a throw above leaves map_ null and the next
        // call rebuilds.
        map_ = &map;
        // Slab positions are pointer differences from here, which relies on the columns being
        // spans of one array.
        base_ = slabs ? map.GetCubeArray(0, 0).data() : nullptr;
        cellCount_ = static_cast<std::uint32_t>(cells);
        // At least 1, because CellOf divides by it.
        gridCountZ_ = static_cast<std::uint32_t>(std::max(Z, 1));
        slabCount_ = slabs;
        const float reach = map.maxHeightThatCanWalk;
        auto record = [&](const Brisel::GridCube& c, int x, int z) {
            std::uint8_t usable = 0, upper = 0;
            for (int i = 0; i < 8; ++i) {
                if (!HasBit(c.neighbourWalkableMask, i)) continue;
                const int nx = x + kDirX[i], nz = z + kDirZ[i];
                if (nx < 0 || nx >= X || nz < 0 || nz >= Z) continue;
                const auto column = map.GetCubeArray(nx, nz);
                const int k = NeighbourIndex(column, c.topY, reach);
                if (k < 0) continue;
                // For diagonal 1, to (x + 1, z + 1), the sides are our directions 0 and 2, and 4
                // and 6 seen from the neighbour.
                const std::uint8_t nMask = column[static_cast<std::size_t>(k)].neighbourWalkableMask;
                // No corner cutting: both side cells open, seen from both ends.
                if ((i & 1) != 0 &&
                    (!HasBit(c.neighbourWalkableMask, i + 7) || !HasBit(c.neighbourWalkableMask, i + 1) ||
                     !HasBit(nMask, i + 3) || !HasBit(nMask, i + 5)))
                    continue;
                usable = static_cast<std::uint8_t>(usable | (1u << i));
                // Marks steps where the cell index would give the wrong slab, so UpperNeighbour
                // must find the node.
                if (k > 0) upper = static_cast<std::uint8_t>(upper | (1u << i));
            }
            return AStarNodeRecord{c.topY, c.movementPenalty, c.GetTerrainType(), usable, upper, 0, 0, 0};
        };
        for (int x = 0; x < X; ++x)
            for (int z = 0; z < Z; ++z) {
                const auto column = map.GetCubeArray(x, z);
                const std::size_t cell = static_cast<std::size_t>(x) * Z + static_cast<std::size_t>(z);
                if (column.empty()) {
                    nodes_[cell] =
                        AStarNodeRecord{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0};
                    continue;
                }
                nodes_[cell] = record(column[0], x, z);
                // Every slab also has a node by slab position; the search uses
                // it for slabs above the ground.
                for (std::size_t k = 0; k < column.size(); ++k)
                    nodes_[cells + static_cast<std::size_t>(&column[k] - base_)] =
                        k == 0 ? nodes_[cell] : record(column[k], x, z);
            }
        maxPenalty_ = 0;
        minTop_ = maxTop_ = 0;
        for (std::size_t i = 0; i < slabs; ++i) {
            const Brisel::GridCube& c = base_[i];
            maxPenalty_ = std::max<int>(maxPenalty_, c.movementPenalty);
            // The first slab seeds the range; otherwise tops of 2 and 5 would give a minimum of 0.
            minTop_ = i == 0 ? c.topY : std::min(minTop_, c.topY);
            maxTop_ = i == 0 ? c.topY : std::max(maxTop_, c.topY);
        }
        // Counts slabs, not the cells + slabs records allocated.
        held_ = static_cast<int>(std::min<std::size_t>(slabs, std::numeric_limits<int>::max()));
        createCnt += held_;
        created = true;
    }
    taken_ = 0;
    // Two stamps per search (taken, expanded); the first search gets 2, so a
    // fresh node's 0 is stale. Even stamps keep generation + 1 in 16 bits.
    generation_ = static_cast<std::uint16_t>(generation_ + 2);
    // Stamps stay even, so 65534 + 2 lands exactly on 0.
    if (generation_ == 0) {
        // The stamp wrapped: old stamps could now match, so wipe them.
        for (std::size_t i = 0; i < cellCount_ + slabCount_; ++i)
            nodes_[i].generation = 0;
        generation_ = 2;
    }
}

// Repeats the lookup that set the upper bit, so call it only for such a direction and with that
// slab's own top; k is then above 0.
std::uint32_t AStarNodePool::UpperNeighbour(int x, int z, float topY) const {
    const auto column = map_->GetCubeArray(x, z);
    const int k = NeighbourIndex(column, topY, map_->maxHeightThatCanWalk);
    return cellCount_ + static_cast<std::uint32_t>(&column[static_cast<std::size_t>(k)] - base_);
}

void AStarNodePool::EndSearch() {
    if (held_ > capacity) Clear();
}

void AStarNodePool::Clear() {
    nodes_.reset();
    links_.reset();
    map_ = nullptr;
    held_ = 0;
    // Matches the zero stamps of rebuilt records; the next search starts at 2.
    generation_ = 0;
}

// With 10 cells along Z and 100 in all, the ground slab of (2, 3) is node 23, and an upper slab at
// position 7 is node 107.
std::uint32_t AStarNodePool::NodeOf(const Brisel::GridCube* cube, int x, int z) const {
    const auto column = map_->GetCubeArray(x, z);
    if (!column.empty() && cube == column.data())
        return static_cast<std::uint32_t>(static_cast<std::size_t>(x) * map_->collider.gridCountZ +
                                          static_cast<std::size_t>(z));
    return cellCount_ + static_cast<std::uint32_t>(cube - base_);
}

// Inverse of NodeOf; x and z matter only for ground nodes.
const Brisel::GridCube* AStarNodePool::CubeOf(std::uint32_t node, int x, int z) const {
    if (node < cellCount_) return map_->GetCubeArray(x, z).data();
    return base_ + (node - cellCount_);
}

}  // namespace AStarPathfinding
