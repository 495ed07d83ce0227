/*
 * Decodes zipped grid data into static maps and dynamic collider shapes, and keeps the shapes in
 * two static maps that lookups search in turn. The block readers go from file to zip entry to
 * StaticMapLoader and touch neither map. The collider loads are coroutines that fetch an archive,
 * wait for it, then hand its bytes to an Apply method. A private load has two halves:
 * BeginPrivateLoad must run first, because the list it returns decides which entries
 * ApplyPrivateColliderArchive reads.
 */
#include "grid/GridLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/GameLogger.h"
#include "engine/net/UrlFetch.h"
#include "grid/ColliderFile.h"
#include "grid/StaticMapLoader.h"

namespace Brisel {

std::shared_ptr<const DynamicCollider> GridLoader::GetDynamicCollider(std::string_view name) {
    if (privateColliderMap)
        if (auto it = privateColliderMap->find(name); it != privateColliderMap->end()) return it->second;
    if (colliderMap)
        if (auto it = colliderMap->find(name); it != colliderMap->end()) return it->second;
    return nullptr;
}

std::vector<std::uint8_t> GridLoader::unZipBytes(std::span<const std::uint8_t> zipData,
                                                 std::string_view fileName) {
    // Both separators count, so "maps/a/b.bin" and "maps\a\b.bin" each look for the entry "b.bin";
    // a name without a separator is used whole.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view entry = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    return Zip::ReadEntry(zipData, entry, fileName);
}

void GridLoader::ForeachZipEntry(
    std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
    const std::function<void(const std::string&, Zip::EntryReader&)>& onZipEntry) {
    Zip::ForEachEntry(zipBytes, archiveName, onZipEntry);
}

float GridLoader::ReadShortFromFloat(ByteReader& br) {
    return ColliderFile::ReadShortFromFloat(br);
}

std::shared_ptr<DynamicCollider> GridLoader::readDynamicCollider(ByteReader& br, const std::string& name) {
    const ColliderFile::Header h = ColliderFile::ReadHeader(br);
    std::vector<DynamicCube> cubes;
    std::vector<std::uint32_t> offsets;
    // The cells share one flat cube list, and cell i owns the cubes from offsets[i] up to
    // offsets[i + 1]. The leading 0 makes that hold for the first cell, hence one more offset than
    // cells. Cube counts of 2, 0 and 1 give offsets 0, 2, 2, 3. Cells are stored with z running
    // fastest, so the loop order must match the file.
    offsets.reserve(static_cast<std::size_t>(h.countX) * h.countZ + 1);
    offsets.push_back(0);
    for (int x = 0; x < h.countX; ++x)
        for (int z = 0; z < h.countZ; ++z) {
            const std::uint8_t n = br.ReadByte();
            for (std::uint8_t j = 0; j < n; ++j) {
                // Top and bottom are read in separate statements because C++ leaves the evaluation
                // order of function arguments open; two reads inside the emplace_back call could
                // swap them.
                const float top = ReadShortFromFloat(br);
                const float bottom = ReadShortFromFloat(br);
                cubes.emplace_back(top, bottom);
            }
            offsets.push_back(static_cast<std::uint32_t>(cubes.size()));
        }
    ColliderShape<DynamicCube> shape(h.countX, h.countZ, h.step, std::move(cubes), std::move(offsets));
    // The origin is stored as cell indices, so x and z are scaled by the step and negated, while y
    // is taken as it is. Index 4 with step 0.5 gives -2.
    const engine::Vec3 anchor(-static_cast<float>(h.originOffsetIndexX) * h.step, h.originOffsetY,
                              -static_cast<float>(h.originOffsetIndexZ) * h.step);
    return std::make_shared<DynamicCollider>(name, anchor, std::move(shape));
}

std::unique_ptr<StaticMap> GridLoader::ReadBlockFile(std::span<const std::uint8_t> zipData,
                                                     std::string_view fileName,
                                                     std::span<const int> hitTypeArray) {
    const std::vector<std::uint8_t> entry = unZipBytes(zipData, fileName);
    StaticMapLoader loader(5);
    return loader.LoadNow(ByteReader(entry, std::string(fileName)), hitTypeArray);
}

std::unique_ptr<StaticMap> GridLoader::ReadBlockFile(const std::filesystem::path& path,
                                                     std::span<const int> hitTypeArray) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GridLoadError(fmt::format("{}: cannot open the file", path.string()));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The path doubles as the archive name, so the zip must hold an entry with the same name as
    // the file itself.
    return ReadBlockFile(bytes, path.string(), hitTypeArray);
}

void GridLoader::ApplySharedColliderArchive(std::span<const std::uint8_t> zipBytes,
                                            std::string_view archiveName) {
    auto map = std::make_shared<ColliderMap>();
    ForeachZipEntry(zipBytes, archiveName, [&](const std::string& name, Zip::EntryReader& entry) {
        // Without this check emplace would silently keep the first of two equal names.
        if (map->count(name))
            throw GridLoadError(fmt::format("{}: two entries named [{}]", archiveName, name));
        const std::vector<std::uint8_t> bytes = entry.ReadAll();
        ByteReader br(bytes, fmt::format("{}/{}", archiveName, name));
        map->emplace(name, readDynamicCollider(br, name));
    });
    // Assigned last, after every entry has been parsed, so an exception above leaves the old map
    // in place. Shapes already handed out stay alive through their own shared pointers.
    colliderMap = std::move(map);
}

void GridLoader::LogColliderFetchError(std::string_view archiveName, std::string_view errorText) {
    Utils::GameLogger::LogError(fmt::format("Load File [{}] Error. {}", archiveName, errorText));
}

std::vector<std::string> GridLoader::BeginPrivateLoad(const PrivateColliderSetting& setting) {
    auto next = std::make_shared<ColliderMap>();
    std::vector<std::string> toLoad;
    // With A and B held and B, C, C required, B is carried over, A is dropped, and C is returned
    // once.
    for (const std::string& name : setting.requiredColliderNames) {
        if (privateColliderMap)
            if (auto it = privateColliderMap->find(name); it != privateColliderMap->end()) {
                next->emplace(name, it->second);
                continue;
            }
        if (std::find(toLoad.begin(), toLoad.end(), name) == toLoad.end()) toLoad.push_back(name);
    }
    // The new map takes over before anything is fetched. Until the archive is applied, or for good
    // if its fetch fails, a missing name falls through to the shared map.
    privateColliderMap = std::move(next);
    return toLoad;
}

void GridLoader::ApplyPrivateColliderArchive(std::span<const std::uint8_t> zipBytes,
                                             std::string_view archiveName,
                                             const std::vector<std::string>& toLoad) {
    // The map can be dropped between the two halves, while the fetch is still running.
    if (!privateColliderMap) privateColliderMap = std::make_shared<ColliderMap>();
    ForeachZipEntry(zipBytes, archiveName, [&](const std::string& name, Zip::EntryReader& entry) {
        // Returning here only moves on to the next entry. A repeated name keeps its first shape
        // instead of raising as in the shared load, and shapes go straight into the live map, so
        // those added before an error remain.
        if (std::find(toLoad.begin(), toLoad.end(), name) == toLoad.end() || privateColliderMap->count(name))
            return;
        const std::vector<std::uint8_t> bytes = entry.ReadAll();
        ByteReader br(bytes, fmt::format("{}/{}", archiveName, name));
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
        // The predicate holds its own copy of the handle, so polling does not depend on this
        // object.
        auto f = fetch;
        return engine::Until{[f] { return f->isDone(); }};
    }
    bool Ok(const std::string& name) const {
        // An empty error text means success, so ask only after Done has completed.
        if (fetch->error().empty()) return true;
        GridLoader::LogColliderFetchError(name, fetch->error());
        return false;
    }
};

// The task is taken by value so that the coroutine owns it while suspended. A failed fetch is only
// logged, so done is called in that case too and does not prove that the shapes arrived.
engine::Task RunThenCall(engine::Task task, std::function<void()> done) {
    co_await std::move(task);
    if (done) done();
}

}  // namespace

// The name is passed by value because the coroutine still reads it after suspending, when a
// caller's string could be gone.
engine::Task GridLoader::LoadDynamicColliderIf(std::string dynamicColliderFileName) {
    if (colliderMap) co_await engine::NextFrame{};
    ArchiveFetch archive(dynamicColliderFileName);
    co_await archive.Done();
    if (!archive.Ok(dynamicColliderFileName)) co_return;
    ApplySharedColliderArchive(archive.fetch->bytes(), dynamicColliderFileName);
}

engine::Task GridLoader::LoadPrivateColliderIf(PrivateColliderSetting setting) {
    if (setting.requiredColliderNames.empty()) {
        privateColliderMap.reset();
        co_await engine::NextFrame{};
    }
    const std::vector<std::string> toLoad = BeginPrivateLoad(setting);
    // No fetch is started when every required shape was carried over.
    if (!toLoad.empty()) {
        ArchiveFetch archive(setting.colliderFileName);
        co_await archive.Done();
        if (archive.Ok(setting.colliderFileName))
            ApplyPrivateColliderArchive(archive.fetch->bytes(), setting.colliderFileName, toLoad);
    }
    // Even a load that fetched nothing suspends here once before it ends.
    co_await engine::NextFrame{};
}

engine::TaskHandle GridLoader::LoadPrivateCollider(engine::GameBehaviour* behaviour,
                                                   PrivateColliderSetting setting,
                                                   std::function<void()> done) {
    // Without a component nothing is loaded, done is not called, and the returned handle is empty.
    if (!behaviour) return {};
    return behaviour->StartCoroutine(RunThenCall(LoadPrivateColliderIf(std::move(setting)), std::move(done)));
}

}  // namespace Brisel
