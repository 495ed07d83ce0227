#pragma once
// The grid loader: builds a scene's grid world as one frame-sliced task and
// holds the live facade that the rest of the system reads. Its statics
// outlive a scene: the live facade, the shared and private dynamic-shape
// maps, and the readers of block files and collider archives (which take
// bytes or a file path, so the fetch by resource path stays in the task).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/resources/Res.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"
#include "grid/path/AStar.h"
#include "grid/files/ByteReader.h"
#include "grid/model/DynamicCollider.h"
#include "grid/move/Placement.h"
#include "grid/model/StaticMap.h"
#include "engine/io/ZipArchive.h"

namespace Brisel {

struct PrivateColliderSetting {
    std::string colliderFileName;                    // Archive holding the scene's private shapes.
    std::vector<std::string> requiredColliderNames;  // Shapes the scene needs.
};

class GridApi;
class GridScene;

// What a grid load needs, filled by the scripts.
struct GridLoaderArg {
    std::string blockfileName;                                      // Block file under the resource root.
    std::vector<int> hitTypeArray;                                  // Hit type per terrain type (0, 1, 2).
    bool ingoreDynamicObjWhenClickGround = false;                   // Tap casts leave placed objects out.
    AStarPathfinding::PathfindingSettingArg pathfindingSettingArg;  // The path finder's settings.
    std::string dynamicColliderFileName;                            // The shared collider archive.
    GridArrangeSetting arrangeSetting;                              // Placement settings.
    PrivateColliderSetting privateColliderSetting;                  // The scene's private shapes.
};

class GridLoader {
public:
    using ColliderMap = std::map<std::string, std::shared_ptr<const DynamicCollider>, std::less<>>;
    // Told the new facade when a load has completed.
    using GridLoaderCallback = std::function<void(const std::shared_ptr<GridApi>&)>;

    // The facade of the grid world last loaded, or null. Shared: a background
    // search and the scripts may still hold the world after it is replaced.
    static inline std::shared_ptr<GridApi> gridApi;
    static inline std::shared_ptr<ColliderMap> colliderMap;  // Shared shapes; null until first read.
    static inline std::shared_ptr<ColliderMap>
        privateColliderMap;  // The scene's own shapes; null until first load.

    // Private map first, then the shared one; null when neither holds the name.
    static std::shared_ptr<const DynamicCollider> GetDynamicCollider(std::string_view name);

    // ---- Readers ----
    // The inflation cap of the grid's archives: the setting
    // "grid.maxInflatedSize", else the zip layer's own cap.
    static std::size_t MaxInflatedSize();
    // The block entry of a block file's zip container: the entry named by the
    // last path component of fileName, inflated to its declared size.
    static std::vector<std::uint8_t> unZipBytes(std::span<const std::uint8_t> zipData,
                                                std::string_view fileName);
    static void ForeachZipEntry(std::span<const std::uint8_t> zipBytes, std::string_view archiveName,
                                const std::function<void(const std::string&, engine::Zip::EntryReader&)>& onZipEntry);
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
    // Runs the private load on a component, then calls done (when set). An
    // archive that cannot be read ends it in the log, without done.
    static engine::TaskHandle LoadPrivateCollider(engine::GameBehaviour* behaviour,
                                                  PrivateColliderSetting setting, std::function<void()> done);

    // Drops the private map (as a grid unload does).
    static void DropPrivateColliders() { privateColliderMap.reset(); }

    // ---- The grid load ----
    // Starts the load task on a component (it runs as long as the component
    // does) and returns at once. A null component starts nothing.
    static engine::TaskHandle LoadFile(engine::GameBehaviour* behaviour, GridLoaderArg arg,
                                       GridLoaderCallback done);
    // The load task: private shapes, the block file read over several
    // frames, the world and its facade (stored in gridApi), the shared
    // shapes, then done. A block file that cannot be fetched, unpacked or
    // read ends the task with an error in the log: no callback, and gridApi
    // keeps what it held. A shape archive that cannot be read ends the task
    // at the step that reads it (after the build for the shared shapes),
    // also without a callback; a shape archive that cannot be fetched is
    // only logged. behaviour is the component the task runs on; its steps
    // run as sub-tasks there.
    static engine::Task ReadBlockFile(engine::GameBehaviour* behaviour, GridLoaderArg arg,
                                      GridLoaderCallback done);
    // The world over a static map, wired as the arguments say: the scene,
    // its path finder (penalties set up) and the facade on both.
    static std::shared_ptr<GridApi> BuildGrid(std::unique_ptr<StaticMap> staticMap, const GridLoaderArg& arg);

    // Disposes and drops the facade and drops the private shapes; the shared
    // shapes stay for the next scene. Nothing loaded: nothing happens.
    static void UnloadGrid();
    // 0: the facade and the shared shapes; 1: the facade only; 2: the shared
    // shapes only; any other value: nothing. The private shapes stay.
    static void UnloadGrid4PerfTest(int type);

    // The scene of the live facade, or null (what the debug view draws).
    static GridScene* LiveScene();

private:
    static void DisposeGridApi();
};

}  // namespace Brisel
