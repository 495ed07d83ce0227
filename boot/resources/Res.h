#pragma once
// The resource registry of the whole run: bundle and resource ids and
// versions, the content-delivery roots, the persistent set (resources whose
// newer copy lies in the persistent data folder) and the rules that turn a
// resource name into a path or URL. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/resources/OrderedMap.h"
#include "boot/resources/ResInfoData.h"
#include "engine/app/SettingTable.h"
#include "engine/lua/Containers.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/tasks/Task.h"

namespace ResUpdater {

enum RES_STATIC { NO_RES = 0, PERSISTENT_RES = 1, STREAMING_RES = 2 };

class Res {
public:
    static inline bool IS_SUBMIT_AUDIT = false;     // For scripts; the host does not read it.
    static inline std::string BUNDLE_ID;            // Application bundle version.
    static inline std::string RES_BUNDLE_ID;        // Resource bundle id in use.
    static inline std::string DLC_VERSION;          // Cached "dlc.version" id.
    static inline std::string RES_VERSION = "999";  // Resource version of the manifest in use.
    static inline bool IS_MULTI_LANGUAGE = false;   // For scripts.
    static inline float M_Size = 1048576.0f;        // Bytes between local info saves.
    static inline int I_Change_Num = 5;             // Resources between local info saves.
    static inline std::string LOCAL_RES_NAME = "localres_app.version";
    static inline std::string SMALL_APP_RES_NAME = "smallapp.version";
    static inline std::string NOT_IN_SMALL_APP_RES_NAME = "notinsmallapp.version";
    static inline std::string WHOLE_APP_VERSION = "whole_app.version";
    static inline std::string SMALL_RES_PATH_NAME = "smallres";
    static inline int loadedSmallAllCount = 0;  // Background-download counters.
    static inline int loadedSmallCount = 0;
    static inline int loadAllSize = 0;
    static inline int loadedSize = 0;
    static inline int oldSmallCount = 0;
    static inline int oldSmallSize = 0;
    static inline bool IS_TasknNotesFile = false;            // The notes file was created in this run.
    static inline bool useStreamVersion = true;              // Every rule answers with the streaming assets.
    static inline std::set<std::string> persistenceResList;  // The persistent set.
    static inline std::optional<boot::OrderedMap<Aio::ResInfoData>> localNewResInfos;  // Local resource info.
    static inline engine::lua::List<std::string> streamingAssetsList;                  // Kept by scripts.
    static inline bool isReader = false;                           // The notes file has been read.
    static inline int curLevel = 0;                                // Level noted with used resources.
    static inline boot::OrderedMap<Aio::ResInfoData> resInfoList;  // Used-resource notes.
    static inline bool useAssetBundleInEditor = false;             // Copied from the start-up settings.
    static inline bool recordSmallResInfo = false;                 // Copied from the start-up settings.
    static inline engine::Ref<engine::GameBehaviour> MyBehaviour;  // Runs ResourcesLoadAsync tasks.
    static inline std::vector<std::string> CDN_MAIN;               // One root: manifests and resources.
    static inline std::vector<std::string> CDN_CONF;               // One root: server list, upgrade file.

    // Setting naming the content-delivery base URL with its scheme, e.g.
    // "https://cdn.example" or "http://127.0.0.1:8080"; a value without a
    // scheme is taken as a host name over TLS. The default is a placeholder
    // that resolves nowhere.
    static inline constexpr std::string_view kCdnHostSetting = "boot.cdnHost";
    static inline constexpr std::string_view kDefaultCdnHost = engine::SettingDefault<"boot.cdnHost">();

    // ---- Ids and versions ----
    // The application's bundle version from the Android shell's synchronous
    // bridge ("getAndroidVersion"); a failing call raises Platform::ShellError.
    static std::string GetBundleVersion();
    static std::string GetDLCVersion();
    static int IsSmallApp() { return 1; }
    static void SetCDNPath();
    // The content-delivery base URL from the setting: scheme added when
    // missing, trailing slashes removed.
    static std::string CdnBaseUrl();

    // ---- Paths ----
    static std::string GetResPath(bool isStream, std::string_view res);
    static std::string GetResPath(std::string_view res);
    static std::string GetWWWResPathInStreaming(std::string_view res) { return GetResPath(true, res); }
    static std::string GetWWWResPathInPersistent(std::string_view res) { return GetResPath(false, res); }
    static std::string GetAssetBundleLoadResPath(std::string_view res);
    static std::string GetNewAssetBundleLoadResPath(std::string_view res, int tag);
    static std::string CheckResIsLocal(std::string_view name);
    static bool IsInPersistent(std::string_view res) { return persistenceResList.contains(std::string(res)); }
    static bool IsPersistentLocal(std::string_view name);
    static bool IsStreamingAssetsRoot(std::string_view name);
    static void AddStreamingAssets(std::string_view name);
    static bool IsStreamingAssets(std::string_view name);

    // ---- Scenes and built-in resources ----
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(std::string_view name);
    static void SetHostBehaviour(engine::GameBehaviour* component) { MyBehaviour = component; }
    // (asset or none, error text or none)
    using AssetLoadDone = std::function<void(std::shared_ptr<engine::TextAsset>, std::optional<std::string>)>;
    // Loads on MyBehaviour; without one nothing starts (logged).
    static void ResourcesLoadAsync(std::string_view path, AssetLoadDone done);

    // ---- Local resource info ----
    static std::string GetLocalNewResPath();
    static void LoadLocalNewResInfo();
    static void SaveLocalNewResInfo();
    static void ChangeLocalNewResInfo(std::string_view key, std::string_view md5, std::int64_t size);
    static void RefreshLocalNewResInfoByUpdateRes(std::string_view key);
    static void LoadLocalNewResInfoToPersistenceResList();

    // ---- Used-resource notes ----
    static std::string GetTasknNotesFilePath();
    static void TasknNotesFile();
    static void LoadResListInfo();
    static void TakenNotesUseedResInfo(std::string_view name);
    static void SetLevel(int level) { curLevel = level; }

    // ---- Background download (each does nothing, or answers false, without
    // the hot-update component or its background state) ----
    static void BegionLoadingRes(bool isStop, int loadNum);
    static void StopLoadingRes();
    static void RestartLoadingRes();
    static bool IsLoadingStop();
    static bool IsInitLoadingOk();
    static void AddLoadingRes(std::string_view key);
    // The scripts fetched `name` themselves: recorded with the whole-package
    // manifest's MD5 and size when it lists the name, else with `size`.
    static void LuaLoadingResToLocal(std::string_view name, std::int64_t size);

    // Back to the values at program start (tests and restarts).
    static void Reset();
};

class ResUtils {
public:
    static std::string GetUrl(bool isInStreaming, std::string_view fn);
    // Blocks until the read is done; none for a missing file or an error.
    static std::optional<std::vector<std::uint8_t>> ReadBytesSync(bool isInStreaming, std::string_view fn);
    // (error flag, error text, file name, bytes or none)
    using ReadCallback =
        std::function<void(bool, const std::string&, const std::string&, const std::vector<std::uint8_t>*)>;
    static engine::Task ReadBytesCoroutine(bool isInStreaming, std::string fn, ReadCallback callback);
    static std::string ComputeMd5(std::span<const std::uint8_t> bytes);
};

}  // namespace ResUpdater
