// pathdemo FILE sx sz gx gz
//
// Loads the uncompressed block file FILE as the scene "pathdemo", places a
// PathfindingManager, a target at (gx, gz) and a PathfindingUnit at
// (sx, sz), and ticks the world at 30 frames a second. Prints one line
// "frame x y z" per frame while the unit moves, then "finished FRAME" once
// it has crossed its finish line (exit 0). A failed search, a missing file
// or a walk that does not finish within the frame bound exits 1.

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "devtools/testcomponents/pathfinding/PathfindingManager.h"
#include "devtools/testcomponents/pathfinding/PathfindingUnit.h"
#include "devtools/testcomponents/pathfinding/PathDemoSetting.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/NumberText.h"

namespace fs = std::filesystem;
using AStarPathfinding::PathfindingManager;
using AStarPathfinding::PathfindingUnit;

namespace {

constexpr int kMaxFrames = 30 * 120;  // Two minutes of demo time.
constexpr float kFrame = 1.0f / 30.0f;

bool ParseFloat(const char* s, float& out) {
    const std::string text(s);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// The manager reads "<streaming assets>/blockcfg/<scene>": a private folder
// holds a copy of the file under that name for the run.
struct StagedFile {
    fs::path root;
    ~StagedFile() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: pathdemo FILE sx sz gx gz\n");
        return 2;
    }
    float sx = 0, sz = 0, gx = 0, gz = 0;
    if (!ParseFloat(argv[2], sx) || !ParseFloat(argv[3], sz) || !ParseFloat(argv[4], gx) || !ParseFloat(argv[5], gz)) {
        std::fprintf(stderr, "pathdemo: coordinates must be finite numbers\n");
        return 2;
    }
    std::error_code ec;
    StagedFile staged;
    staged.root = fs::temp_directory_path(ec) / ("pathdemo." + std::to_string(::getpid()));
    fs::create_directories(staged.root / "blockcfg", ec);
    if (ec || !fs::copy_file(argv[1], staged.root / "blockcfg" / "pathdemo", fs::copy_options::overwrite_existing, ec)) {
        std::fprintf(stderr, "pathdemo: cannot read %s: %s\n", argv[1], ec.message().c_str());
        return 1;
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
            std::printf("%d %s %s %s\n", frame, engine::FixedText(p.x, 3).c_str(), engine::FixedText(p.y, 3).c_str(),
                        engine::FixedText(p.z, 3).c_str());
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
