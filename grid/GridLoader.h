#pragma once
// The grid loader's statics that outlive a scene: the shared and private
// dynamic-shape maps and the readers of block files and collider archives.
// The readers take bytes (or a file path) so that the fetch by resource
// path stays with the scene loader.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/Res.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"
#include "grid/ByteReader.h"
#include "grid/DynamicCollider.h"
#include "grid/StaticMap.h"
#include "grid/ZipArchive.h"

namespace Brisel {

struct PrivateColliderSetting {
    std::string colliderFileName;                    // Archive holding the scene's private shapes.
    std::vector<std::string> requiredColliderNames;  // Shapes the scene needs.
};

class GridLoader {
public:
    using ColliderMap = std::map<std::string, std::shared_ptr<const DynamicCollider>, std::less<>>;

    static inline std::shared_ptr<ColliderMap> colliderMap;  // Shared shapes; null until first read.
    static inline std::shared_ptr<ColliderMap>
        privateColliderMap;  // The scene's own shapes; null until first load.

    // Private map first, then the shared one; null when neither holds the name.
    static std::shared_ptr<const DynamicCollider> GetDynamicCollider(std::string_view name);

    // ---- Readers ----
    // The block entry of a block file's zip container: the entry named by the
    // last path component of fileName, inflated to its declared size.
    static std::vector<std::uint8_t> unZipBytes(std::span<const std::uint8_t> zipData,
                                                std::string_view fileName);
    static void ForeachZipEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                                const std::function<void(const std::string&, Zip::EntryReader&)>& onZipEntry);
    static std::shared_ptr<DynamicCollider> readDynamicCollider(ByteReader& br, const std::string& name);
    static float ReadShortFromFloat(ByteReader& br);

    // A whole block file (zip bytes) read at once into a static map.
    static std::unique_ptr<StaticMap> ReadBlockFile(std::span<const std::uint8_t> zipData,
                                                    std::string_view fileName,
                                                    std::span<const int> hitTypeArray);
    static std::unique_ptr<StaticMap> ReadBlockFile(const std::filesystem::path& path,
                                                    std::span<const int> hitTypeArray);

    // ---- Collider maps from fetched archive bytes ----
    // Every entry of a shared archive into a new map, which becomes the
    // shared map. Two entries of one name raise GridLoadError; on any error
    // the shared map stays as it was.
    static void ApplySharedColliderArchive(std::span<const std::uint8_t> zipBytes,
                                           std::string_view archiveName);
    // Logs the failed fetch of an archive; the maps stay as they were.
    static void LogColliderFetchError(std::string_view archiveName, std::string_view errorText);
    // The first half of a private load: carries the required shapes already
    // held over into a new private map (dropping the rest) and returns the
    // names still to read.
    static std::vector<std::string> BeginPrivateLoad(const PrivateColliderSetting& setting);
    // The second half: reads the entries named in toLoad (others unread).
    static void ApplyPrivateColliderArchive(std::span<const std::uint8_t> zipBytes,
                                            std::string_view archiveName,
                                            const std::vector<std::string>& toLoad);
    // ---- Frame-sliced loads (fetch by URL, then the readers above) ----
    // Where an archive name is fetched from: the resource registry's path
    // (persistent copy when the hot update brought one, else the shipped
    // one). Tests point it at a folder of their own.
    static inline std::function<std::string(std::string_view)> ResolvePath = [](std::string_view name) {
        return ResUpdater::Res::GetResPath(name);
    };
    // The shared load: waits a frame first when a shared map is held, reads
    // the archive again, and makes its shapes the shared map. A failed fetch
    // is logged and leaves the map as it was.
    static engine::Task LoadDynamicColliderIf(std::string dynamicColliderFileName);
    // The private load of the shapes a scene requires.
    static engine::Task LoadPrivateColliderIf(PrivateColliderSetting setting);
    // Runs the private load on a component, then calls done (when set).
    static engine::TaskHandle LoadPrivateCollider(engine::GameBehaviour* behaviour,
                                                  PrivateColliderSetting setting, std::function<void()> done);

    // Drops the private map (as a grid unload does).
    static void DropPrivateColliders() { privateColliderMap.reset(); }
};

}  // namespace Brisel
