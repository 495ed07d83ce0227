// worldtool bake-static --scene FILE.json [--project DIR] [--dump]
// worldtool bake-dynamic --scene FILE.json [--project DIR]
//
// Builds the described scene and runs a baker on it.
//
// bake-static runs the static bake (sampling, closed-space removal,
// regions) with the scene's GridCreator (or a default one when the scene
// has none) and prints a summary, or with --dump every baked cube. With
// --project it presses the baker's "创建阻挡信息" button instead, which also
// writes the block file DIR/Assets/StreamingAssets/blockcfg/<scene>.
//
// bake-dynamic presses the "create" button of the scene's DynamicCreator,
// which bakes every shape under it and writes the collider archive
// DIR/Assets/StreamingAssets/blockcfg/dynamic.colliders, logging the shapes
// added, changed or removed since the archive it replaces.
//
// The bakers' log lines go to stderr. A failed bake exits with 1.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/dynamic/DynamicCreator.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"
#include "tools/world/static/GridDump.h"

namespace {

int Usage() {
    std::fputs(
        "usage: worldtool bake-static --scene FILE.json [--project DIR] [--dump]\n"
        "       worldtool bake-dynamic --scene FILE.json [--project DIR]\n"
        "  bake-static bakes the static grid of a JSON scene description and prints\n"
        "  its size, or with --dump every cube: x z k top bottom mask terrain region.\n"
        "  With --project it also writes the block file under\n"
        "  DIR/Assets/StreamingAssets/blockcfg/.\n"
        "  bake-dynamic bakes the shapes under the scene's DynamicCreator into\n"
        "  DIR/Assets/StreamingAssets/blockcfg/dynamic.colliders.\n",
        stderr);
    return 2;
}

// Runs one GUI pass with a click on the point; true when no drawer failed.
bool Press(engine::World& world, float x, float y) {
    bool failed = false;
    const std::uint64_t id = engine::Log::AddListener([&](engine::LogType type, std::string_view) {
        if (type == engine::LogType::Exception) failed = true;
    });
    engine::GUI::InjectClick(engine::Vec2(x, y));
    engine::RunGuiPass(world);
    engine::Log::RemoveListener(id);
    return !failed;
}

int BakeStatic(const std::string& sceneFile, bool dump, bool project) {
    const GridEditor::SceneDescription description = GridEditor::LoadSceneDescription(sceneFile);
    engine::World world;
    GridEditor::BuiltScene built = GridEditor::BuildScene(description, world);
    GridEditor::GridCreator* creator =
        built.gridCreators.empty()
            ? world.CreateGameObject("GridCreator")->AddComponent<GridEditor::GridCreator>()
            : built.gridCreators.front();
    world.Tick(0.0f);  // the baker's Start finds the terrain root
    if (project) {
        // Only this baker's panel is drawn, so the click reaches its button 0.
        for (GridEditor::GridCreator* other : built.gridCreators)
            if (other != creator) other->SetEnabled(false);
        if (!Press(world, 100.0f, 30.0f)) return 1;
    } else {
        creator->CreateGrid();
        creator->RemoveClosedSpace();
        creator->MakeRegion();
    }
    if (dump) {
        std::fputs(GridEditor::DumpGrid(*creator).c_str(), stdout);
    } else {
        std::size_t cubes = 0;
        for (const auto& column : creator->CubeArrayMap->columns)
            cubes += column.size();
        std::printf("%s: grid %d x %d, %zu cubes\n", creator->SavePath.c_str(),
                    creator->CreateResult.GridCountX, creator->CreateResult.GridCountZ, cubes);
    }
    return 0;
}

int BakeDynamic(const std::string& sceneFile) {
    const GridEditor::SceneDescription description = GridEditor::LoadSceneDescription(sceneFile);
    engine::World world;
    GridEditor::BuiltScene built = GridEditor::BuildScene(description, world);
    if (built.dynamicCreators.empty()) {
        std::fprintf(stderr, "worldtool: %s has no DynamicCreator\n", sceneFile.c_str());
        return 1;
    }
    // The static bakers' panels would sit under the same click.
    for (GridEditor::GridCreator* g : built.gridCreators)
        g->SetEnabled(false);
    for (std::size_t i = 1; i < built.dynamicCreators.size(); ++i)
        built.dynamicCreators[i]->SetEnabled(false);
    world.Tick(0.0f);
    if (!Press(world, 100.0f, 90.0f)) return 1;
    const auto& map = built.dynamicCreators.front()->colliderMap();
    std::printf("%s: %zu shapes\n", built.dynamicCreators.front()->SavePath.c_str(), map ? map->size() : 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string_view command = argv[1];
    if (command != "bake-static" && command != "bake-dynamic") return Usage();
    std::string scene, project;
    bool dump = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (arg == "--project" && i + 1 < argc) {
            project = argv[++i];
        } else if (arg == "--dump" && command == "bake-static") {
            dump = true;
        } else {
            std::fprintf(stderr, "worldtool: unknown argument '%s'\n", argv[i]);
            return Usage();
        }
    }
    if (scene.empty()) return Usage();
    if (!project.empty()) GridEditor::ProjectFolder::Set(project);
    engine::Log::SetStderr(true);
    try {
        if (command == "bake-dynamic") return BakeDynamic(scene);
        return BakeStatic(scene, dump, !project.empty());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worldtool: %s\n", e.what());
        return 1;
    }
}
