#pragma once
// The search nodes of a path finder. There is one node per static slab,
// addressed by the slab's position in the static map's slab array, kept in
// chunks that are allocated when a search first reaches their slabs and
// then reused by every later search. A generation stamp tells the running
// search's nodes from stale ones, so a search starts without clearing
// anything and ends without visiting what it touched.
//
// A node carries a copy of what the search reads of its slab, so that the
// inner loop walks small arrays instead of the slabs themselves; the copy is
// taken when the chunk is made, and Clear drops it when the slabs'
// path-finding fields change. Each slab's search state (stamp and open-set
// slot, 8 bytes) sits in one flat array beside the chunks.
//
// The pool keeps at most `capacity` nodes between searches: chunks beyond
// that are freed when a search ends, as a full pool drops what it is given.

#include <cstdint>
#include <memory>
#include <vector>

namespace Brisel {
class GridCube;
}

namespace AStarPathfinding {

// The copy of a slab's fields that the search reads for every neighbour
// (8 bytes).
struct AStarRecord {
    float topY = 0;                          // The slab's top height.
    std::uint8_t neighbourWalkableMask = 0;  // The slab's walkable neighbour directions.
    std::uint8_t terrain = 0;                // The slab's terrain type.
    std::uint16_t movementPenalty = 0;       // The slab's cost of entering it.
};

// A node's place in the running search (8 bytes).
struct AStarState {
    static constexpr std::int32_t CLOSED = -1;

    std::uint32_t generation = 0;  // Search that last took it; stale when not the current one.
    std::int32_t queueIndex = 0;   // Slot in the open set; 0 = not in it; CLOSED = expanded.
};

// How the search reached a node, written when the node is expanded.
struct AStarPathLink {
    std::int64_t gCost = 0;        // Cost from the start.
    std::uint32_t parentLink = 0;  // Parent slab index << 1 | connection type (walk 0, jump 1).
    std::uint16_t gridX = 0;       // Cell X.
    std::uint16_t gridZ = 0;       // Cell Z.

    std::uint32_t Parent() const { return parentLink >> 1; }
    std::uint8_t ConnectionType() const { return static_cast<std::uint8_t>(parentLink & 1u); }
};

class AStarNodePool {
public:
    static constexpr int CHUNK_SHIFT = 10;  // 1024 nodes per chunk.
    static constexpr int CHUNK = 1 << CHUNK_SHIFT;

    explicit AStarNodePool(int capacity_) : capacity(capacity_) {}

    // Starts a search over the slabs [base, base + count): nodes of earlier
    // searches become stale. Chunks are kept while the slabs are the same.
    void BeginSearch(const Brisel::GridCube* base, std::size_t count);
    // Frees chunks beyond the capacity once the search is over.
    void EndSearch();

    // A slab's copied fields. created is set when a chunk was made.
    const AStarRecord& Slab(std::uint32_t slab, bool& created) {
        std::unique_ptr<Chunk>& chunk = chunks_[slab >> CHUNK_SHIFT];
        if (!chunk) {
            NewChunk(slab >> CHUNK_SHIFT);
            created = true;
        }
        return chunk->records[slab & (CHUNK - 1)];
    }
    // A slab's copied fields, its chunk known to exist.
    const AStarRecord& At(std::uint32_t slab) const {
        return chunks_[slab >> CHUNK_SHIFT]->records[slab & (CHUNK - 1)];
    }
    bool IsTaken(std::uint32_t slab) const { return states_[slab].generation == generation_; }
    // Takes a slab's node for the running search (not in the open set yet).
    void Take(std::uint32_t slab) {
        AStarState& state = states_[slab];
        if (state.generation == generation_) return;
        state.generation = generation_;
        state.queueIndex = 0;
        ++taken_;
    }
    // Asks the cache for the nodes of a slab and the two that follow it
    // (a column of cells), when its chunk exists.
    void Prefetch(std::uint32_t slab) const {
        if (const Chunk* chunk = chunks_[slab >> CHUNK_SHIFT].get())
            __builtin_prefetch(&chunk->records[slab & (CHUNK - 1)]);
        __builtin_prefetch(&states_[slab]);
    }
    // Open-set slot of a taken node.
    std::int32_t& QueueIndex(std::uint32_t slab) { return states_[slab].queueIndex; }
    // How an expanded node was reached.
    AStarPathLink& Link(std::uint32_t slab) {
        return chunks_[slab >> CHUNK_SHIFT]->links[slab & (CHUNK - 1)];
    }

    // Nodes the running (or last) search took.
    int TakenCount() const { return taken_; }
    // Nodes held between searches.
    int IdleCount() const { return held_; }
    // Frees every chunk.
    void Clear();

    int capacity;       // Most nodes kept between searches.
    int createCnt = 0;  // Nodes this pool has created.

private:
    struct Chunk {
        AStarRecord records[CHUNK];  // Read for every neighbour.
        AStarPathLink links[CHUNK];  // Written once per expanded node.
    };
    void NewChunk(std::size_t c);
    std::size_t ChunkLength(std::size_t c) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;  // By slab index >> CHUNK_SHIFT; null until used.
    std::vector<AStarState> states_;              // By slab index, side by side for the inner loop.
    const Brisel::GridCube* base_ = nullptr;      // The slabs the nodes stand for.
    std::size_t slabCount_ = 0;                   // Their number.
    std::uint32_t generation_ = 0;                // Stamp of the running search.
    int taken_ = 0;                               // Nodes the running search took.
    int held_ = 0;                                // Nodes in allocated chunks.
};

}  // namespace AStarPathfinding
