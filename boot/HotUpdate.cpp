/*
 * Drives the update as a set of callbacks that meet in CheckUpdateComplete. A one-second poll
 * calls Resume when the network is up and no round is running, and Resume clears old state before
 * starting the server list, the resource check and the whole-package manifest. The resource check
 * waits for its manifests, picks the files that differ and hands them to DownloadRes, if need be
 * after the player confirms. Each task sets its flag on HotUpdater, and the last one to finish
 * stops the poll and calls Complete. The tasks keep plain pointers to the HotUpdater that owns
 * them.
 */
#include "boot/HotUpdate.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "boot/API.h"
#include "boot/ClientLogger.h"
#include "boot/MyReporter.h"
#include "boot/PlatformInfomation.h"
#include "boot/Res.h"
#include "boot/ResTipsString.h"
#include "boot/ScriptPackage.h"
#include "boot/listenermgr.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace ResUpdater {

namespace fs = std::filesystem;
using Utils::ClientLogger;
using Utils::ResTipsString;

namespace {

engine::Text* TextAt(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

void SetTextTip(const char* path, int tip) {
    if (engine::Text* t = TextAt(path)) t->SetText(ResTipsString::GetTips(tip));
}

// A tip used as a format: "{0}", "{1}" replaced by the given texts.
std::string FormatTip(std::string text, const std::vector<std::string>& args) {
    // Each search resumes after the inserted text, so an argument that holds its own key is not
    // replaced again. "{0}/{1}" with "1.5" and "3.0" becomes "1.5/3.0".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + args[i].size()))
            text.replace(at, key.size(), args[i]);
    }
    return text;
}

// 1572864 bytes give "1.5"; sizes under about 0.05 MiB show as "0.0".
std::string MiB(std::int64_t bytes) {
    return fmt::format("{:.1f}", static_cast<double>(bytes) / 1024.0 / 1024.0);
}

// Leaves _isUpdating as it is, so the poll does not start a new round while the network stays
// reachable.
void Fatal(int tip) {
    listenermgr::StopUpdateProgress(true);
    MyReporter::FatalNetworkError(ResTipsString::GetTips(tip));
}

std::string Ticks() {
    return std::to_string(Downloader::NowTicks());
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// ---- ConfirmUpdate ----

void ConfirmUpdate::OnYse() {
    if (!ConfirmAction) return;
    ConfirmAction();
    gameObject()->SetActive(false);
}

void ConfirmUpdate::OnNo() {
    if (!CancelAction) return;
    CancelAction();
    gameObject()->SetActive(false);
}

// ---- HotUpdater ----

HotUpdater::~HotUpdater() {
    // The download callbacks hold plain pointers to this object and its tasks. Members are
    // destroyed in reverse order, the tasks before the downloader, so the queue is cleared while
    // they all still exist.
    if (downloader) downloader->Clear();
    if (Instance == this) Instance = nullptr;
}

void HotUpdater::Start() {
    downloader = std::make_unique<Downloader>(8, API::PersistentAssetRoot(), this);
    CheckBundleVersion = std::make_unique<CheckBundleVersionState>(this);
    DownloadResTask = std::make_unique<DownloadRes>(this);
    Res::LoadLocalNewResInfo();

    if (engine::GameObject* panel = engine::GameObject::Find("/CanvasLayers/loading/PanelConfirm")) {
        script = engine::Ref<ConfirmUpdate>(panel->GetComponent<ConfirmUpdate>());
        panel->SetActive(false);
    }
    SetTextTip("/CanvasLayers/loading/PanelConfirm/BackImage/Text#5348", 993);
    SetTextTip("/CanvasLayers/loading/PanelConfirm/ButtonYes/Text#59", 996);
    SetTextTip("/CanvasLayers/loading/PanelConfirm/ButtonNo/Text#87", 994);
    SetTextTip("/CanvasLayers/loading/PanelError/ButtonYes/textConfirm", 996);
    SetTextTip("/CanvasLayers/loading/PanelError/BackImage/Text#5124", 997);

    Instance = this;
    _isServerListOk = _isAppResOk = _isWholeResOk = false;
    poll_ = StartCoroutine(PollTask());
    // The first poll already resumed when the network is there; resume only
    // when it did not, so the three tasks start once.
    if (IsConnected() && !_isUpdating) Resume();
}

engine::Task HotUpdater::PollTask() {
    for (;;) {
        RequestConnect();
        co_await engine::RealSeconds{1.0f};
    }
}

bool HotUpdater::IsConnected() {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

// Acts on changes only: while reachable with a round running it does nothing, and the first
// reachable poll after a loss closes the error and starts over.
void HotUpdater::RequestConnect() {
    if (IsConnected()) {
        if (_isUpdating) return;
        MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(995), ResTipsString::GetTips(996));
        MyReporter::CloseError();
        Resume();
        listenermgr::StopUpdateProgress(false);
        return;
    }
    // With _count from 0, five unreachable polls raise it to 5 and the sixth shows the error; it
    // then moves to 6, so the dialog is not raised again on each later poll.
    if (_count == 5) {
        listenermgr::StopUpdateProgress(true);
        MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(997), ResTipsString::GetTips(998));
        MyReporter::FatalNetworkError(ResTipsString::GetTips(999), [this] { RetryNetwork(); });
    }
    _isUpdating = false;
    ++_count;
}

// Starts no task itself: the running poll calls Resume once the network is back, or counts up to
// the error again.
void HotUpdater::RetryNetwork() {
    _count = 0;
    MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(995), ResTipsString::GetTips(996));
    MyReporter::CloseError();
}

void HotUpdater::Resume() {
    _isUpdating = true;
    _isServerListOk = false;
    _isAppResOk = false;
    // Results of the earlier round go before the new tasks start, so its counts and manifests
    // cannot mix with the new ones.
    DownloadResTask->Clear();
    CheckBundleVersion->Clear();
    downloader->Clear();
    StartServerList();
    CheckBundleVersion->Start();
    StartWholeRes();
}

void HotUpdater::StartServerList() {
    listenermgr::Tips(61);
    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::SERVER_LIST;
    info.Url = fmt::format("serverlist/{}.z?version={}", PlatformInfomation::GetOperatorName(), Ticks());
    info.Fn = "lua/serverlist.z";
    info.Validate = [](const std::vector<std::uint8_t>& body) -> std::optional<std::string> {
        // The list is code that runs: keep the older copy unless this one is a whole package.
        try {
            ScriptPackage::Parse(body);
        } catch (const std::exception& e) {
            return std::string("not a script package: ") + e.what();
        }
        return std::nullopt;
    };
    info.Callback = [this](bool isError, const std::string&, const std::string&,
                           const std::vector<std::uint8_t>*, const std::optional<std::string>&, int, bool) {
        // A failed download is fatal only when no earlier copy is on disk; with one, the update
        // goes on using it.
        if (isError && !fs::exists(API::PersistentAssetRoot() + "lua/serverlist.z")) {
            Fatal(5002);
            return;
        }
        Res::persistenceResList.insert("lua/serverlist.z");
        listenermgr::AddTickProgress(10);
        ServerListOk();
    };
    downloader->StartDownload(std::move(info));
}

void HotUpdater::StartWholeRes() {
    listenermgr::Tips(62);
    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::WHOLE_RES;
    info.Url = Res::WHOLE_APP_VERSION + "?version=" + Ticks();
    info.Fn = "whole_app.version";
    info.Callback = [this](bool isError, const std::string&, const std::string& fn,
                           const std::vector<std::uint8_t>*, const std::optional<std::string>&, int, bool) {
        if (isError) {
            Fatal(5003);
            return;
        }
        engine::Log::Info(" *** DownloadWholeRes::: OK == " + fn);
        listenermgr::AddTickProgress(10);
        WholeAppOK();
    };
    downloader->StartDownload(std::move(info));
}

// Reached when the bundle id differs, the packaged resources are new enough, no file needs
// downloading, or the last download completes without errors.
void HotUpdater::AppResOk() {
    _isAppResOk = true;
    ClientLogger::AppResOk();
    CheckUpdateComplete();
}

void HotUpdater::ServerListOk() {
    _isServerListOk = true;
    ClientLogger::ServerListLog();
    CheckUpdateComplete();
}

void HotUpdater::WholeAppOK() {
    _isWholeResOk = true;
    CheckUpdateComplete();
}

// The tasks finish in any order, so each calls this and the last one through completes the update.
void HotUpdater::CheckUpdateComplete() {
    if (_isServerListOk && _isAppResOk && _isWholeResOk) UpdateComplete();
}

void HotUpdater::UpdateComplete() {
    listenermgr::Tips(99);
    listenermgr::SetData(0);
    ClientLogger::GameAppResOk();
    // Stops the poll and the queue before Complete runs, so no new round starts behind it.
    Clear();
    if (!completed_ && Complete) {
        completed_ = true;
        Complete();
    }
}

void HotUpdater::Clear() {
    _isServerListOk = _isAppResOk = _isWholeResOk = false;
    if (poll_) StopCoroutine(poll_);
    poll_ = {};
    if (DownloadResTask) DownloadResTask->Clear();
    if (CheckBundleVersion) CheckBundleVersion->Clear();
    if (downloader) downloader->Clear();
}

// ---- CheckBundleVersionState ----

void CheckBundleVersionState::Clear(bool all) {
    // A read still running could fill its slot after the reset, so both are stopped first.
    if (updater_) {
        if (streamRead_) updater_->StopCoroutine(streamRead_);
        if (persistentRead_) updater_->StopCoroutine(persistentRead_);
    }
    streamRead_ = persistentRead_ = {};
    _persistentInfo.reset();
    _cdnInfo.reset();
    if (all) _streamInfo.reset();
    ended_ = false;
}

void CheckBundleVersionState::Start() {
    Clear(true);
    listenermgr::Tips(31);
    Res::useStreamVersion = false;
    Res::persistenceResList.clear();

    auto parsed = [this](std::optional<AppResVersion>& slot) {
        return [this, &slot](bool isError, const std::string& err, const std::string& fn,
                             const std::vector<std::uint8_t>* data) {
            // Filled even when the read failed, so an empty slot means still waiting and Check can
            // go on without this source.
            slot.emplace();
            if (isError || !data)
                engine::Log::Info("info = " + err + ", fn = " + fn);
            else
                slot->Parse(*data);
            listenermgr::AddTickProgress(10);
            Check();
        };
    };
    streamRead_ =
        updater_->StartCoroutine(ResUtils::ReadBytesCoroutine(true, app_version, parsed(_streamInfo)));
    persistentRead_ = updater_->StartCoroutine(
        ResUtils::ReadBytesCoroutine(false, kPersistentName, parsed(_persistentInfo)));

    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::APP_RES;
    info.Url = "app_res.version?version=" + Ticks();
    // Saved beside the persistent manifest, which stays in force until CommitResVersion replaces
    // it.
    info.Fn = kLatestName;
    info.Callback = [this](bool isError, const std::string& err, const std::string& fn,
                           const std::vector<std::uint8_t>* data, const std::optional<std::string>&, int,
                           bool) {
        _cdnInfo.emplace();
        if (isError || !data)
            engine::Log::Info("info = " + err + ", fn = " + fn);
        else
            _cdnInfo->Parse(*data);
        listenermgr::AddTickProgress(10);
        ClientLogger::AppResEnd();
        Check();
    };
    updater_->downloader->StartDownload(std::move(info));
}

// Runs after each source arrives, in any order, and returns early while the next decision lacks
// its manifest. The CDN manifest comes first, since the later decisions compare against it.
void CheckBundleVersionState::Check() {
    if (ended_ || !_cdnInfo) return;
    if (!_cdnInfo->HasBundleIdAndResVersion()) {
        ended_ = true;
        Fatal(5003);
        return;
    }
    // Another bundle id means no files are compared or downloaded: the CDN's version is taken and
    // the check passes.
    if (*_cdnInfo->BundleId != Res::RES_BUNDLE_ID) {
        Res::RES_VERSION = _cdnInfo->ResVersionStr.value_or("");
        updater_->AppResOk();
        return;
    }
    if (!_streamInfo) return;
    // Packaged version 12 against CDN version 10 passes at once with "12", without waiting for the
    // persistent manifest.
    if (_streamInfo->HasBundleIdAndResVersion() && _streamInfo->ResVersion >= _cdnInfo->ResVersion) {
        Res::RES_VERSION = std::to_string(_streamInfo->ResVersion);
        updater_->AppResOk();
        return;
    }
    if (!_persistentInfo) return;
    Res::RES_VERSION = _cdnInfo->ResVersionStr.value_or("");
    CheckMd5List();
}

// Sorts each CDN file into one of three cases: a matching persistent copy, a matching packaged
// copy, or the download list. Needs all three manifests to be filled in.
void CheckBundleVersionState::CheckMd5List() {
    listenermgr::Tips(42);
    _downloadList = {};
    _persistentInfo->ParseMd5List();
    _cdnInfo->ParseMd5List();
    bool streamParsed = false;
    for (const auto& [name, entry] : *_cdnInfo->Md5List) {
        const Md5Size* persistent = _persistentInfo->Md5List->Find(name);
        if (persistent && *persistent == entry) {
            // The manifest entry alone is not proof, so the file itself is checked; the cheap size
            // test comes first and spares hashing a file of the wrong length.
            auto bytes = ReadFile(fs::path(API::PersistentAssetRoot() + name));
            if (bytes && bytes->size() == static_cast<std::size_t>(entry.Size) &&
                ResUtils::ComputeMd5(*bytes) == entry.Md5) {
                Res::persistenceResList.insert(name);
                Res::RefreshLocalNewResInfoByUpdateRes(name);
                continue;
            }
        }
        // Parsed at most once, and only when some file has no good persistent copy.
        if (!streamParsed && _streamInfo) {
            _streamInfo->ParseMd5List();
            streamParsed = true;
        }
        const Md5Size* streaming =
            _streamInfo && _streamInfo->Md5List ? _streamInfo->Md5List->Find(name) : nullptr;
        if (streaming && *streaming == entry) continue;
        _downloadList.Set(name, entry);
    }
    listenermgr::AddTickProgress(10);
    if (_downloadList.size() == 0) {
        CommitResVersion();
        updater_->AppResOk();
        return;
    }
    ClientLogger::updateStart();
    std::int64_t sum = 0;
    for (const auto& [name, entry] : _downloadList)
        sum += entry.Size;
    // A list of zero-size files still has to be fetched, but there is no size to ask the player
    // about.
    if (sum <= 0) {
        ClientLogger::acceptResUpdate();
        updater_->DownloadResTask->Start(_downloadList);
        return;
    }
    listenermgr::StopUpdateProgress(true);
    ConfirmUpdate* panel = updater_->script.Get();
    if (!panel) {
        engine::Log::Error("the confirmation panel is missing; the update cannot be confirmed");
        return;
    }
    panel->gameObject()->SetActive(true);
    if (panel->text) panel->text->SetText(FormatTip(ResTipsString::GetTips(4001), {MiB(sum)}));
    panel->ConfirmAction = [this] { ConfirmHandler(); };
    panel->CancelAction = [this] { CancelHandler(); };
}

void CheckBundleVersionState::ConfirmHandler() {
    listenermgr::StopUpdateProgress(false);
    if (ConfirmUpdate* panel = updater_->script.Get()) {
        // Both actions go, so a second press of either button does nothing.
        panel->ConfirmAction = nullptr;
        panel->CancelAction = nullptr;
    }
    ClientLogger::updateConfirm(false);
    ClientLogger::acceptResUpdate();
    updater_->DownloadResTask->Start(_downloadList);
}

// Refusing the download ends the application; there is no way on with the old resources.
void CheckBundleVersionState::CancelHandler() {
    if (ConfirmUpdate* panel = updater_->script.Get()) {
        panel->ConfirmAction = nullptr;
        panel->CancelAction = nullptr;
    }
    ClientLogger::updateConfirm(true);
    engine::Application::Quit();
}

// Callers run this only once the files are in place, so an interrupted update leaves the old
// manifest for the next check to compare against.
void CheckBundleVersionState::CommitResVersion() {
    const fs::path root(API::PersistentAssetRoot());
    std::error_code ec;
    if (!fs::exists(root / kLatestName, ec)) return;
    fs::rename(root / kLatestName, root / kPersistentName, ec);
    if (ec) engine::Log::Error("cannot commit the resource manifest: " + ec.message());
}

// ---- DownloadRes ----

void DownloadRes::Clear() {
    // An unset _downloadList also tells late callbacks that their round is over.
    _downloadList.reset();
    _okCount = _errCount = 0;
    _downloadedSize = _totalSize = 0;
}

void DownloadRes::ShowProgressTip() const {
    listenermgr::Tips(FormatTip(ResTipsString::GetTips(3001), {MiB(_downloadedSize), MiB(_totalSize)}));
}

void DownloadRes::Start(const boot::OrderedMap<Md5Size>& list) {
    Clear();
    listenermgr::UpdateHotUpdateProgress(0);
    listenermgr::Tips(41);
    _downloadList = list;
    for (const auto& [name, entry] : list)
        _totalSize += entry.Size;
    ShowProgressTip();
    for (const auto& [name, entry] : list) {
        Downloader::Info info;
        info.type = Downloader::DOWN_RES_TYPE::RES;
        // The MD5 as version changes the URL only when the content changes, so a cache may keep
        // serving an unchanged file.
        info.Url = name + "?version=" + entry.Md5;
        info.Fn = name;
        info.Md5 = entry.Md5;
        info.iSize = entry.Size;
        info.Callback = [this](bool isError, const std::string&, const std::string& fn,
                               const std::vector<std::uint8_t>*, const std::optional<std::string>&, int size,
                               bool) {
            if (!_downloadList) return;
            if (isError) {
                ++_errCount;
            } else {
                ++_okCount;
                Res::persistenceResList.insert(fn);
                Res::RefreshLocalNewResInfoByUpdateRes(fn);
            }
            // Failed files count too, and the cap keeps the sum within the total: 900 plus 200 of
            // 1000 gives 1000.
            _downloadedSize = std::min(_totalSize, _downloadedSize + size);
            listenermgr::UpdateHotUpdateProgress(
                _totalSize > 0 ? static_cast<float>(_downloadedSize) / static_cast<float>(_totalSize) : 1.0f);
            ShowProgressTip();
            const int total = static_cast<int>(_downloadList->size());
            // The outcome is decided by the last file to finish: of 10 files, 9 good and 1 failed
            // reach the total and take the error branch.
            if (_okCount + _errCount != total) return;
            if (_errCount == 0) {
                listenermgr::UpdateHotUpdateProgress(1);
                // Commits before AppResOk, which may complete the update and clear this task's
                // state.
                CheckBundleVersionState::CommitResVersion();
                ClientLogger::updateCompleted();
                Res::SaveLocalNewResInfo();
                updater_->AppResOk();
            } else {
                engine::Log::Error(fmt::format("DownloadResState Error ::{}, {}", total, _errCount));
                Fatal(5004);
            }
        };
        updater_->downloader->StartDownload(std::move(info));
    }
}

}  // namespace ResUpdater
