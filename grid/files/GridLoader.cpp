/*
 * Turns zipped block files and collider archives into static maps and dynamic shapes, and
 * assembles them into the live grid world. A full load is a coroutine that takes the private
 * shapes first, then the block file, then builds the world into gridApi, then reads the shared
 * shapes and calls back last. The functions that parse bytes and build maps run without waiting;
 * the coroutines around them do the fetching and the frame waits. State lives in the static
 * pointers gridApi, colliderMap and privateColliderMap, which loads replace and unloads clear, so
 * the order of these calls matters.
 */
#include "grid/files/GridLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/net/UrlFetch.h"
#include "grid/files/ColliderFile.h"
#include "grid/GridApi.h"
#include "grid/debug/GridArrangeDebug.h"
#include "grid/debug/GridDebug.h"
#include "grid/move/GridRaycast.h"
#include "grid/model/GridScene.h"
#include "grid/files/StaticMapLoader.h"

namespace Brisel {

std::shared_ptr<const DynamicCollider> GridLoader::GetDynamicCollider(std::string_view name) {
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string.
    if (privateColliderMap)
        if (auto it = privateColliderMap->find(name); it != privateColliderMap->end()) return it->second;
    if (colliderMap)
        if (auto it = colliderMap->find(name); it != colliderMap->end()) return it->second;
    return nullptr;
}

std::size_t GridLoader::MaxInflatedSize() {
    const auto fallback = static_cast<std::int64_t>(engine::Zip::MaxInflatedSize());
    const std::int64_t v = engine::GetSetting<"grid.maxInflatedSize">(fallback);
    // A negative setting becomes a cap of 0; cast directly, -1 would turn into the largest size_t
    // and lift the cap altogether.
    return v < 0 ? 0 : static_cast<std::size_t>(v);
}

// The zip layer's failures reach the grid's callers as its own load error,
// with the same message.
std::vector<std::uint8_t> GridLoader::unZipBytes(std::span<const std::uint8_t> zipData,
                                                 std::string_view fileName) {
    // Both separators count, so "maps/town.bytes" and "maps\town.bytes" each look for the entry
    // "town.bytes". A name without a separator is used whole. The full fileName is still passed
    // along beside the entry name.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view entry = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    try {
        return engine::Zip::ReadEntry(zipData, entry, fileName, MaxInflatedSize());
    } catch (const engine::Zip::Error& e) {
        throw GridLoadError(e.what());
    }
}

void GridLoader::ForeachZipEntry(
    std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
    const std::function<void(const std::string&, engine::Zip::EntryReader&)>& onZipEntry) {
    // The try covers the callback as well: a Zip::Error it lets out is translated too, while a
    // GridLoadError raised by the callback is not caught here.
    try {
        engine::Zip::ForEachEntry(zipBytes, archiveName, onZipEntry, MaxInflatedSize());
    } catch (const engine::Zip::Error& e) {
        throw GridLoadError(e.what());
    }
}

float GridLoader::ReadShortFromFloat(ByteReader& br) {
    return ColliderFile::ReadShortFromFloat(br);
}

std::shared_ptr<DynamicCollider> GridLoader::readDynamicCollider(ByteReader& br, const std::string& name) {
    const ColliderFile::Header h = ColliderFile::ReadHeader(br);
    std::vector<DynamicCube> cubes;
    std::vector<std::uint32_t> offsets;
    // One offset more than there are columns, so column i owns cubes offsets[i] up to but not
    // including offsets[i + 1]. Slab counts 2, 0, 1 give offsets 0, 2, 2, 3. ReadHeader has
    // already checked the column count against the bytes left, which keeps this reservation in
    // proportion to the entry.
    offsets.reserve(static_cast<std::size_t>(h.countX) * h.countZ + 1);
    offsets.push_back(0);
    for (int x = 0; x < h.countX; ++x)
        for (int z = 0; z < h.countZ; ++z) {
            const std::uint8_t n = br.ReadByte();
            for (std::uint8_t j = 0; j < n; ++j) {
                // Top and bottom are read in separate statements because the order matters: as two
                // arguments of one call, the reads could run in either order and swap the heights.
                const float top = ReadShortFromFloat(br);
                const float bottom = ReadShortFromFloat(br);
                cubes.emplace_back(top, bottom);
            }
            offsets.push_back(static_cast<std::uint32_t>(cubes.size()));
        }
    ColliderShape<DynamicCube> shape(h.countX, h.countZ, h.step, std::move(cubes), std::move(offsets));
    // The header stores minus the starting cell index, so the sign is turned back here and the
    // index scaled to a length: an offset index of -3 with a step of 0.5 gives 1.5. The height is
    // already a length and is taken as it is.
    const engine::Vec3 anchor(-static_cast<float>(h.originOffsetIndexX) * h.step, h.originOffsetY,
                              -static_cast<float>(h.originOffsetIndexZ) * h.step);
    return std::make_shared<DynamicCollider>(name, anchor, std::move(shape));
}

std::unique_ptr<StaticMap> GridLoader::ReadBlockFile(std::span<const std::uint8_t> zipData,
                                                     std::string_view fileName,
                                                     std::span<const int> hitTypeArray) {
    // ByteReader only views its bytes, so the inflated entry is kept in a local that lives until
    // LoadNow returns.
    const std::vector<std::uint8_t> entry = unZipBytes(zipData, fileName);
    StaticMapLoader loader(5);
    return loader.LoadNow(ByteReader(entry, std::string(fileName)), hitTypeArray);
}

std::unique_ptr<StaticMap> GridLoader::ReadBlockFile(const std::filesystem::path& path,
                                                     std::span<const int> hitTypeArray) {
    // Binary mode matters on Windows, where text mode would translate line endings and damage the
    // zip data.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GridLoadError(fmt::format("{}: cannot open the file", path.string()));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return ReadBlockFile(bytes, path.string(), hitTypeArray);
}

void GridLoader::ApplySharedColliderArchive(std::span<const std::uint8_t> zipBytes,
                                            std::string_view archiveName) {
    auto map = std::make_shared<ColliderMap>();
    ForeachZipEntry(zipBytes, archiveName, [&](const std::string& name, engine::Zip::EntryReader& entry) {
        // emplace would silently keep the first of two equal names, so the duplicate is caught
        // here, before its bytes are inflated.
        if (map->count(name))
            throw GridLoadError(fmt::format("{}: two entries named [{}]", archiveName, name));
        const std::vector<std::uint8_t> bytes = entry.ReadAll();
        ByteReader br(bytes, fmt::format("{}/{}", archiveName, name));
        map->emplace(name, readDynamicCollider(br, name));
    });
    // Replaced only after each entry has been parsed. Whoever still holds the old map or one of
    // its shapes keeps it alive through its own shared_ptr.
    colliderMap = std::move(map);
}

void GridLoader::LogColliderFetchError(std::string_view archiveName, std::string_view errorText) {
    Utils::GameLogger::LogError(fmt::format("Load File [{}] Error. {}", archiveName, errorText));
}

std::vector<std::string> GridLoader::BeginPrivateLoad(const PrivateColliderSetting& setting) {
    auto next = std::make_shared<ColliderMap>();
    std::vector<std::string> toLoad;
    // With A held and A, B, B required, the new map holds A and the returned list is just B. A
    // required name that is repeated is neither carried nor listed twice.
    for (const std::string& name : setting.requiredColliderNames) {
        if (privateColliderMap)
            if (auto it = privateColliderMap->find(name); it != privateColliderMap->end()) {
                next->emplace(name, it->second);
                continue;
            }
        if (std::find(toLoad.begin(), toLoad.end(), name) == toLoad.end()) toLoad.push_back(name);
    }
    // The new map is in place before any archive is fetched. Until the second half has run, or for
    // good if the fetch fails, the private map offers only the carried shapes, and lookups of
    // other names fall through to the shared map.
    privateColliderMap = std::move(next);
    return toLoad;
}

void GridLoader::ApplyPrivateColliderArchive(std::span<const std::uint8_t> zipBytes,
                                             std::string_view archiveName,
                                             const std::vector<std::string>& toLoad) {
    // The private map can be dropped while the caller waits for its fetch, for instance by
    // UnloadGrid, so it may be null again by now.
    if (!privateColliderMap) privateColliderMap = std::make_shared<ColliderMap>();
    ForeachZipEntry(zipBytes, archiveName, [&](const std::string& name, engine::Zip::EntryReader& entry) {
        // The second test also covers names added earlier in this same pass: a repeated entry is
        // skipped here, where the shared archive raises an error.
        if (std::find(toLoad.begin(), toLoad.end(), name) == toLoad.end() || privateColliderMap->count(name))
            return;
        const std::vector<std::uint8_t> bytes = entry.ReadAll();
        ByteReader br(bytes, fmt::format("{}/{}", archiveName, name));
        // Shapes go straight into the live map, so those read before a damaged entry stay there
        // when the error ends the load.
        privateColliderMap->emplace(name, readDynamicCollider(br, name));
    });
}

namespace {

// Waits for a fetch of the archive; true with the bytes in `fetch` on success,
// false (logged) on a fetch error.
struct ArchiveFetch {
    engine::UrlFetchHandle fetch;
    explicit ArchiveFetch(const std::string& name)
        : fetch(engine::UrlFetch::Get(GridLoader::ResolvePath(name))) {}
    engine::Until Done() const {
        // The predicate holds its own copy of the handle, so it does not depend on this object
        // staying alive during the wait.
        auto f = fetch;
        return engine::Until{[f] { return f->isDone(); }};
    }
    bool Ok(const std::string& name) const {
        if (fetch->error().empty()) return true;
        GridLoader::LogColliderFetchError(name, fetch->error());
        return false;
    }
};

// Set by a shape load that ran to its end. An error raised inside a load
// ends it (the engine logs it), but the task awaiting it is resumed all the
// same; this tells the two apart, so that the awaiting task stops too.
using Finished = std::shared_ptr<bool>;

void MarkFinished(const Finished& finished) {
    if (finished) *finished = true;
}

engine::Task SharedLoad(std::string name, Finished finished) {
    if (GridLoader::colliderMap) co_await engine::NextFrame{};
    ArchiveFetch archive(name);
    co_await archive.Done();
    // A failed fetch is only logged and the load still counts as finished. An error raised while
    // applying the archive leaves the coroutine before MarkFinished, so the flag stays false.
    if (archive.Ok(name)) GridLoader::ApplySharedColliderArchive(archive.fetch->bytes(), name);
    MarkFinished(finished);
}

engine::Task PrivateLoad(PrivateColliderSetting setting, Finished finished) {
    // With nothing required, the held shapes go at once and the task carries on: BeginPrivateLoad
    // then installs an empty map and returns no names, so no archive is fetched.
    if (setting.requiredColliderNames.empty()) {
        GridLoader::privateColliderMap.reset();
        co_await engine::NextFrame{};
    }
    const std::vector<std::string> toLoad = GridLoader::BeginPrivateLoad(setting);
    if (!toLoad.empty()) {
        ArchiveFetch archive(setting.colliderFileName);
        co_await archive.Done();
        if (archive.Ok(setting.colliderFileName))
            GridLoader::ApplyPrivateColliderArchive(archive.fetch->bytes(), setting.colliderFileName, toLoad);
    }
    co_await engine::NextFrame{};
    MarkFinished(finished);
}

engine::Task PrivateLoadThenCall(PrivateColliderSetting setting, std::function<void()> done) {
    const auto finished = std::make_shared<bool>(false);
    co_await PrivateLoad(std::move(setting), finished);
    if (*finished && done) done();
}

}  // namespace

engine::Task GridLoader::LoadDynamicColliderIf(std::string dynamicColliderFileName) {
    // No task looks at the outcome here, so there is no flag to set; MarkFinished accepts the
    // null.
    return SharedLoad(std::move(dynamicColliderFileName), nullptr);
}

engine::Task GridLoader::LoadPrivateColliderIf(PrivateColliderSetting setting) {
    return PrivateLoad(std::move(setting), nullptr);
}

engine::TaskHandle GridLoader::LoadPrivateCollider(engine::GameBehaviour* behaviour,
                                                   PrivateColliderSetting setting,
                                                   std::function<void()> done) {
    if (!behaviour) return {};
    return behaviour->StartCoroutine(PrivateLoadThenCall(std::move(setting), std::move(done)));
}

namespace {

// The static-map reading as a task of its own. It owns the loader and the
// entry bytes, so it stays sound however it is stopped.
engine::Task ReadStaticMapSlices(std::shared_ptr<StaticMapLoader> loader,
                                 std::shared_ptr<const std::vector<std::uint8_t>> entry, std::string name,
                                 std::vector<int> hitTypeArray) {
    co_await loader->LoadStaticMap(ByteReader(*entry, std::move(name)), std::move(hitTypeArray));
}

void LogGridLoadFailure(std::string_view blockfileName, std::string_view reason) {
    Utils::GameLogger::LogError(fmt::format("Load grid [{}] failed: {}", blockfileName, reason));
}

}  // namespace

engine::TaskHandle GridLoader::LoadFile(engine::GameBehaviour* behaviour, GridLoaderArg arg,
                                        GridLoaderCallback done) {
    if (!behaviour) return {};
    // Both hooks are set before the task starts. They read gridApi on each call instead of
    // capturing a facade, so they follow later loads and give null after an unload.
    GridDebug::LiveScene = &GridLoader::LiveScene;
    GridArrangeDebug::LiveApi = [] { return gridApi.get(); };
    return behaviour->StartCoroutine(ReadBlockFile(behaviour, std::move(arg), std::move(done)));
}

engine::Task GridLoader::ReadBlockFile([[maybe_unused]] engine::GameBehaviour* behaviour, GridLoaderArg arg,
                                       GridLoaderCallback done) {
    // 1. The scene's private shapes, before anything of the map is read.
    // A load that raised has ended with its error in the log; so does this.
    const auto privateDone = std::make_shared<bool>(false);
    co_await PrivateLoad(arg.privateColliderSetting, privateDone);
    if (!*privateDone) co_return;

    // 2. The block file from the resource registry's path.
    engine::UrlFetchHandle fetch = engine::UrlFetch::Get(ResolvePath(arg.blockfileName));
    engine::Until fetched{[fetch] { return fetch->isDone(); }};
    co_await fetched;

    // 3. The block entry out of the zip container. A failed fetch leaves no
    // archive to unpack, so it fails here as a damaged file does.
    std::shared_ptr<const std::vector<std::uint8_t>> entry;
    // Catches std::exception, not just GridLoadError, so a failed allocation during inflation is
    // logged with the file's name too.
    try {
        entry =
            std::make_shared<const std::vector<std::uint8_t>>(unZipBytes(fetch->bytes(), arg.blockfileName));
    } catch (const std::exception& e) {
        // When the fetch failed as well, its error is added in brackets, because the unpacking
        // error alone would not show the cause.
        LogGridLoadFailure(arg.blockfileName, fetch->error().empty()
                                                  ? std::string(e.what())
                                                  : fmt::format("{} (fetch: {})", e.what(), fetch->error()));
        co_return;
    }
    fetch.reset();
    co_await engine::NextFrame{};

    // 4. The static map, a few columns a frame. Awaited as a sub-task on the
    // same component, so this task goes on in the frame the reading ends.
    auto loader = std::make_shared<StaticMapLoader>(5);
    co_await ReadStaticMapSlices(loader, entry, arg.blockfileName, arg.hitTypeArray);

    // 5. Take the map and let the entry go.
    std::unique_ptr<StaticMap> staticMap = loader->TakeResult();
    entry.reset();
    loader.reset();
    if (!staticMap) {
        // The reading task has already logged why it stopped.
        LogGridLoadFailure(arg.blockfileName, "the block data could not be read");
        co_return;
    }
    co_await engine::NextFrame{};

    // 6. The world and its facade, all in this frame. A facade held from an
    // earlier load is replaced, not disposed: the scripts unload first.
    gridApi = BuildGrid(std::move(staticMap), arg);

    // 7. The shared shapes; placing objects is safe once they are in.
    const auto sharedDone = std::make_shared<bool>(false);
    co_await SharedLoad(arg.dynamicColliderFileName, sharedDone);
    // By now gridApi already holds the new world, so stopping here leaves it live without the
    // callback. A shared archive that merely failed to fetch does not stop the task, and done is
    // still called.
    if (!*sharedDone) co_return;

    // 8.
    if (done) done(gridApi);
}

std::shared_ptr<GridApi> GridLoader::BuildGrid(std::unique_ptr<StaticMap> staticMap,
                                               const GridLoaderArg& arg) {
    // Read before the next line moves the map into the scene, after which staticMap is null.
    const int totalCubeCount = staticMap->totalCubeCount;
    auto scene = std::make_shared<GridScene>(std::move(staticMap));
    scene->raycast->SetIngoreDynamicObjWhenClickGround(arg.ingoreDynamicObjWhenClickGround);
    scene->arrange->setSetting(arg.arrangeSetting);
    auto pathfinding =
        std::make_shared<AStarPathfinding::Pathfinding>(arg.pathfindingSettingArg, totalCubeCount);
    // Must come before the return, which moves both pointers into the facade and leaves the locals
    // null.
    pathfinding->Initialize(*scene);
    return std::make_shared<GridApi>(std::move(scene), std::move(pathfinding));
}

void GridLoader::DisposeGridApi() {
    if (!gridApi) return;
    // Dropped before disposing, so nothing reads a half-disposed facade.
    std::shared_ptr<GridApi> api = std::move(gridApi);
    gridApi.reset();
    // The local pointer keeps the facade alive through Dispose. Others that share it still hold a
    // valid object afterwards, but a disposed one.
    api->Dispose();
}

void GridLoader::UnloadGrid() {
    DisposeGridApi();
    if (privateColliderMap) {
        // Clearing empties the map object itself, so anyone else sharing the map sees it empty,
        // whereas reset alone would only let go of it. Shapes held elsewhere survive through their
        // own shared_ptr.
        privateColliderMap->clear();
        privateColliderMap.reset();
    }
}

void GridLoader::UnloadGrid4PerfTest(int type) {
    if (type != 0 && type != 1 && type != 2) return;
    if (type == 0 || type == 1) DisposeGridApi();
    // Once the shared shapes are gone, GetDynamicCollider finds only private ones until another
    // shared load has run.
    if ((type == 0 || type == 2) && colliderMap) {
        colliderMap->clear();
        colliderMap.reset();
    }
}

GridScene* GridLoader::LiveScene() {
    // The pointer is borrowed from the facade and does not keep the scene alive, so fetch it anew
    // for each use instead of storing it across a load or unload.
    return gridApi ? gridApi->scene.get() : nullptr;
}

}  // namespace Brisel
