#pragma once
// The search nodes of a path finder: one per static slab, in flat arrays
// that every search reuses. The lowest slab of a cell has the cell's index
// (x · gridCountZ + z), so the search finds a neighbour's ground node by
// arithmetic alone; a slab higher up in its column has cellCount + its
// position in the static map's slab array. A generation stamp tells the
// running search's nodes from stale ones, so a search starts without
// clearing anything and ends without visiting what it touched: a search
// stamps the nodes it takes with its generation and those it has expanded
// with the generation + 1, so one 16-bit compare tells open from closed.
//
// Each node carries a copy of what the search reads of its slab, taken when
// the arrays are built; Clear drops them when the slabs' path-finding fields
// change. The pool keeps at most `capacity` nodes between searches: when a
// map has more slabs, the arrays are freed after every search.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace Brisel {
class GridCube;
class StaticMap;
}  // namespace Brisel

namespace AStarPathfinding {

// One node: the copy of what the search reads of its slab, taken when the
// arrays are built, and its place in the running search, side by side so
// that a neighbour costs the search one cache line (16 bytes, aligned).
// An empty cell's ground node has a NaN top and no usable direction.
struct alignas(16) AStarNodeRecord {
    float topY;                     // The slab's top height.
    std::uint16_t movementPenalty;  // The slab's cost of entering it.
    std::uint8_t terrain;           // The slab's terrain type (0 to 15).
    // Directions the search may step in: a walkable neighbour slab (the one
    // the neighbour query finds from this top) and, for a diagonal, both
    // side cells open seen from both ends.
    std::uint8_t usable;
    std::uint8_t upper;   // Of the usable directions, those whose neighbour is not its cell's ground slab.
    std::uint8_t unused;  // Keeps the layout explicit.
    std::uint16_t generation;  // Stamp of the search that last took it (+ 1 once expanded).
    // While open, the slot in the open set (0 = not in it); once expanded,
    // how the search reached it: parent node << 1 | connection type.
    std::int32_t queueIndex;

    int Terrain() const { return terrain; }
};
static_assert(sizeof(AStarNodeRecord) == 16);

// What a search keeps of a node beside its record: the cell of a node above
// the ground (a ground node's cell is its id), written when it is queued,
// and its cost from the start, written on expansion when the search keeps
// costs (for the debug markers).
struct AStarPathLink {
    std::int64_t gCost;   // Cost from the start.
    std::uint16_t gridX;  // Cell X.
    std::uint16_t gridZ;  // Cell Z.
};

class AStarNodePool {
public:
    explicit AStarNodePool(int capacity_) : capacity(capacity_) {}

    // Starts a search on a map: nodes of earlier searches become stale.
    // created is set when the arrays were (re)built for it.
    void BeginSearch(const Brisel::StaticMap& map, bool& created);
    // Frees the arrays when they hold more nodes than the capacity.
    void EndSearch();

    // The node of a slab standing in cell (x, z).
    std::uint32_t NodeOf(const Brisel::GridCube* cube, int x, int z) const;
    // The slab of a node standing in cell (x, z).
    const Brisel::GridCube* CubeOf(std::uint32_t node, int x, int z) const;
    std::uint32_t CellCount() const { return cellCount_; }
    // The largest entry penalty and the range of slab tops of the map.
    int MaxPenalty() const { return maxPenalty_; }
    float MinTop() const { return minTop_; }
    float MaxTop() const { return maxTop_; }

    AStarNodeRecord& Node(std::uint32_t node) { return nodes_[node]; }
    const AStarNodeRecord& Info(std::uint32_t node) const { return nodes_[node]; }
    // The arrays themselves, for the search's inner loop.
    AStarNodeRecord* Records() { return nodes_.get(); }
    AStarPathLink* Links() { return links_.get(); }
    // Stamp of the nodes the running search took; its expanded ones have
    // Generation() + 1.
    std::uint16_t Generation() const { return generation_; }
    bool IsTaken(std::uint32_t node) const { return StampAge(nodes_[node]) <= 1; }
    bool IsClosed(std::uint32_t node) const { return StampAge(nodes_[node]) == 1; }
    // 0 for a node the running search took, 1 once expanded, else stale.
    std::uint16_t StampAge(const AStarNodeRecord& n) const {
        return static_cast<std::uint16_t>(n.generation - generation_);
    }
    // Takes a node for the running search (not in the open set yet).
    void Take(std::uint32_t node) { Take(nodes_[node]); }
    void Take(AStarNodeRecord& n) {
        if (StampAge(n) <= 1) return;
        n.generation = generation_;
        n.queueIndex = 0;
        ++taken_;
    }
    // Counts nodes the search's inner loop took itself.
    void AddTaken(int count) { taken_ += count; }
    // Open-set slot of a taken node that is not closed.
    std::int32_t& QueueIndex(std::uint32_t node) { return nodes_[node].queueIndex; }
    // Closes a taken node, recording how it was reached.
    static void Close(AStarNodeRecord& n, std::uint16_t generation, std::uint32_t parentLink) {
        n.generation = static_cast<std::uint16_t>(generation + 1);
        n.queueIndex = static_cast<std::int32_t>(parentLink);
    }
    // How a closed node was reached: its parent and the connection type.
    std::uint32_t Parent(std::uint32_t node) const { return ParentLink(node) >> 1; }
    std::uint8_t ConnectionType(std::uint32_t node) const {
        return static_cast<std::uint8_t>(ParentLink(node) & 1u);
    }
    // The cell of a node of the running search (one above the ground has
    // its cell in its link from the moment it is queued).
    void CellOf(std::uint32_t node, int& x, int& z) const {
        if (node < cellCount_) {
            x = static_cast<int>(node / gridCountZ_);
            z = static_cast<int>(node % gridCountZ_);
        } else {
            x = links_[node].gridX;
            z = links_[node].gridZ;
        }
    }
    // The node an upper direction of a slab at topY leads to, in cell (x, z).
    std::uint32_t UpperNeighbour(int x, int z, float topY) const;
    AStarPathLink& Link(std::uint32_t node) { return links_[node]; }
    // Asks the cache for a node and the two that follow it.
    void Prefetch(std::uint32_t node) const { __builtin_prefetch(&nodes_[node]); }

    // Nodes the running (or last) search took.
    int TakenCount() const { return taken_; }
    // Nodes held between searches.
    int IdleCount() const { return held_; }
    // Frees every node.
    void Clear();

    int capacity;       // Most nodes kept between searches.
    int createCnt = 0;  // Nodes this pool has created.

private:
    std::uint32_t ParentLink(std::uint32_t node) const { return static_cast<std::uint32_t>(nodes_[node].queueIndex); }

    struct Free {
        void operator()(void* p) const { std::free(p); }
    };

    std::unique_ptr<AStarNodeRecord[], Free> nodes_;  // By node; upper nodes only where such slabs are.
    std::unique_ptr<AStarPathLink[]> links_;          // By node, written on expansion.
    const Brisel::StaticMap* map_ = nullptr;          // The map the arrays were built for.
    const Brisel::GridCube* base_ = nullptr;          // Its first slab.
    std::uint32_t cellCount_ = 0;                     // Its cells.
    std::uint32_t gridCountZ_ = 1;                    // Its cells along Z.
    std::size_t slabCount_ = 0;                       // Its slabs.
    int maxPenalty_ = 0;                              // Largest movementPenalty of its slabs.
    float minTop_ = 0;                                // Lowest slab top.
    float maxTop_ = 0;                                // Highest slab top.
    std::uint16_t generation_ = 0;                    // Stamp of the running search.
    int taken_ = 0;                                   // Nodes the running search took.
    int held_ = 0;                                    // Nodes in the arrays.
};

}  // namespace AStarPathfinding
