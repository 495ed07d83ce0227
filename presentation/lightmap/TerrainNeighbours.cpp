/*
 * Places the active terrains on an integer grid measured from the first one, then tells each
 * terrain which four others touch it. Start works in two passes over shared state: the first fills
 * _terrainDict and a local list of accepted keys, the second looks up neighbours in the finished
 * dictionary. Both passes rely on the first terrain's size, so the pieces are expected to be
 * equally large.
 */
#include "presentation/lightmap/TerrainNeighbours.h"

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace MultiTerrain {

// Order matters: {1, 0} gives (17 * 23 + 1) * 23 + 0 = 9016, while {0, 1} gives 8994. Unsigned
// arithmetic keeps overflow well defined.
int IntArrayComparer::GetHashCode(const std::vector<int>& obj) const {
    std::uint32_t hash = 17;
    for (int e : obj)
        hash = hash * 23u + static_cast<std::uint32_t>(e);
    return static_cast<int>(hash);
}

void TerrainNeighbours::Start() {
    _terrains.clear();
    _terrainDict.clear();
    for (engine::Terrain* t : engine::Terrain::activeTerrains())
        _terrains.emplace_back(t);
    if (_terrains.empty()) return;
    const engine::Vec3 first = _terrains.front()->transform()->position();
    // The world z is stored in the y of this 2D vector, hence firstPosition.y in the z calculation
    // below.
    firstPosition = engine::Vec2(first.x, first.z);
    const int w = static_cast<int>(_terrains.front()->size.x);
    const int h = static_cast<int>(_terrains.front()->size.z);
    if (w < 1 || h < 1) {
        engine::Log::Error("TerrainNeighbours: terrain size " + std::to_string(w) + " x " + std::to_string(h) +
                           " is below 1; terrains are not stitched");
        return;
    }
    std::vector<std::pair<std::vector<int>, engine::Terrain*>> keyed;
    for (const auto& t : _terrains) {
        const engine::Vec3 p = t->transform()->position();
        // Nearest integer with halves to the even one (the default rounding mode).
        const int i = static_cast<int>(std::nearbyint((p.x - firstPosition.x) / static_cast<float>(w)));
        const int j = static_cast<int>(std::nearbyint((p.z - firstPosition.y) / static_cast<float>(h)));
        std::vector<int> key{i, j};
        // emplace leaves an existing entry alone, so the first terrain keeps the cell; a duplicate
        // stays in _terrains but gets no neighbours.
        if (!_terrainDict.emplace(key, t).second) {
            engine::Log::Warning("TerrainNeighbours: two terrains at grid key {" + std::to_string(i) + ", " +
                                 std::to_string(j) + "}; the later one is not stitched");
            continue;
        }
        keyed.emplace_back(std::move(key), t.Get());
    }
    auto at = [&](int i, int j) -> engine::Terrain* {
        auto it = _terrainDict.find({i, j});
        return it == _terrainDict.end() ? nullptr : it->second.Get();
    };
    // Linking waits until every key is stored, otherwise early terrains would miss later ones.
    // Empty cells pass null.
    for (const auto& [key, t] : keyed) {
        const int i = key[0], j = key[1];
        t->SetNeighbors(at(i - 1, j), at(i, j + 1), at(i + 1, j), at(i, j - 1));
        t->Flush();
    }
}

}  // namespace MultiTerrain
