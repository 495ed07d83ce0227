#pragma once
// Scenes for the baker tests: a JSON description built into a fresh world,
// its first frame run (so the baker's Start has found the terrain), and
// readers for the baked columns.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"

namespace worldtest {

using Cube = GridEditor::GridCreator::GridCube;

struct BakeScene {
    engine::World world;                         // Owns the scene.
    GridEditor::BuiltScene built;                // Its objects and bakers.
    GridEditor::GridCreator* creator = nullptr;  // The first baker.

    explicit BakeScene(std::string_view json) {
        built = GridEditor::BuildScene(GridEditor::ParseSceneDescription(json, "test.json"), world);
        if (!built.gridCreators.empty()) creator = built.gridCreators.front();
        world.Tick(0.02f);
    }

    engine::GameObject* Object(std::string_view name) const {
        for (engine::GameObject* go : built.objects)
            if (go->name() == name) return go;
        return nullptr;
    }

    const std::vector<Cube>& Column(int x, int z) const { return creator->CubeArrayMap->at(x, z); }
};

// A cube as (top, bottom, mask) in hundredths, for compact expectations.
struct C {
    int top, bottom, mask;
    friend bool operator==(const C&, const C&) = default;
    friend std::ostream& operator<<(std::ostream& os, const C& c) {
        return os << "{" << c.top << ", " << c.bottom << ", mask " << c.mask << "}";
    }
};

inline std::vector<C> Cubes(const std::vector<Cube>& column) {
    std::vector<C> out;
    for (const Cube& c : column)
        out.push_back({c._ushortTopY, c._ushortBottomY, c.Mask});
    return out;
}

// Mask values: the mainland flag and the terrain type in the high nibble.
constexpr int kMainland = Cube::MASK_MAINLAND;
constexpr int Terrain(int t) {
    return t << 4;
}

// A baker with no scene, holding a grid set by hand; it saves as
// "blockcfg/<saveName>".
struct HandGrid {
    engine::World world;
    GridEditor::GridCreator* creator = world.CreateGameObject("baker")->AddComponent<GridEditor::GridCreator>();

    HandGrid(int x, int z, const std::string& saveName) {
        creator->CubeArrayMap = std::make_unique<GridEditor::GridCreator::Grid>(x, z);
        creator->CreateResult.GridCountX = static_cast<std::uint16_t>(x);
        creator->CreateResult.GridCountZ = static_cast<std::uint16_t>(z);
        creator->SavePath = "Assets/StreamingAssets/blockcfg/" + saveName;
    }
    std::vector<Cube>& Column(int x, int z) { return creator->CubeArrayMap->at(x, z); }
};

}  // namespace worldtest
