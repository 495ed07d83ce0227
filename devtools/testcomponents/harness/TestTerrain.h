#pragma once
// Logs the texture layers of a terrain when it starts.

#include <string>

#include "engine/render/SceneParts.h"
#include "engine/scene/GameBehaviour.h"

class TestTerrain : public engine::GameBehaviour {
public:
    engine::Terrain* terrain = nullptr;  // Terrain whose layers are logged; set in the scene.

    void Start() override;

    // "width = W, height = H, format = F, name = N, level = L, mode = M".
    static std::string LayerLine(const engine::Texture2D& texture);
};
