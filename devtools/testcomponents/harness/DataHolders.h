#pragma once
// Data-only components of the terrain and mesh test scenes: the scene sets
// their fields; no code reads them and their methods do nothing.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

class TerrainRender : public engine::GameBehaviour {};

class TerrainBrushScript : public engine::GameBehaviour {
public:
    engine::Vec3 Position{0.0f};          // Kept for the scene.
    engine::Vec3 PositionInEditor{0.0f};  // Kept for the scene.
};

class MeshItems : public engine::GameBehaviour {
public:
    std::vector<engine::GameObject*> trans;  // Kept for the scene.
};
