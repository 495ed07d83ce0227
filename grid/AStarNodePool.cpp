#include "grid/AStarNodePool.h"

#include <algorithm>

#include "grid/GridCube.h"

namespace AStarPathfinding {

void AStarNodePool::BeginSearch(const Brisel::GridCube* base, std::size_t count) {
    if (base != base_ || count != slabCount_) {
        Clear();
        base_ = base;
        slabCount_ = count;
        chunks_.resize((count + CHUNK - 1) >> CHUNK_SHIFT);
    }
    taken_ = 0;
    if (states_.size() != count) states_.assign(count, AStarState{});
    if (++generation_ == 0) {
        // The stamp wrapped: old stamps could now match, so wipe them.
        std::fill(states_.begin(), states_.end(), AStarState{});
        generation_ = 1;
    }
}

void AStarNodePool::EndSearch() {
    for (std::size_t c = chunks_.size(); c-- > 0 && held_ > capacity;)
        if (chunks_[c]) {
            held_ -= static_cast<int>(ChunkLength(c));
            chunks_[c].reset();
        }
}

void AStarNodePool::Clear() {
    for (auto& chunk : chunks_)
        chunk.reset();
    held_ = 0;
    states_ = {};
}

void AStarNodePool::NewChunk(std::size_t c) {
    auto chunk = std::make_unique<Chunk>();
    const std::size_t first = c << CHUNK_SHIFT, n = ChunkLength(c);
    for (std::size_t i = 0; i < n; ++i) {
        const Brisel::GridCube& cube = base_[first + i];
        AStarRecord& r = chunk->records[i];
        r.topY = cube.topY;
        r.neighbourWalkableMask = cube.neighbourWalkableMask;
        r.terrain = cube.GetTerrainType();
        r.movementPenalty = cube.movementPenalty;
    }
    chunks_[c] = std::move(chunk);
    held_ += static_cast<int>(n);
    createCnt += static_cast<int>(n);
}

std::size_t AStarNodePool::ChunkLength(std::size_t c) const {
    return std::min<std::size_t>(CHUNK, slabCount_ - (c << CHUNK_SHIFT));
}

}  // namespace AStarPathfinding
