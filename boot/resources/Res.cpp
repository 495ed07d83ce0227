/*
 * Turns resource names into paths and URLs and keeps the records that decide which copy of a
 * resource is used. GetResPath and GetAssetBundleLoadResPath pick the persistent data folder only
 * when useStreamVersion is false and persistenceResList holds the name; otherwise they answer with
 * the streaming assets. ChangeLocalNewResInfo updates the local info and that set together and
 * saves in batches, and a later run restores both from the saved file. RES_BUNDLE_ID must be set
 * before SetCDNPath and before local info is loaded or saved, since it forms part of the URL and
 * heads the file.
 */
#include "boot/resources/Res.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "boot/resources/API.h"
#include "boot/update/HotUpdater.h"
#include "boot/update/TextLines.h"
#include "engine/app/Application.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/World.h"
#include "platform/android/AndroidShell.h"
#include "platform/facade/PlatformHelper.h"

namespace ResUpdater {

namespace fs = std::filesystem;
using engine::Application;

namespace {

bool FileExists(const std::string& path) {
    // The error_code overload keeps a missing or unreadable path from throwing; such a path, like
    // a folder, simply answers false.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A name from outside joined to a folder, or none when it is not a safe
// relative name (then it names no file).
std::optional<std::string> SafeJoin(const std::string& folder, std::string_view name) {
    if (!engine::IsSafeRelativePath(name)) return std::nullopt;
    return folder + "/" + std::string(name);
}

// Folds an unsafe name, a missing file and a failed query into 0, so a caller cannot tell them
// from an empty file.
std::int64_t FileLength(const std::optional<std::string>& path) {
    if (!path) return 0;
    std::error_code ec;
    auto n = fs::file_size(*path, ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, which the line readers below treat like
    // an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// ---- Ids and versions ----

std::string Res::GetDLCVersion() {
    if (DLC_VERSION.empty()) {
        // The first argument makes this read the shipped copy, even when another dlc.version lies
        // in the persistent data folder.
        auto bytes = ResUtils::ReadBytesSync(true, "dlc.version");
        if (bytes) {
            std::string text(bytes->begin(), bytes->end());
            auto lines = boot::SplitLines(boot::SkipUtf8Bom(text));
            // An empty or blank file counts as no file: nothing is cached.
            if (!lines.empty()) DLC_VERSION = std::string(boot::Trim(lines[0]));
        }
    }
    return DLC_VERSION;
}

std::string Res::GetBundleVersion() {
    Platform::AndroidShell& shell = Platform::AndroidShell::Current();
    Platform::ShellClass bridge(shell, Platform::kShellPlatformClass);  // released on every way out
    if (bridge.handle() == 0)
        throw Platform::ShellError(std::string("no shell class ") + Platform::kShellPlatformClass);
    std::optional<std::string> answer =
        shell.CallStaticString(bridge.handle(), "jniCall", {"getAndroidVersion", ""});
    // A call that returns no string becomes an empty version; only a missing class is turned into
    // an exception here.
    return answer.value_or("");
}

std::string Res::CdnBaseUrl() {
    std::string base(boot::Trim(engine::GetSetting<"boot.cdnHost">()));
    if (base.find("://") == std::string::npos) base = "https://" + base;
    while (base.ends_with('/'))
        base.pop_back();
    return base;
}

void Res::SetCDNPath() {
    const std::string base = CdnBaseUrl();
    CDN_MAIN = {base + "/Zelmora/Android/" + RES_BUNDLE_ID + "/"};
    CDN_CONF = {base + "/Zelmoraserverlist/zs/"};
    // The facade answers its path operations from its own copy.
    Platform::PlatformHelper::CDN_MAIN = CDN_MAIN;
    Platform::PlatformHelper::CDN_CONF = CDN_CONF;
}

// ---- Paths ----

std::string Res::GetResPath(bool isStream, std::string_view res) {
    if (isStream) return Application::streamingAssetsPath + "/" + std::string(res);
    return "file://" + Application::persistentDataPath + "/" + std::string(res);
}

std::string Res::GetResPath(std::string_view res) {
    bool persistent = !useStreamVersion && IsInPersistent(res);
    return GetResPath(!persistent, res);
}

std::string Res::GetAssetBundleLoadResPath(std::string_view res) {
    bool persistent = !useStreamVersion && IsInPersistent(res);
    return (persistent ? Application::persistentDataPath : Application::streamingAssetsPath) + "/" +
           std::string(res);
}

std::string Res::GetNewAssetBundleLoadResPath(std::string_view res, int tag) {
    // PERSISTENT_RES forces the persistent folder even while useStreamVersion is true; other tags
    // fall back to the usual choice, so STREAMING_RES does not by itself force the streaming
    // assets.
    if (tag == PERSISTENT_RES) return Application::persistentDataPath + "/" + std::string(res);
    return GetAssetBundleLoadResPath(res);
}

// Answers with a load path, or with the text "0" when no local copy is known. Callers must compare
// with "0", as the result is never empty.
std::string Res::CheckResIsLocal(std::string_view name) {
    if (IsInPersistent(name)) {
        auto path = SafeJoin(Application::persistentDataPath, name);
        if (path && FileExists(*path)) return GetNewAssetBundleLoadResPath(name, PERSISTENT_RES);
        // A name in the persistent set whose file is gone, or whose name is unsafe, ends here; the
        // shipped manifest is not consulted for it.
        return "0";
    }
    // Shipped in the streaming assets, by the background download's copy of
    // their manifest.
    if (HotUpdater::Instance) {
        if (CheckWholeVersionState* state = HotUpdater::Instance->GetCheckWholeVersion()) {
            const auto& stream = state->GetStreamInfo();
            // The name is known not to be in the persistent set at this point, so the
            // STREAMING_RES tag leads to the streaming folder.
            if (stream && stream->Md5List && stream->Md5List->contains(name))
                return GetNewAssetBundleLoadResPath(name, STREAMING_RES);
        }
    }
    return "0";
}

bool Res::IsPersistentLocal(std::string_view name) {
    return engine::IsSafeRelativePath(name) && FileExists(API::PersistentAssetRoot() + std::string(name));
}

bool Res::IsStreamingAssetsRoot(std::string_view name) {
    return engine::IsSafeRelativePath(name) && FileExists(API::StreamingAssetsRoot() + std::string(name));
}

void Res::AddStreamingAssets(std::string_view name) {
    // The list has no index, so this scan is what keeps names unique, at a cost that grows with
    // the list.
    if (!IsStreamingAssets(name)) streamingAssetsList.Add(std::string(name));
}

bool Res::IsStreamingAssets(std::string_view name) {
    const auto& items = streamingAssetsList.items;
    return std::find(items.begin(), items.end(), name) != items.end();
}

// ---- Scenes and built-in resources ----

bool Res::LoadScene(std::string_view name) {
    engine::World* world = engine::World::Current();
    return world && world->LoadScene(name);
}

std::shared_ptr<engine::SceneLoadOperation> Res::LoadSceneAsync(std::string_view name) {
    return engine::LoadSceneAsync(name);
}

namespace {
// The path and callback are taken by value because the coroutine outlives the call that started
// it; a string_view could dangle by the time loading ends.
engine::Task ResourcesLoadTask(std::string path, Res::AssetLoadDone done) {
    auto request = engine::Resources::LoadAsync(path);
    // A named awaitable: GCC 12 mishandles lambda temporaries inside co_await.
    engine::Until loaded{[request] { return request->isDone; }};
    co_await loaded;
    if (!done) co_return;
    if (request->asset)
        done(request->asset, std::nullopt);
    else
        done(nullptr, fmt::format("Resources has no asset {}", path));
}
}  // namespace

void Res::ResourcesLoadAsync(std::string_view path, AssetLoadDone done) {
    // A weak handle: a host component destroyed since it was set reads as none.
    if (!MyBehaviour) {
        engine::Log::Error(fmt::format("ResourcesLoadAsync {}: no host behaviour is set", path));
        return;
    }
    // The task belongs to the host component, so the callback comes later from that component's
    // coroutine and not from within this call.
    MyBehaviour->StartCoroutine(ResourcesLoadTask(std::string(path), std::move(done)));
}

// ---- Local resource info ----

std::string Res::GetLocalNewResPath() {
    // Creates an empty file when there is none. If that fails, the error is logged and the path is
    // still returned, and the loader then reads it as empty.
    std::string path = API::PersistentAssetRoot() + LOCAL_RES_NAME;
    if (!FileExists(path)) {
        try {
            engine::WriteFileAtomic(path, std::string_view());
        } catch (const engine::FileWriteError& e) {
            engine::Log::Error(e.what());
        }
    }
    return path;
}

void Res::LoadLocalNewResInfo() {
    // Replaces the records held in memory before anything is read, so each early return leaves an
    // empty map and not an unset one.
    localNewResInfos.emplace();
    std::string text = ReadWholeFile(GetLocalNewResPath());
    auto lines = boot::SplitLines(boot::SkipUtf8Bom(text));
    // The first line must equal the current RES_BUNDLE_ID exactly. Records written under another
    // bundle id are ignored as a whole, and the next save overwrites them.
    if (lines.empty() || lines[0] != RES_BUNDLE_ID) return;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Fields are name, MD5, size, level and priority: "a.bundle|0f|2048|3|1" gives size 2048,
        // level 3 and priority 1. Lines with fewer than five fields and repeated names are passed
        // over silently, so the first record of a name wins.
        auto f = boot::Split(lines[i], '|');
        if (f.size() < 5 || localNewResInfos->contains(f[0])) continue;
        auto size = boot::ParseInt64(f[2]);
        auto level = boot::ParseInt32(f[3]);
        auto priority = boot::ParseInt32(f[4]);
        if (!engine::IsSafeRelativePath(f[0]) || !size || !level || !priority) {
            engine::Log::Warning(fmt::format("{} line {} skipped: malformed record {}", LOCAL_RES_NAME, i + 1,
                                             engine::QuotedForMessage(lines[i])));
            continue;
        }
        std::string name(f[0]);
        localNewResInfos->TryAdd(name, Aio::ResInfoData(name, *level, *size, std::string(f[1]), *priority));
    }
}

void Res::SaveLocalNewResInfo() {
    // Saving before loading is allowed but writes only what was recorded in this run, replacing
    // the earlier file, so load first when its records matter.
    if (!localNewResInfos) localNewResInfos.emplace();
    // Always the whole file through a temporary and a rename: no stale tail
    // and nothing lost when the program stops mid-save.
    std::string text = RES_BUNDLE_ID + "\n";
    // The field order must match the indexes used in LoadLocalNewResInfo.
    for (const auto& [name, r] : *localNewResInfos)
        text += fmt::format("{}|{}|{}|{}|{}\n", r.name, r.md5, r.size, r.level, r.priority);
    try {
        engine::WriteFileAtomic(API::PersistentAssetRoot() + LOCAL_RES_NAME, text);
    } catch (const engine::FileWriteError& e) {
        engine::Log::Error(e.what());
    }
}

// Records a resource now present in persistent data. Both the map and the persistent set change at
// once, but the file may lag behind until a batch is full.
void Res::ChangeLocalNewResInfo(std::string_view key, std::string_view md5, std::int64_t size) {
    if (!localNewResInfos) localNewResInfos.emplace();
    if (Aio::ResInfoData* r = localNewResInfos->Find(key)) {
        r->md5 = std::string(md5);
        // A size of zero or less means unknown and keeps the recorded one; level and priority of
        // an existing record are left alone too. A new record starts with level and priority 0.
        if (size > 0) r->size = size;
    } else {
        localNewResInfos->TryAdd(std::string(key), Aio::ResInfoData(std::string(key), 0, size < 0 ? 0 : size,
                                                                    std::string(md5), 0));
    }
    persistenceResList.emplace(key);
    // Saves after I_Change_Num resources or M_Size bytes since the last batch, whichever comes
    // first. With the default of 5 and oldSmallCount at 10, a loadedSmallCount of 14 does not save
    // by count, while 15 does. The counters are only compared here; they must be advanced
    // elsewhere.
    if (loadedSmallCount - oldSmallCount >= I_Change_Num || loadedSize - oldSmallSize >= M_Size) {
        SaveLocalNewResInfo();
        oldSmallCount = loadedSmallCount;
        oldSmallSize = loadedSize;
    }
}

void Res::RefreshLocalNewResInfoByUpdateRes(std::string_view key) {
    // Drops the separate local record but keeps the name in the persistent set, so path lookups
    // still find the persistent copy. The file changes only at the next save.
    if (localNewResInfos) localNewResInfos->Remove(key);
    persistenceResList.emplace(key);
}

// Run after LoadLocalNewResInfo: it rebuilds the persistent set from the loaded records, then
// rewrites the file.
void Res::LoadLocalNewResInfoToPersistenceResList() {
    if (!localNewResInfos) localNewResInfos.emplace();
    for (const auto& [name, r] : *localNewResInfos) {
        if (IsInPersistent(name)) continue;
        auto path = SafeJoin(Application::persistentDataPath, name);
        // A record whose file has vanished stays in the map but is kept out of the set, so lookups
        // fall back to the streaming assets.
        if (path && FileExists(*path)) persistenceResList.insert(name);
    }
    SaveLocalNewResInfo();
}

// ---- Background download ----

namespace {

// May be null, either without a hot-update component or while it has no background state, so each
// caller tests the result.
CheckWholeVersionState* Background() {
    return HotUpdater::Instance ? HotUpdater::Instance->GetCheckWholeVersion() : nullptr;
}

}  // namespace

void Res::BegionLoadingRes(bool isStop, int loadNum) {
    if (auto* s = Background()) s->StartLoadingRes(isStop, loadNum);
}

void Res::StopLoadingRes() {
    if (auto* s = Background()) s->Stop(true);
}

void Res::RestartLoadingRes() {
    if (auto* s = Background()) s->Stop(false);
}

bool Res::IsLoadingStop() {
    auto* s = Background();
    return s && s->isStopLoading;
}

bool Res::IsInitLoadingOk() {
    auto* s = Background();
    return s && s->isLoadingInitOK;
}

void Res::AddLoadingRes(std::string_view key) {
    if (auto* s = Background()) s->AddLoadingRes(key);
}

void Res::LuaLoadingResToLocal(std::string_view name, std::int64_t size) {
    auto* s = Background();
    if (!s) return;
    std::string md5;
    // A manifest entry overrides the size given by the caller; without one the MD5 is passed on
    // empty.
    if (s->WholeAppInfo && s->WholeAppInfo->Md5List)
        if (const Md5Size* e = s->WholeAppInfo->Md5List->Find(name)) {
            md5 = e->Md5;
            size = e->Size;
        }
    s->LuaLoadedResCompleted(name, md5, size);
}

// ---- Used-resource notes ----

std::string Res::GetTasknNotesFilePath() {
    const std::string& data = Application::dataPath;
    std::size_t slash = data.rfind('/');
    // Puts the notes beside the data path and not inside it: "/data/app/x/base.apk" gives
    // "/data/app/x/notesloadres.version". Without a slash the bare name is relative to the working
    // folder.
    return (slash == std::string::npos ? std::string() : data.substr(0, slash + 1)) + "notesloadres.version";
}

void Res::TasknNotesFile() {
    std::string path = GetTasknNotesFilePath();
    // The flag only spares the file check after this run has created the file. A file that existed
    // before leaves it false and is checked on each call.
    if (!IS_TasknNotesFile && !FileExists(path)) {
        try {
            engine::WriteFileAtomic(path, std::string_view());
            IS_TasknNotesFile = true;
        } catch (const engine::FileWriteError& e) {
            engine::Log::Error(e.what());
        }
    }
    LoadResListInfo();
}

namespace {
std::int64_t NotedFileLength(std::string_view name) {
    // Names containing ".bundle" are measured in the streaming assets, all others under the data
    // path. An unsafe or missing file counts as 0 bytes.
    bool bundle = name.find(".bundle") != std::string_view::npos;
    return FileLength(SafeJoin(bundle ? Application::streamingAssetsPath : Application::dataPath, name));
}
}  // namespace

void Res::LoadResListInfo() {
    if (isReader) return;
    // Set before reading, so a missing or empty file is not tried again until Reset.
    isReader = true;
    std::string text = ReadWholeFile(GetTasknNotesFilePath());
    auto lines = boot::SplitLines(boot::SkipUtf8Bom(text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto f = boot::Split(lines[i], '|');
        if (f.size() < 2) continue;
        auto level = boot::ParseInt32(f[1]);
        // The size field is optional: "ui.bundle|3|500" takes 500, while "ui.bundle|3" measures
        // the file now. A size that is present but not a number makes the line malformed instead.
        std::optional<std::int64_t> size = f.size() > 2 ? boot::ParseInt64(f[2]) : NotedFileLength(f[0]);
        if (!level || !size) {
            engine::Log::Warning(fmt::format("notesloadres.version line {} skipped: malformed record {}",
                                             i + 1, engine::QuotedForMessage(lines[i])));
            continue;
        }
        std::string name(f[0]);
        resInfoList.TryAdd(name, Aio::ResInfoData(name, *level, *size, "0", 0));
    }
}

void Res::TakenNotesUseedResInfo(std::string_view name) {
    // Earlier notes are loaded first, so the duplicate test also covers names noted in previous
    // runs and the file does not gain a second line for them.
    TasknNotesFile();
    if (name.empty() || resInfoList.contains(name)) return;
    resInfoList.TryAdd(std::string(name), Aio::ResInfoData(std::string(name), curLevel, 0, "0", 0));
    std::int64_t length = NotedFileLength(name);
    std::ofstream out(GetTasknNotesFilePath(), std::ios::binary | std::ios::app);
    out << fmt::format("{}|{}|{}\n", name, curLevel, length);
    // A failed open is caught here as well, since the stream stays in its failed state through the
    // write.
    if (!out) engine::Log::Error(fmt::format("cannot append to {}", GetTasknNotesFilePath()));
}

// Repeats the initial values from the class declaration, so a default changed there must be
// changed here too.
void Res::Reset() {
    IS_SUBMIT_AUDIT = false;
    BUNDLE_ID.clear();
    RES_BUNDLE_ID.clear();
    DLC_VERSION.clear();
    RES_VERSION = "999";
    IS_MULTI_LANGUAGE = false;
    M_Size = 1048576.0f;
    I_Change_Num = 5;
    LOCAL_RES_NAME = "localres_app.version";
    SMALL_APP_RES_NAME = "smallapp.version";
    NOT_IN_SMALL_APP_RES_NAME = "notinsmallapp.version";
    WHOLE_APP_VERSION = "whole_app.version";
    SMALL_RES_PATH_NAME = "smallres";
    loadedSmallAllCount = loadedSmallCount = loadAllSize = loadedSize = oldSmallCount = oldSmallSize = 0;
    IS_TasknNotesFile = false;
    useStreamVersion = true;
    persistenceResList.clear();
    localNewResInfos.reset();
    streamingAssetsList.Clear();
    isReader = false;
    curLevel = 0;
    resInfoList.clear();
    useAssetBundleInEditor = recordSmallResInfo = false;
    MyBehaviour = nullptr;
    CDN_MAIN.clear();
    CDN_CONF.clear();
}

// ---- ResUtils ----

std::string ResUtils::GetUrl(bool isInStreaming, std::string_view fn) {
    if (isInStreaming) return Application::streamingAssetsPath + "/" + std::string(fn);
    std::string path = Application::persistentDataPath + "/" + std::string(fn);
    // Only the persistent side is checked for existence; an empty URL tells the readers there is
    // no file. A missing shipped file shows up later, as a failed fetch.
    return FileExists(path) ? "file://" + path : std::string();
}

std::optional<std::vector<std::uint8_t>> ResUtils::ReadBytesSync(bool isInStreaming, std::string_view fn) {
    std::string url = GetUrl(isInStreaming, fn);
    if (url.empty()) return std::nullopt;
    return engine::UrlFetch::ReadBytesSync(url);
}

// Calls the callback once, if there is one, on whichever path the read ends. A missing persistent
// file is reported at once with null bytes and is not retried.
engine::Task ResUtils::ReadBytesCoroutine(bool isInStreaming, std::string fn, ReadCallback callback) {
    std::string url = GetUrl(isInStreaming, fn);
    if (url.empty()) {
        if (callback) callback(true, "file not exist", fn, nullptr);
        co_return;
    }
    auto fetch = engine::UrlFetch::Get(url);
    engine::Until fetched{[fetch] { return fetch->isDone(); }};
    co_await fetched;
    if (fetch->error().empty()) {
        if (callback) callback(false, "", fn, &fetch->bytes());
        co_return;
    }
    // One more attempt; its outcome is reported either way.
    auto again = engine::UrlFetch::Get(url);
    engine::Until refetched{[again] { return again->isDone(); }};
    co_await refetched;
    // The bytes pointer is not null here even when the second attempt failed, so the callback must
    // test the error flag and not the pointer.
    if (callback) callback(!again->error().empty(), again->error(), fn, &again->bytes());
}

std::string ResUtils::ComputeMd5(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
    std::string out;
    // Two digits per byte keep leading zeros, so 0x0a gives "0a" and the 16-byte MD5 always
    // becomes 32 lowercase characters. If no digest is produced, n stays 0 and the text is empty.
    for (unsigned int i = 0; i < n; ++i)
        out += fmt::format("{:02x}", digest[i]);
    return out;
}

}  // namespace ResUpdater
