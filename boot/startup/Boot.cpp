/*
 * Carries the game from its first scene to running Lua scripts. StartGame fixes the versions and
 * device settings, then creates the script runtime, after the first-run video if that is due. Once
 * the bindings are registered, the hot update runs, the base script packages are loaded, then
 * their updated copies, and finally the `main` object is activated. The steps are chained by
 * callbacks and coroutines that look the component up again before using it. Both package rounds
 * share the retry table and the success flag. In the editor the scripts can come from a folder
 * instead, which skips the update and the packages.
 */
#include "boot/startup/Boot.h"

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boot/resources/API.h"
#include "boot/screens/CGPlay.h"
#include "boot/update/CheckWholeVersionState.h"
#include "boot/startup/ClientLogger.h"
#include "boot/update/HotUpdater.h"
#include "boot/scripts/LuaModule.h"
#include "boot/startup/MyReporter.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "boot/wrap_Boot.h"
#include "core/device/DeviceClassify.h"
#include "core/log/GameLogger.h"
#include "engine/app/Application.h"
#include "engine/app/CrashReporting.h"
#include "engine/app/Preferences.h"
#include "engine/app/Screen.h"
#include "engine/io/SafePath.h"
#include "engine/io/ZipEntryNames.h"
#include "engine/log/Log.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "net/link/LinkHelper.h"
#include "platform/facade/PlatformError.h"
#include "platform/facade/PlatformHelper.h"

using ResUpdater::Res;
using Utils::ClientLogger;

// On low-end devices the packages are loaded one by one in this order. LoadOneLuaZComplete takes
// its total from the array's size, so a new name needs only the larger size in the type, here and
// in the declaration.
const std::array<std::string, 18> Boot::LuaZipFiles = {
    "lua/ui.z",        "lua/module.z",          "lua/cfg.z",
    "lua/cfgtask.z",   "lua/coder.z",           "lua/cfgasset.z",
    "lua/cfgcommon.z", "lua/cfgui.z",           "lua/cfgitem.z",
    "lua/cfgshop.z",   "lua/cfgfashioncloth.z", "lua/cfgnpc.z",
    "lua/cfgmap.z",    "lua/cfgskill.z",        "lua/cfgbuff.z",
    "lua/cfgeffect.z", "lua/cfgscene.z",        "lua/serverlist.z"};

namespace {

engine::Ref<Boot> g_instance;                           // The running start-up component.
std::unique_ptr<engine::lua::ScriptRuntime> g_runtime;  // The script runtime, once started.

// An object under a root by path ("Root/a/b"), inactive ones included below
// the (active) root; null when absent.
engine::GameObject* FindByPath(std::string_view path) {
    // "CanvasLayers/loading/PanelBoot" looks up "/CanvasLayers" first and then "loading/PanelBoot"
    // below its transform. Without a slash, substr takes the whole path as the root, and that
    // object is the result.
    const auto slash = path.find('/');
    const std::string root(path.substr(0, slash));
    engine::GameObject* go = engine::GameObject::Find("/" + root);
    if (!go || slash == std::string_view::npos) return go;
    engine::Transform* t = go->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

constexpr std::string_view kPanelBackground = "CanvasLayers/loading/PanelBackground";
constexpr std::string_view kPanelCGInfo = "CanvasLayers/loading/PanelCGInfo";
constexpr std::string_view kPanelBoot = "CanvasLayers/loading/PanelBoot";
constexpr std::string_view kSplashPanel = "CanvasLayers/loading/PanelBoot/SplashPanel";

// Reports the state of script loading to the platform: 0 when it starts, 1 when everything is
// loaded, 2 with the name and error of a package given up. Does nothing when there is no helper.
void DecEvent(int status, const std::string& text) {
    if (Platform::PlatformHelper* facade = Platform::PlatformHelper::GetHelper())
        facade->GameResDecEvent(status, text);
}

}  // namespace

Boot::Boot() = default;

Boot::~Boot() {
    // Cleared only while it still points here, so an old component destroyed late does not
    // unregister its successor.
    if (g_instance.Get() == this) g_instance.Reset();
}

Boot* Boot::Instance() {
    return g_instance.Get();
}

engine::lua::ScriptRuntime* Boot::Runtime() {
    return g_runtime.get();
}

// The cached tables are references into the script state, so they go before the runtime does, and
// the shared API pointer is cleared before its target is destroyed. The video callbacks are
// dropped so that a late one cannot reach a new run.
void Boot::Reset() {
    LuaModule::ClearTables();
    LuaModule::ClearStore();
    API::ScriptRuntime = nullptr;
    g_runtime.reset();
    g_instance.Reset();
    updater = nullptr;
    CGPlay::OnPlayerPrepareFinish = nullptr;
    CGPlay::OnPlayerFinish = nullptr;
}

// Registers the component first of all, because the static callbacks find it only through
// Instance() and do nothing without it.
void Boot::Awake() {
    g_instance = engine::Ref<Boot>(this);
    if (engine::GameObject* bg = FindByPath(kPanelBackground)) bg->SetActive(true);
}

void Boot::OnDestroy() {
    // Only the tick hook is removed. The runtime is a global of this file and lives on until Reset
    // or the next InitScriptRuntime.
    if (engine::World* world = gameObject()->world(); world && g_runtime) world->SetScriptTickHook(nullptr);
}

void Boot::StartGame() {
    // Has to come first: it sets isPlayCG and objCGPlay, on which the end of this method decides,
    // and the version ids.
    IsShowCG();
    if (engine::GameObject* bg = FindByPath(kPanelBackground)) engine::Object::Destroy(bg);
    gameObject()->SetSurvivesSceneLoad(true);
    ClientLogger::StartGameLog();
    engine::FrameSettings::vSyncCount = 0;
    engine::CrashReporting::enableExceptionHandler = true;
    DeviceClassify::InitLevel();
    // 0 stands for no stored level. The level measured for the device is saved once, and a stored
    // non-zero value is left alone on later runs.
    if (engine::Preferences::GetInt("Quality", 0) == 0) {
        engine::Preferences::SetInt("Quality", DeviceClassify::GetQualityLevel());
        engine::Preferences::Save();
    }
    engine::FrameSettings::targetFrameRate = 30;
    engine::Screen::sleepTimeout = engine::SleepTimeout::NeverSleep;
    Res::useAssetBundleInEditor = useAssetBundleInEditor;
    Res::recordSmallResInfo = RecordSmallResInfo;
    Aio::LinkHelper::linkIp = linkIp;
    Aio::LinkHelper::linkPort = linkPort;
    Aio::LinkHelper::userNamePrefix = userNamePrefix;
    Aio::LinkHelper::userNameOverride = userNameOverride;
    engine::Transform* self = transform();
    // The first child is what LoadAllLuaZAndLuaDComplete activates at the very end. Without a
    // child the reference stays empty and that activation is skipped.
    main = self->childCount() > 0 ? engine::Ref<engine::Transform>(self->GetChild(0))
                                  : engine::Ref<engine::Transform>();
    if (Platform::PlatformHelper::IS_SUBMIT_AUDIT)
        if (engine::GameObject* splash = FindByPath(kSplashPanel)) splash->SetActive(true);
    // With a video and its panel nothing more happens here; start-up resumes when the player calls
    // CGPlay::OnPlayerFinish, which IsShowCG has set.
    if (!isPlayCG) {
        InitScriptRuntime();
    } else if (!objCGPlay) {
        // Nothing would ever end a video that has no panel: go on as if it had.
        engine::Log::Warning("the first-run video panel is missing; start-up goes on without the video");
        PlayCGFinish();
    }
}

// Settles the version ids and decides whether the first-run video is due. An unreadable bundle
// version is logged and left empty, so it does not stop start-up.
void Boot::IsShowCG() {
    try {
        Res::BUNDLE_ID = Res::GetBundleVersion();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("cannot read the bundle version: ") + e.what());
        Res::BUNDLE_ID.clear();
    }
    // The first non-empty source wins: the id set on the component, then the DLC version, then the
    // bundle version. The preference key below contains the result, so the video is shown once for
    // each resource bundle id: "1.2" is remembered under "Is_Play_CG_1.2".
    if (!resLoadBundleID.empty()) {
        Res::RES_BUNDLE_ID = resLoadBundleID;
    } else if (std::string dlc = Res::GetDLCVersion(); !dlc.empty()) {
        Res::RES_BUNDLE_ID = dlc;
    } else {
        Res::RES_BUNDLE_ID = Res::BUNDLE_ID;
    }
    Res::SetCDNPath();
    const std::string key = "Is_Play_CG_" + Res::RES_BUNDLE_ID;
    if (engine::Preferences::GetInt(key, 0) == 0) {
        // Stored before the video plays: an interrupted first run does not show it again.
        engine::Preferences::SetInt(key, 1);
        engine::Preferences::Save();
        isPlayCG = true;
    }
    // A panel that is already assigned is kept; the lookup by path is only the fallback and may
    // leave it null.
    if (!objCGPlay) objCGPlay = engine::Ref<engine::GameObject>(FindByPath(kPanelCGInfo));
    if (isPlayCG) {
        CGPlay::OnPlayerPrepareFinish = &Boot::PlayCGPrepareFinish;
        CGPlay::OnPlayerFinish = &Boot::PlayCGFinish;
        if (objCGPlay) objCGPlay->SetActive(true);
        return;
    }
    // No video is due, so the boot panel is shown at once and the video panel is destroyed along
    // with the reference to it.
    if (engine::GameObject* panel = FindByPath(kPanelBoot)) {
        panel->SetActive(true);
        if (objCGPlay) {
            objCGPlay->SetActive(false);
            engine::Object::Destroy(objCGPlay.Get());
            objCGPlay.Reset();
        }
    }
}

void Boot::PlayCGPrepareFinish() {}

namespace {
// The Ref is taken by value so that it lives in the coroutine's frame, and it is tested after the
// wait because the component may be gone by then.
engine::Task RunAfter(float seconds, engine::Ref<Boot> boot) {
    engine::Seconds wait{seconds};
    co_await wait;
    if (boot) boot->InitScriptRuntime();
}
}  // namespace

// Called by the video player as a plain callback and by StartGame when the video panel is missing,
// so it finds the component through Instance() and accepts a null objCGPlay.
void Boot::PlayCGFinish() {
    Boot* boot = Instance();
    if (!boot) return;
    if (boot->objCGPlay) engine::Object::Destroy(boot->objCGPlay.Get());
    if (engine::GameObject* panel = FindByPath(kPanelBoot)) panel->SetActive(true);
    boot->StartCoroutine(RunAfter(0.08f, engine::Ref<Boot>(boot)));
}

void Boot::InitScriptRuntime() {
    watcher_ = std::chrono::steady_clock::now();
    // Tables cached from an earlier runtime belong to its state and must go before the assignment
    // below destroys it. API::ScriptRuntime is null in between, so it never points at a dead
    // runtime.
    LuaModule::ClearTables();
    API::ScriptRuntime = nullptr;
    g_runtime = std::make_unique<engine::lua::ScriptRuntime>();
    API::ScriptRuntime = g_runtime.get();
    // The hook captures nothing and tests g_runtime on every tick, so it does no harm if it is
    // still installed after Reset.
    if (engine::World* world = gameObject()->world())
        world->SetScriptTickHook([](float dt) {
            if (g_runtime) g_runtime->Tick(dt);
        });
    // A copy, because the list is moved into the registration task and ScriptBindLists must
    // survive for another start. When empty, the engine, engine UI and boot bindings are used.
    std::vector<engine::lua::BindListSource> lists = ScriptBindLists;
    if (lists.empty())
        lists = {&engine::lua::GetEngineBindList, &engine::lua::GetEngineUIBindList, &boot::GetBootBindList};
    engine::Ref<Boot> self(this);
    engine::lua::RegistrationTask::Hooks hooks;
    hooks.progress = [self](int percent) {
        if (self) self->ScriptRuntimeInitTick(percent);
    };
    hooks.complete = [self] {
        if (self) self->ScriptRuntimeInitComplete();
    };
    // Start-up goes on from the complete hook, in ScriptRuntimeInitComplete; nothing after this
    // call may assume that the bindings exist.
    g_runtime->StartRegistration(std::make_unique<engine::lua::RegistrationTask>(
        g_runtime->State(), std::move(lists), std::move(hooks)));
}

void Boot::ScriptRuntimeInitTick(int percent) {
    listenermgr::mgr.luatick.Invoke(static_cast<float>(percent));
}

void Boot::ScriptRuntimeInitComplete() {
    PerfCheckpoint("script runtime ready");
    ClientLogger::LuaInitLog();
    // The editor path reads loose files and bypasses StartLoadLua, so it has to publish the
    // resource versions itself before it jumps to the last step.
    if (engine::Application::isEditor && !UseLuaZipInEditor) {
        inEditorPath_ = true;
        Res::BUNDLE_ID = Res::RES_BUNDLE_ID;
        Platform::PlatformHelper::BUNDLE_RES_VERSION = Res::RES_BUNDLE_ID;
        Platform::PlatformHelper::PATCH_RES_VERSION = Res::RES_VERSION;
        engine::Ref<Boot> self(this);
        g_runtime->SetLoader(
            [self](const std::string& name, std::string& absName) -> std::optional<std::string> {
                // The runtime can outlive this component; the loader then finds no module instead
                // of using a dead object.
                if (!self) return std::nullopt;
                return self->LuaLoaderDelegateFromFile(name, absName);
            });
        LoadAllLuaZAndLuaDComplete();
        return;
    }
    // An updater already on the object is reused, so a second pass does not add another one.
    updater = gameObject()->GetComponent<ResUpdater::HotUpdater>();
    if (!updater) updater = gameObject()->AddComponent<ResUpdater::HotUpdater>();
    // A plain function: the update clears it while calling it.
    updater->Complete = [] {
        if (Boot* boot = Instance()) boot->HotUpdateComplete();
    };
}

// Complete is cleared first so that the updater cannot report twice and start the package loading
// again.
void Boot::HotUpdateComplete() {
    if (updater) updater->Complete = nullptr;
    // The background check of the resources the package lacks; the download
    // itself waits for the scripts.
    ResUpdater::CheckWholeVersionState::Start();
    const std::string version = Res::BUNDLE_ID + "." + Res::RES_VERSION;
    if (engine::GameObject* go = engine::GameObject::Find("/Platform"))
        if (auto* facade = go->GetComponent<Platform::PlatformHelper>()) {
            facade->SetCrashReportVersionInfo(version);
            facade->AddAFEvent("update", "update", "1");
        }
    StartLoadLua();
}

// The retry table, the counter and the success flag are all reset before the first task starts,
// because the tasks change them as they finish.
void Boot::StartLoadLua() {
    DecEvent(0, "");
    Platform::PlatformHelper::BUNDLE_RES_VERSION = Res::BUNDLE_ID;
    Platform::PlatformHelper::PATCH_RES_VERSION = Res::RES_VERSION;
    listenermgr::Tips(100);
    engine::ZipEntryNames::SetDefaultCodePage(engine::ZipEntryNames::kUtf8CodePage);
    if (_errorLoadInfo)
        _errorLoadInfo->clear();
    else
        _errorLoadInfo.emplace();
    _luaZLoadedCount = 0;
    _loadLuaZipIsSuccess = true;
    if (g_runtime) boot::InstallZLoader(*g_runtime);
    // Low-end devices hold one package in flight at a time: only the first is started here, and
    // LoadOneLuaZComplete starts each next one. Elsewhere all of them are fetched at once and may
    // finish in any order.
    if (DeviceClassify::IsLowLoaded()) {
        StartPackageTask(LuaZipFiles[0], true);
        return;
    }
    for (const std::string& name : LuaZipFiles)
        StartPackageTask(name, true);
}

void Boot::StartPackageTask(const std::string& name, bool isBase) {
    StartCoroutine(LoadLuaZFileAsync(name, isBase));
}

// Loads one package, from the streaming folder for a base copy or the persistent folder for an
// updated one. The name is a by-value parameter because the coroutine outlives the call that
// started it.
engine::Task Boot::LoadLuaZFileAsync(std::string name, bool isBase) {
    const std::string url =
        isBase ? Res::GetWWWResPathInStreaming(name) : Res::GetWWWResPathInPersistent(name);
    engine::UrlFetchHandle fetch = engine::UrlFetch::Get(url);
    engine::Until done{[fetch] { return fetch->isDone(); }};
    co_await done;
    // Error and bytes are copied out so that the fetch can be released before the package is
    // parsed.
    const std::string error = fetch->error();
    const std::vector<std::uint8_t> bytes = fetch->bytes();
    fetch.reset();
    if (!_errorLoadInfo) _errorLoadInfo.emplace();
    // The first failure stores 1 and retries; later ones retry while the stored number is at most
    // _loadFailNum. With a limit of 3 the number climbs to 4 and the fifth failed attempt gives
    // up.
    if (!error.empty()) {
        auto it = _errorLoadInfo->find(name);
        if (it == _errorLoadInfo->end()) {
            (*_errorLoadInfo)[name] = 1;
            StartPackageTask(name, isBase);
        } else if (it->second <= _loadFailNum) {
            ++it->second;
            StartPackageTask(name, isBase);
        } else {
            PackageFailedForGood(name, error, isBase);
        }
        // Leaves without CountDone unless the package was given up, where PackageFailedForGood has
        // counted it. A retry will do its own counting, so each package counts once however many
        // attempts it takes.
        co_return;
    }
    try {
        UnzipLuaFile(bytes);
    } catch (const std::exception& e) {
        // Unreadable content is not retried: the same bytes would come back.
        _errorLoadInfo->erase(name);
        PackageFailedForGood(name, e.what(), isBase);
        co_return;
    }
    _errorLoadInfo->erase(name);
    CountDone(isBase);
}

void Boot::UnzipLuaFile(const std::vector<std::uint8_t>& bytes) {
    boot::UnzipLuaFile(bytes);
}

// A lost package still counts as done. Otherwise the total would never be reached and start-up
// would wait forever; the cleared flag makes the end of the round report the fatal error.
void Boot::PackageFailedForGood(const std::string& name, const std::string& error, bool isBase) {
    _loadLuaZipIsSuccess = false;
    engine::Log::Error("cannot load the script package " + name + ": " + error);
    DecEvent(2, name + ", " + error);
    CountDone(isBase);
}

void Boot::CountDone(bool isBase) {
    if (isBase)
        LoadOneLuaZComplete();
    else
        LoadOneLuaDComplete();
}

// Runs once per base package, loaded or given up. With 18 packages the halfway tip comes at the
// ninth.
void Boot::LoadOneLuaZComplete() {
    const int total = static_cast<int>(LuaZipFiles.size());
    ++_luaZLoadedCount;
    listenermgr::AddTickProgress(2);
    if (_luaZLoadedCount == total / 2) {
        listenermgr::Tips(101);
        ClientLogger::LuaZipEndOne();
    }
    // The count doubles as the next index: after the first package it is 1, so LuaZipFiles[1]
    // follows. IsLowLoaded must give the same answer for the whole round, or packages started
    // together would be started again here.
    if (DeviceClassify::IsLowLoaded() && _luaZLoadedCount < total) {
        StartPackageTask(LuaZipFiles[static_cast<std::size_t>(_luaZLoadedCount)], true);
        return;
    }
    // Success is judged only once the last package is in, so a failure neither cuts the others
    // short nor raises the fatal error more than once.
    if (_luaZLoadedCount != total) return;
    if (_loadLuaZipIsSuccess) {
        ClientLogger::LuaZipEndTwo();
        LoadNewLuaZip();
    } else {
        engine::Log::Error("Lua Zip loaded Fail::");
        ResUpdater::MyReporter::FatalError(Utils::ResTipsString::GetTips(5005));
    }
}

// Second round: the packages that have a copy in the persistent folder. It must wait for the whole
// base round, because a module stored later replaces one of the same name, and the updated copy
// has to win.
void Boot::LoadNewLuaZip() {
    _diffList.clear();
    for (const std::string& name : LuaZipFiles)
        if (Res::IsInPersistent(name)) _diffList.push_back(name);
    _luaDLoadedCount = 0;
    if (_diffList.empty()) {
        LoadAllLuaZAndLuaDComplete();
        return;
    }
    if (DeviceClassify::IsLowLoaded()) {
        StartPackageTask(_diffList[0], false);
        return;
    }
    // Loops over a copy, so the iteration does not depend on the member while the coroutines it
    // starts are running.
    const std::vector<std::string> list = _diffList;
    for (const std::string& name : list)
        StartPackageTask(name, false);
}

// The counterpart of LoadOneLuaZComplete for updated packages. The total is at least 1, since an
// empty list has already gone to the last step. One broken update is fatal even though the base
// copy of that package is loaded.
void Boot::LoadOneLuaDComplete() {
    const int total = static_cast<int>(_diffList.size());
    ++_luaDLoadedCount;
    if (DeviceClassify::IsLowLoaded() && _luaDLoadedCount < total) {
        StartPackageTask(_diffList[static_cast<std::size_t>(_luaDLoadedCount)], false);
        return;
    }
    if (_luaDLoadedCount != total) return;
    if (_loadLuaZipIsSuccess) {
        LoadAllLuaZAndLuaDComplete();
    } else {
        engine::Log::Error("New Lua Zip loaded Fail::");
        ResUpdater::MyReporter::FatalError(Utils::ResTipsString::GetTips(5005));
    }
}

// The common end of three routes: the editor's loose files, no updated packages, and all updated
// packages loaded. Activating main is the last step because its scripts may ask for any module at
// once.
void Boot::LoadAllLuaZAndLuaDComplete() {
    DecEvent(1, "");
    _errorLoadInfo.reset();
    ClientLogger::LuaZipEndThree();
    if (main) main->gameObject()->SetActive(true);
}

// A relative folder is taken from the application's data path, an absolute one as it stands.
std::string Boot::EditorLuaFolder() const {
    std::filesystem::path folder(luaFolderInEditor);
    if (folder.is_absolute()) return folder.string();
    return (std::filesystem::path(engine::Application::dataPath) / folder).string();
}

std::optional<std::string> Boot::LuaLoaderDelegateFromFile(std::string_view name,
                                                           std::string& absoluteName) const {
    std::string rel(name);
    // The ending goes before the dots are turned: "ui.panel.lua" becomes "ui/panel" and then the
    // file "ui/panel.lua". In the other order it would become "ui/panel/lua". Letter case is kept,
    // unlike in the package store.
    if (rel.ends_with(".lua")) rel.resize(rel.size() - 4);
    for (char& c : rel)
        if (c == '.') c = '/';
    std::filesystem::path path;
    try {
        path = engine::JoinSafeRelativePath(EditorLuaFolder(), rel + ".lua");
    } catch (const engine::UnsafePathError& e) {
        // A refused name counts as a module not found, so the exception stays out of the runtime;
        // absoluteName is left as it was.
        engine::Log::Error(std::string("script module name refused: ") + e.what());
        return std::nullopt;
    }
    // Also when it is missing: the runtime's message names the file looked for.
    absoluteName = path.string();
    // Binary mode hands the source over byte for byte, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Logs the milliseconds since the previous checkpoint, the first being measured from
// InitScriptRuntime. The same reading of the clock ends one interval and starts the next, so the
// time spent logging falls into the next one. When the logging is off, watcher_ does not move
// either.
void Boot::PerfCheckpoint(std::string_view name) {
    if (!engine::Application::isEditor || !Utils::GameLogger::IsPerf()) return;
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - watcher_).count();
    Utils::GameLogger::LogInfo("perf", fmt::format("{0} {1}", name, ms));
    watcher_ = now;
}
