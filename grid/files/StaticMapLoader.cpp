/*
 * Decodes a block file entry column by column into a flat slab list plus column offsets, then
 * moves both into a StaticMap. Begin must come first: it reads the header and clears what an
 * earlier load left. ReadSlice resumes at nextX_ and tells whether it paused, so the task and
 * LoadNow run the same loop and differ only in waiting a frame between slices.
 */
#include "grid/files/StaticMapLoader.h"

#include <algorithm>

namespace Brisel {

StaticMapLoader::StaticMapLoader(int pieceX_) : pieceX(std::max(1, pieceX_)) {}

void StaticMapLoader::Begin(ByteReader& br, std::span<const int> hitTypeArray) {
    // A table shorter than 16 entries leaves the other terrain types at the default; entries past
    // 16 are ignored.
    hitTypes_.fill(StaticMap::HIT_TYPE_DEFAULT);
    std::copy_n(hitTypeArray.begin(), std::min<std::size_t>(hitTypeArray.size(), hitTypes_.size()),
                hitTypes_.begin());
    header_ = BlockFile::ReadHeader(br);
    cubes_.clear();
    offsets_.clear();
    offsets_.reserve(static_cast<std::size_t>(header_.gridCountX) * header_.gridCountZ + 1);
    offsets_.push_back(0);
    maxRegionCubeCount_ = totalCubeCount_ = 0;
    // With pieceX 10, 200 columns give slices of 20, while 30 columns give 3, raised to 5.
    sliceLength_ = std::max(5, header_.gridCountX / pieceX);
    nextX_ = 0;
    staticMap.reset();
}

bool StaticMapLoader::ReadSlice(ByteReader& br) {
    while (nextX_ < header_.gridCountX) {
        const int x = nextX_++;
        for (int z = 0; z < header_.gridCountZ; ++z) {
            const std::uint8_t n = br.ReadByte();
            totalCubeCount_ += n;
            for (std::uint8_t j = 0; j < n; ++j) {
                const BlockFile::SlabRecord r = BlockFile::ReadSlab(br);
                std::uint8_t mask = r.mask;
                const int hit = hitTypes_[GridCube::GetTerrainType(mask)];
                if (hit == StaticMap::HIT_TYPE_IGNORE_HIT)
                    mask = GridCube::AddMask(mask, GridCube::MASK_IGNORE_HIT);
                else if (hit == StaticMap::HIT_TYPE_ALWAYS_HIT_BY_CLICK)
                    mask = GridCube::AddMask(mask, GridCube::MASK_ALWAYS_HIT_BY_CLICK);
                if (r.regionID == 1) ++maxRegionCubeCount_;
                // A stored top of 1250 with thickness 300 gives a slab from 9.5 up to 12.5.
                const float top = static_cast<float>(r.top) / 100.0f;
                const float bottom = top - static_cast<float>(r.thickness) / 100.0f;
                cubes_.emplace_back(mask, r.regionID, top, bottom, x, z, j);
            }
            // Empty columns push an offset too: slab counts 2, 0, 3 give offsets 0, 2, 2, 5.
            offsets_.push_back(static_cast<std::uint32_t>(cubes_.size()));
        }
        // A slice ending on the last column still pauses; the next call skips the loop and builds
        // the map.
        if (x % sliceLength_ == sliceLength_ - 1) return true;
    }
    ColliderShape<GridCube> shape(header_.gridCountX, header_.gridCountZ, header_.step, std::move(cubes_),
                                  std::move(offsets_));
    cubes_ = {};
    offsets_ = {};
    staticMap = std::make_unique<StaticMap>(std::move(shape), header_.maxHeightThatCanWalk,
                                            maxRegionCubeCount_, totalCubeCount_);
    return false;
}

// Reader and table are taken by value so that they live in the coroutine across its pauses.
engine::Task StaticMapLoader::LoadStaticMap(ByteReader br, std::vector<int> hitTypeArray) {
    Begin(br, hitTypeArray);
    while (ReadSlice(br))
        co_await engine::NextFrame{};
}

std::unique_ptr<StaticMap> StaticMapLoader::LoadNow(ByteReader br, std::span<const int> hitTypeArray) {
    Begin(br, hitTypeArray);
    while (ReadSlice(br)) {
    }
    return TakeResult();
}

}  // namespace Brisel
