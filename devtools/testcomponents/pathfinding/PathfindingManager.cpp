/*
 * Awake publishes the manager and tries to build its grid scene and finder from the block file;
 * RequestPath later reaches them through the static instance. Errors in either stage are logged
 * and end as a missing finder or a failed result, so callers need to check the result rather than
 * catch exceptions.
 */
#include "devtools/testcomponents/pathfinding/PathfindingManager.h"

#include <array>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "grid/files/ByteReader.h"
#include "grid/files/StaticMapLoader.h"

namespace AStarPathfinding {

namespace {

bool missingLogged = false;  // The no-manager message goes out once per process.

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // Opening at the end makes tellg give the file size, which is checked before the buffer is
    // allocated; the seek below goes back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot open " + path);
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0 || static_cast<std::size_t>(size) > PathfindingManager::kMaxBlockFileBytes)
        throw std::runtime_error("block file too large or unreadable: " + path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw std::runtime_error("cannot read " + path);
    return bytes;
}

}  // namespace

void PathfindingManager::Awake() {
    // Set before the build, so a manager whose file fails still replaces the earlier one, and
    // requests then fail instead of falling back to it.
    instance = this;
    engine::World* world = engine::World::Current();
    const engine::Scene* active = world ? world->activeScene() : nullptr;
    blockPath = engine::Application::streamingAssetsPath + "/blockcfg/" + (active ? active->name() : std::string());
    try {
        Build();
    } catch (const std::exception& e) {
        // With both pointers empty, RequestPath and the gizmo pass see that there is nothing to
        // use.
        pathfinding.reset();
        scene.reset();
        engine::Log::Error(std::string("PathfindingManager: ") + e.what());
    }
}

void PathfindingManager::Build() {
    const std::vector<std::uint8_t> bytes = ReadFile(blockPath);
    Brisel::StaticMapLoader loader(0);
    // No terrain type gets either hit flag in the demo.
    const std::array<int, 16> hitTypes{};
    auto map = loader.LoadNow(Brisel::ByteReader(bytes, blockPath), hitTypes);
    if (!map) throw std::runtime_error("no map in " + blockPath);
    // Read now because the map is moved into the grid scene on the next line.
    const int totalCubeCount = map->totalCubeCount;
    auto gridScene = std::make_unique<Brisel::GridScene>(std::move(map));
    auto finder = std::make_unique<Pathfinding>(Setting.ToSettingArg(), totalCubeCount);
    finder->Initialize(*gridScene);
    // The members are assigned after loading and initialising have succeeded, so an exception
    // above cannot leave a half-built pair in them.
    scene = std::move(gridScene);
    pathfinding = std::move(finder);
}

void PathfindingManager::OnDestroy() {
    // A newer manager may have taken over, and destroying this one must not unregister it.
    if (instance == this) instance = nullptr;
}

void PathfindingManager::OnDrawGizmos() {
    if (displayGridGizmos && pathfinding && scene) pathfinding->DrawGizmos(*scene);
}

PathResult PathfindingManager::RequestPath(const PathRequest& request) {
    PathfindingManager* m = instance;
    if (!m || !m->pathfinding || !m->scene) {
        if (!missingLogged) {
            missingLogged = true;
            engine::Log::Error("PathfindingManager: no path finder in the scene; path requests fail");
        }
        return PathResult();
    }
    try {
        // Edits of Setting in the scene take effect at the next request.
        m->pathfinding->setting = PathfindingSetting::FromArg(m->Setting.ToSettingArg());
        return m->pathfinding->FindPath(*m->scene, request);
    } catch (const std::exception& e) {
        // Unlike the missing-manager message, a failed search is logged each time.
        engine::Log::Error(std::string("PathfindingManager: ") + e.what());
        return PathResult();
    }
}

}  // namespace AStarPathfinding
