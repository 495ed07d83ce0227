#pragma once
// The start-up component on the first scene's root object. It settles the
// bundle and resource-bundle ids, decides whether the first-run video plays,
// applies the device and display settings, copies its scene settings into
// the network and resource subsystems, starts the script runtime, hands over
// to the hot update, loads the script packages into the module store and
// finally activates the entry object (its first child), whose script
// component runs the entry module. Everything runs on the main thread;
// waits are frame-sliced tasks and callbacks.

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/SettingTable.h"
#include "engine/lua/Registration.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Task.h"

namespace engine::lua {
class ScriptRuntime;
}
namespace ResUpdater {
class HotUpdater;
}

class Boot : public engine::GameBehaviour {
public:
    // ---- Scene settings (the first scene takes each from the setting "boot." + its name) ----
    // Editor: load packages and run the hot update.
    bool UseLuaZipInEditor = engine::SettingDefault<"boot.UseLuaZipInEditor">();
    bool useAssetBundleInEditor = engine::SettingDefault<"boot.useAssetBundleInEditor">();  // Copied to Res.
    bool RecordSmallResInfo = engine::SettingDefault<"boot.RecordSmallResInfo">();          // Copied to Res.
    // Copied to the link settings.
    std::string linkIp{engine::SettingDefault<"boot.linkIp">()};
    int linkPort = engine::SettingDefault<"boot.linkPort">();
    std::string userNamePrefix{engine::SettingDefault<"boot.userNamePrefix">()};
    std::string userNameOverride{engine::SettingDefault<"boot.userNameOverride">()};
    // Forces the resource bundle id when not empty.
    std::string resLoadBundleID{engine::SettingDefault<"boot.resLoadBundleID">()};
    engine::Ref<engine::GameObject> objCGPlay;  // The first-run video panel; looked up when unset.
    // Loose script files of the editor path, relative to the data folder unless absolute.
    std::string luaFolderInEditor{engine::SettingDefault<"boot.luaFolderInEditor">()};

    // ---- Run-time state ----
    engine::Ref<engine::Transform> main;                       // The first child: the entry object.
    bool isPlayCG = false;                                     // The first-run video plays in this run.
    int _loadFailNum = 3;                                      // A package is fetched at most this + 2 times.
    std::optional<std::map<std::string, int>> _errorLoadInfo;  // Package -> failures, while loading.
    bool _loadLuaZipIsSuccess = true;                          // No package has failed for good.
    int _luaZLoadedCount = 0;                                  // Base packages counted done.
    int _luaDLoadedCount = 0;                                  // Updated packages counted done.
    std::vector<std::string> _diffList;                        // Packages with an updated copy.

    // ---- Whole run ----
    static inline ResUpdater::HotUpdater* updater = nullptr;  // The hot-update component.
    static const std::array<std::string, 18> LuaZipFiles;     // The script packages, in load order.
    // The bind lists the runtime registers at its start, in order. Empty:
    // the engine's list and the start-up subsystem's own.
    static inline std::vector<engine::lua::BindListSource> ScriptBindLists;

    Boot();
    ~Boot() override;

    void Awake() override;
    void Start() override { StartGame(); }
    void OnDestroy() override;

    void StartGame();
    void IsShowCG();
    static void PlayCGPrepareFinish();
    static void PlayCGFinish();
    void InitScriptRuntime();
    void ScriptRuntimeInitTick(int percent);
    void ScriptRuntimeInitComplete();
    void HotUpdateComplete();
    void StartLoadLua();
    engine::Task LoadLuaZFileAsync(std::string name, bool isBase);
    void UnzipLuaFile(const std::vector<std::uint8_t>& bytes);
    void LoadOneLuaZComplete();
    void LoadNewLuaZip();
    void LoadOneLuaDComplete();
    void LoadAllLuaZAndLuaDComplete();
    // The editor's loader: "<folder>/<name with '.' as '/'>.lua"; none for a
    // missing file or a name that would leave the folder.
    std::optional<std::string> LuaLoaderDelegateFromFile(std::string_view name,
                                                         std::string& absoluteName) const;
    void PerfCheckpoint(std::string_view name);

    // The running start-up component, or null.
    static Boot* Instance();
    // The script runtime the start-up made, or null before.
    static engine::lua::ScriptRuntime* Runtime();
    // Drops the runtime, the module tables and the statics (tests, shutdown).
    // No world may still tick the runtime.
    static void Reset();

private:
    void StartPackageTask(const std::string& name, bool isBase);
    void PackageFailedForGood(const std::string& name, const std::string& error, bool isBase);
    void CountDone(bool isBase);
    std::string EditorLuaFolder() const;

    std::chrono::steady_clock::time_point watcher_;  // Stopwatch of the performance checkpoints.
    bool inEditorPath_ = false;                      // Loose files, no packages (editor only).
};
