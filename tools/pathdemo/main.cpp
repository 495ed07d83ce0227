// pathdemo FILE sx sz gx gz
//
// Loads the block file FILE (zipped, as the world tools write it, or raw)
// as the scene "pathdemo", places a
// PathfindingManager, a target at (gx, gz) and a PathfindingUnit at
// (sx, sz), and ticks the world at 30 frames a second. Prints one line
// "frame x y z" per frame while the unit moves, then "finished FRAME" once
// it has crossed its finish line (exit 0). A failed search, a missing file
// or a walk that does not finish within the frame bound exits 1.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "devtools/testcomponents/pathfinding/BlockFileForm.h"
#include "devtools/testcomponents/pathfinding/PathfindingManager.h"
#include "devtools/testcomponents/pathfinding/PathfindingUnit.h"
#include "devtools/testcomponents/pathfinding/PathDemoSetting.h"
#include "engine/app/Application.h"
#include "engine/cli/CommandLine.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;
using AStarPathfinding::PathfindingManager;
using AStarPathfinding::PathfindingUnit;

namespace {

constexpr int kMaxFrames = 30 * 120;  // Two minutes of demo time.
constexpr float kFrame = 1.0f / 30.0f;

// The manager reads "<streaming assets>/blockcfg/<scene>": a private folder
// holds a copy of the file under that name for the run.
struct StagedFile {
    fs::path root;
    ~StagedFile() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

// The file's bytes, at most as many as the manager reads.
std::vector<std::uint8_t> ReadBlockFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw cli::FileError(path, "cannot be opened");
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > PathfindingManager::kMaxBlockFileBytes)
        throw cli::FileError(path, "is too large for a block file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw cli::FileError(path, "cannot be read");
    return bytes;
}

cli::Program CommandLine() {
    cli::Program p("pathdemo", "FILE sx sz gx gz",
                   "Runs the path-finding demo components headless on the block file FILE,\n"
                   "zipped as the world tools write it or raw: a unit at (sx, sz) walks to a\n"
                   "target at (gx, gz) at 30 frames a second. Prints \"FRAME x y z\" per frame\n"
                   "while the unit moves, then \"finished FRAME\" once it has crossed its finish\n"
                   "line.");
    p.Operands(5, 5);
    p.Example("pathdemo map.block 1.5 1.5 18.5 18.5");
    p.ExitCodes("0 finished, 1 no path, a file that cannot be used or is no block file, or\n"
                "a walk that does not finish within two minutes of frames, 2 bad usage.");
    return p;
}

int Walk(const cli::Args& args) {
    const float sx = static_cast<float>(args.NumberAt(1, "sx"));
    const float sz = static_cast<float>(args.NumberAt(2, "sz"));
    const float gx = static_cast<float>(args.NumberAt(3, "gx"));
    const float gz = static_cast<float>(args.NumberAt(4, "gz"));
    const std::string& file = args.operands()[0];
    cli::RequireFile(file);
    // The manager reads the raw form: a zipped file gives its entry.
    const std::vector<std::uint8_t> raw = AStarPathfinding::RawBlockData(ReadBlockFile(file), file);
    StagedFile staged;
    try {
        staged.root = fs::temp_directory_path() / ("pathdemo." + std::to_string(::getpid()));
        fs::create_directories(staged.root / "blockcfg");
        engine::WriteFileAtomic(staged.root / "blockcfg" / "pathdemo", raw);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot stage the block data: ") + e.what());
    }
    engine::Application::streamingAssetsPath = staged.root.string();

    engine::World world;
    PathfindingUnit* unit = nullptr;
    world.RegisterScene("pathdemo", [&](engine::Scene&) {
        // Settings first, then creation, as a scene would have it.
        auto* holder = world.CreateGameObject("manager");
        holder->SetActive(false);
        auto* manager = holder->AddComponent<PathfindingManager>();
        manager->Setting = AStarPathfinding::DemoSetting();
        holder->SetActive(true);
        if (!manager->scene) return;
        const auto height = [&](float x, float z) {
            return manager->scene->GetUnderfootingY(x, 1000.0f, z, false, std::nullopt);
        };
        auto* target = world.CreateGameObject("target")->transform();
        target->SetPosition({gx, height(gx, gz), gz});
        auto* go = world.CreateGameObject("unit");
        go->transform()->SetPosition({sx, height(sx, sz), sz});
        unit = go->AddComponent<PathfindingUnit>();
        unit->target = target;
    });
    world.LoadScene("pathdemo");
    if (!unit) return 1;

    bool started = false;
    for (int frame = 1; frame <= kMaxFrames; ++frame) {
        world.Tick(kFrame);
        if (unit->following()) {
            started = true;
            const auto p = unit->transform()->position();
            std::printf("%d %.3f %.3f %.3f\n", frame, p.x, p.y, p.z);
        } else if (started) {
            std::printf("finished %d\n", frame);
            return 0;
        } else if (unit->requestCount() > 0 && !unit->path) {
            std::fprintf(stderr, "pathdemo: no path found\n");
            return 1;
        } else if (unit->path && unit->path->lookPoints.empty()) {
            std::printf("finished %d\n", frame);
            return 0;
        }
    }
    std::fprintf(stderr, "pathdemo: the unit did not finish within %d frames\n", kMaxFrames);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    return CommandLine().Run(argc, argv, Walk);
}
