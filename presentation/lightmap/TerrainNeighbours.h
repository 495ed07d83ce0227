#pragma once
// Links neighbouring terrain pieces laid out on a regular grid, keyed by
// their grid coordinates, so their edges meet without seams.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/SceneParts.h"
#include "engine/scene/GameBehaviour.h"

namespace MultiTerrain {

// Equality and hash of integer arrays, for use as map keys.
class IntArrayComparer {
public:
    bool Equals(const std::vector<int>& x, const std::vector<int>& y) const { return x == y; }
    // 17, then hash * 23 + e for each element, in wrapping 32-bit arithmetic.
    int GetHashCode(const std::vector<int>& obj) const;

    bool operator()(const std::vector<int>& x, const std::vector<int>& y) const { return Equals(x, y); }
    std::size_t operator()(const std::vector<int>& obj) const {
        return static_cast<std::uint32_t>(GetHashCode(obj));
    }
};

class TerrainNeighbours : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::Terrain>> _terrains;  // The active terrains.
    std::unordered_map<std::vector<int>, engine::Ref<engine::Terrain>, IntArrayComparer, IntArrayComparer>
        _terrainDict;                // Terrain by grid key {i, j}.
    engine::Vec2 firstPosition{0.0f};  // x and z of the first terrain.

    void Start() override;
};

}  // namespace MultiTerrain
