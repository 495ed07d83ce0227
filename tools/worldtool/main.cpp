// worldtool bake-static --scene FILE.json [--dump]
//
// Builds the described scene, runs the static bake on it (sampling, closed-
// space removal, regions) with the scene's GridCreator (or a default one
// when the scene has none) and prints a summary, or with --dump every baked
// cube. The bake's progress lines go to stderr.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"
#include "tools/world/static/GridDump.h"

namespace {

int Usage() {
    std::fputs(
        "usage: worldtool bake-static --scene FILE.json [--dump]\n"
        "  Bakes the static grid of a JSON scene description and prints its size,\n"
        "  or with --dump every cube: x z k top bottom mask terrain region.\n",
        stderr);
    return 2;
}

int BakeStatic(const std::string& sceneFile, bool dump) {
    const GridEditor::SceneDescription description = GridEditor::LoadSceneDescription(sceneFile);
    engine::World world;
    GridEditor::BuiltScene built = GridEditor::BuildScene(description, world);
    GridEditor::GridCreator* creator =
        built.gridCreators.empty()
            ? world.CreateGameObject("GridCreator")->AddComponent<GridEditor::GridCreator>()
            : built.gridCreators.front();
    world.Tick(0.0f);  // the baker's Start finds the terrain root
    creator->CreateGrid();
    creator->RemoveClosedSpace();
    creator->MakeRegion();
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != "bake-static") return Usage();
    std::string scene;
    bool dump = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (arg == "--dump") {
            dump = true;
        } else {
            std::fprintf(stderr, "worldtool: unknown argument '%s'\n", argv[i]);
            return Usage();
        }
    }
    if (scene.empty()) return Usage();
    try {
        return BakeStatic(scene, dump);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worldtool: %s\n", e.what());
        return 1;
    }
}
