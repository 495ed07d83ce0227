#pragma once
// Small hand-described maps turned into real block files and collider
// archives with the grid's own writers, then read back through the loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/files/BlockFile.h"
#include "grid/files/ColliderFile.h"
#include "grid/files/GridLoader.h"
#include "grid/model/GridScene.h"
#include "engine/io/ZipArchive.h"

namespace gridtest {

using Brisel::BlockFile::Slab;

// Terrain type in the high nibble plus flag bits.
inline std::uint8_t Mask(int terrain, std::uint8_t flags = 0) {
    return static_cast<std::uint8_t>((terrain << 4) | flags);
}

inline std::vector<std::uint8_t> BlockZip(const Brisel::BlockFile::Map& map,
                                          const std::string& entry = "scene1", bool deflate = true) {
    return engine::Zip::Write({{entry, Brisel::BlockFile::Write(map), deflate}});
}

inline std::unique_ptr<Brisel::StaticMap> LoadMap(const Brisel::BlockFile::Map& map,
                                                  std::vector<int> hit = {}) {
    return Brisel::GridLoader::ReadBlockFile(BlockZip(map), "blockcfg/scene1", hit);
}

inline std::unique_ptr<Brisel::GridScene> MakeScene(const Brisel::BlockFile::Map& map,
                                                    std::vector<int> hit = {}) {
    return std::make_unique<Brisel::GridScene>(LoadMap(map, std::move(hit)));
}

// Pool counts must come back to where they were after every query.
struct PoolCounts {
    int idleCubes = Brisel::CubeArray::cubePool().IdleCount();
    int idleArrays = Brisel::CubeArray::cubeArrayPool().IdleCount();
    int createdCubes = Brisel::CubeArray::cubePool().createCnt;
    int createdArrays = Brisel::CubeArray::cubeArrayPool().createCnt;
    // Objects handed out and not given back since the snapshot.
    int OutstandingCubes() const {
        return (Brisel::CubeArray::cubePool().createCnt - createdCubes) -
               (Brisel::CubeArray::cubePool().IdleCount() - idleCubes);
    }
    int OutstandingArrays() const {
        return (Brisel::CubeArray::cubeArrayPool().createCnt - createdArrays) -
               (Brisel::CubeArray::cubeArrayPool().IdleCount() - idleArrays);
    }
};

// Clears the loader's shape maps around a test.
struct ColliderMapsReset {
    ColliderMapsReset() { Reset(); }
    ~ColliderMapsReset() { Reset(); }
    static void Reset() {
        Brisel::GridLoader::colliderMap.reset();
        Brisel::GridLoader::privateColliderMap.reset();
    }
};

}  // namespace gridtest
