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
// bake-randommap presses the "create" button of the scene's
// RandomMapCreator: it bakes every piece under it with its joints and writes
// DIR/Assets/StreamingAssets/blockcfg/randommap.colliders and the joint list
// DIR/../config/randommap/partialjointlist.csv.
//
// map-save parses the map editor hierarchy of the scene (the first object
// with a "PointRoot" or "RegionRoot" child is the editor root, named by the
// map) and writes the map file DIR/../mapconfig/<map>.xml and the unique-point
// list DIR/../config/map/mapuniquepoint.csv, which must already exist.
//
// map-load reads a map file and prints its data, one element a line; a file
// that loads only in part exits with 1.
//
// The bakers' log lines go to stderr. A failed bake exits with 1. --help
// tells the whole usage.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/cli/CommandLine.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/common/ProjectFolder.h"
#include "engine/scene/Transform.h"
#include "tools/world/dynamic/DynamicCreator.h"
#include "tools/world/mapdata/MapFile.h"
#include "tools/world/mapeditor/MapEditor.h"
#include "tools/world/randommap/RandomMapCreator.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"
#include "tools/world/static/GridDump.h"

namespace {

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

int BakeRandomMap(const std::string& sceneFile) {
    const GridEditor::SceneDescription description = GridEditor::LoadSceneDescription(sceneFile);
    engine::World world;
    GridEditor::BuiltScene built = GridEditor::BuildScene(description, world);
    if (built.randomMapCreators.empty()) {
        std::fprintf(stderr, "worldtool: %s has no RandomMapCreator\n", sceneFile.c_str());
        return 1;
    }
    // Other panels would sit under the same click.
    for (GridEditor::GridCreator* g : built.gridCreators)
        g->SetEnabled(false);
    for (GridEditor::DynamicCreator* d : built.dynamicCreators)
        d->SetEnabled(false);
    for (std::size_t i = 1; i < built.randomMapCreators.size(); ++i)
        built.randomMapCreators[i]->SetEnabled(false);
    world.Tick(0.0f);
    if (!Press(world, 100.0f, 90.0f)) return 1;
    const GridEditor::RandomMapCreator& creator = *built.randomMapCreators.front();
    std::size_t joints = 0;
    for (const auto& [name, list] : creator.jointMap())
        joints += list.size();
    std::printf("%s: %zu pieces, %zu joints\n", creator.SavePath.c_str(),
                creator.colliderMap() ? creator.colliderMap()->size() : 0, joints);
    return 0;
}

int MapSave(const std::string& sceneFile) {
    const GridEditor::SceneDescription description = GridEditor::LoadSceneDescription(sceneFile);
    engine::World world;
    GridEditor::BuiltScene built = GridEditor::BuildScene(description, world);
    engine::GameObject* root = nullptr;
    for (engine::GameObject* go : built.objects) {
        if (go->transform()->parent()) continue;
        for (engine::Transform* child : go->transform()->children())
            if (MapEditor::MapEditor::IsPointRoot(child) || MapEditor::MapEditor::IsRegionRoot(child)) root = go;
        if (root) break;
    }
    if (!root) {
        std::fprintf(stderr, "worldtool: %s has no object with a PointRoot or RegionRoot child\n", sceneFile.c_str());
        return 1;
    }
    const MapEditor::MapData map = MapEditor::MapEditor::ParseMap(root);
    MapEditor::MapFile::SaveMapXml(map, true);
    MapEditor::MapFile::SaveMapCsv(map, true);
    return 0;
}

std::string PropertiesLine(const MapEditor::PropertyMap& properties) {
    std::string line;
    for (const auto& [key, value] : properties.entries())
        line += " " + key + "=" + MapEditor::MapFile::Format(value);
    return line;
}

void PrintElem(const MapEditor::MapElem& elem, int depth) {
    std::printf("%*s%s%s\n", depth * 2, "", elem.name.c_str(), PropertiesLine(elem.properties).c_str());
    for (const MapEditor::MapElem& child : elem.children)
        PrintElem(child, depth + 1);
}

int MapLoad(const std::string& file) {
    bool complete = false;
    const std::optional<MapEditor::MapData> map = MapEditor::MapFile::LoadMapXml(file, &complete);
    if (!map) return 1;
    std::printf("MapInfo%s\n", PropertiesLine(map->properties).c_str());
    for (const auto* list : {&map->points, &map->regions, &map->paths})
        for (const MapEditor::MapElem& e : *list)
            PrintElem(e, 1);
    if (!complete) {
        std::fprintf(stderr, "worldtool: %s loaded only in part\n", file.c_str());
        return 1;
    }
    return 0;
}

cli::Program CommandLine() {
    cli::Program p("worldtool", "", "Builds a scene from a JSON scene description and runs a world tool on it.");
    p.AddCommand("bake-static", "",
                 "bakes the static grid of the scene (sampling, closed-space removal,\n"
                 "regions) with its GridCreator (a default one when it has none) and\n"
                 "prints its size, or with --dump every cube: x z k top bottom mask\n"
                 "terrain region; with --project it presses the baker's bake button,\n"
                 "which also writes the block file under DIR/Assets/StreamingAssets/blockcfg/")
        .Required("--scene", "FILE.json", "the scene description")
        .Option("--project", "DIR", "the project folder to write into", "none: nothing is written")
        .Switch("--dump", "print every baked cube instead of the size")
        .Example("worldtool bake-static --scene town.json --dump");
    p.AddCommand("bake-dynamic", "",
                 "bakes the shapes under the scene's DynamicCreator into\n"
                 "DIR/Assets/StreamingAssets/blockcfg/dynamic.colliders, logging each\n"
                 "shape added, changed or removed since the archive it replaces")
        .Required("--scene", "FILE.json", "the scene description")
        .Option("--project", "DIR", "the project folder", "the current folder");
    p.AddCommand("bake-randommap", "",
                 "bakes the pieces under the scene's RandomMapCreator with their joints\n"
                 "into DIR/Assets/StreamingAssets/blockcfg/randommap.colliders and\n"
                 "DIR/../config/randommap/partialjointlist.csv")
        .Required("--scene", "FILE.json", "the scene description")
        .Option("--project", "DIR", "the project folder", "the current folder");
    p.AddCommand("map-save", "",
                 "writes the scene's map editor hierarchy (the first object with a\n"
                 "PointRoot or RegionRoot child, named by the map) as\n"
                 "DIR/../mapconfig/<map>.xml and merges its points into\n"
                 "DIR/../config/map/mapuniquepoint.csv, which must already exist")
        .Required("--scene", "MAP.json", "the scene description")
        .Option("--project", "DIR", "the project folder", "the current folder")
        .Example("worldtool map-save --scene m1.json --project proj");
    p.AddCommand("map-load", "FILE.xml", "prints a map file's data, one element a line")
        .Operands(1, 1);
    p.Describe("The scene description's format is in tools/world/scene/SceneDescription.h.\n"
               "The bakers' log lines go to stderr.");
    p.ExitCodes("0 done, 1 a failed bake, a file that cannot be used or a map file\nthat loads only in part, 2 bad usage.");
    return p;
}

int Run(const cli::Args& args) {
    const std::string& command = args.command();
    engine::Log::SetStderr(true);
    if (command == "map-load") {
        cli::RequireFile(args.operands()[0]);
        return MapLoad(args.operands()[0]);
    }
    const std::string scene = *args.Value("--scene");
    cli::RequireFile(scene);
    if (const std::optional<std::string> project = args.Value("--project")) GridEditor::ProjectFolder::Set(*project);
    if (command == "bake-dynamic") return BakeDynamic(scene);
    if (command == "map-save") return MapSave(scene);
    if (command == "bake-randommap") return BakeRandomMap(scene);
    return BakeStatic(scene, args.Has("--dump"), args.Has("--project"));
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Run);
}
