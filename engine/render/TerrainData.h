#pragma once
// The data asset of a terrain: here only its texture layers, in paint order.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"

namespace engine {

class TerrainLayer : public Asset {
public:
    explicit TerrainLayer(std::string name = {}) : Asset(std::move(name)) {}

    std::shared_ptr<Texture2D> diffuseTexture;  // The layer's colour texture, or none.
};

class TerrainData : public Asset {
public:
    explicit TerrainData(std::string name = {}) : Asset(std::move(name)) {}

    std::vector<std::shared_ptr<TerrainLayer>> terrainLayers;  // Texture layers, in paint order.
};

}  // namespace engine
