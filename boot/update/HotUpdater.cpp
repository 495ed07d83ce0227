/*
 * Drives the update from the folder check to the completion call. Start builds the downloader and
 * the task objects, then a poll watches the network; once it is reachable, Resume starts three
 * branches: the server list, the resource check and the whole-package manifest. Each branch
 * reports through its own method, which sets a flag and tests the three together, so they may
 * finish in any order. Losing the network clears _isUpdating, and the next online poll starts the
 * branches afresh. The task objects keep a plain pointer to this component.
 */
#include "boot/update/HotUpdater.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "boot/resources/API.h"
#include "boot/startup/ClientLogger.h"
#include "boot/startup/MyReporter.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/graphics/Text.h"

namespace ResUpdater {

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

}  // namespace

// Replaces {0}, {1} and so on: "{0}/{1}" with 1.5 and 3.0 gives "1.5/3.0". The search resumes
// behind the inserted text, so an argument that contains its own placeholder cannot loop forever.
std::string HotUpdater::FormatTip(std::string text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + args[i].size()))
            text.replace(at, key.size(), args[i]);
    }
    return text;
}

std::string HotUpdater::MiB(std::int64_t bytes) {
    // One decimal, a half tenth rounded away from zero (256 KiB reads "0.3");
    // integer arithmetic keeps the exact halves exact.
    constexpr std::uint64_t kMiB = 1024 * 1024;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
    // counterpart a signed integer cannot hold.
    const std::uint64_t magnitude =
        bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    std::uint64_t whole = magnitude / kMiB;
    const std::uint64_t rest = magnitude % kMiB * 10;
    std::uint64_t tenths = rest / kMiB;
    if (rest % kMiB * 2 >= kMiB) ++tenths;
    // Rounding can carry into the whole part: one byte under 2 MiB gives 1 and ten tenths, which
    // must read "2.0" and not "1.10".
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return fmt::format("{}{}.{}", bytes < 0 ? "-" : "", whole, tenths);
}

void HotUpdater::Fatal(int tip) {
    listenermgr::StopUpdateProgress(true);
    MyReporter::FatalNetworkError(ResTipsString::GetTips(tip));
}

std::string HotUpdater::Ticks() {
    return std::to_string(Downloader::NowTicks());
}

HotUpdater::~HotUpdater() {
    // The panel outlives this component; its actions must not call into it.
    if (ConfirmUpdate* panel = script.Get()) {
        panel->ConfirmAction = nullptr;
        panel->CancelAction = nullptr;
    }
    if (downloader) downloader->Clear();
    // Another updater may have taken over Instance since, and its entry must stay.
    if (Instance == this) Instance = nullptr;
}

namespace {

// Folders the update cannot do without. A fault here is no network problem,
// so the panel says which folder it is instead of the network tip.
std::optional<std::string> FolderProblem() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string& streaming = engine::Application::streamingAssetsPath;
    if (!fs::is_directory(streaming, ec))
        return fmt::format("the streaming folder '{}' does not exist", streaming);
    const std::string& persistent = engine::Application::persistentDataPath;
    // The error code is not tested here, because the trial write below fails as well when the
    // folder could not be made.
    fs::create_directories(persistent, ec);
    const fs::path probe = fs::path(persistent) / ".brisel-write-check";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "ok";
        // Closed before the test so that a write error held back by buffering still shows.
        out.close();
        if (!out) {
            fs::remove(probe, ec);
            return fmt::format("the persistent folder '{}' cannot be written", persistent);
        }
    }
    fs::remove(probe, ec);
    return std::nullopt;
}

}  // namespace

void HotUpdater::Start() {
    if (std::optional<std::string> problem = FolderProblem()) {
        engine::Log::Error("hot update cannot start: " + *problem);
        listenermgr::StopUpdateProgress(true);
        MyReporter::FatalError(*problem);
        return;
    }
    downloader = std::make_unique<Downloader>(8, API::PersistentAssetRoot(), this);
    CheckBundleVersion = std::make_unique<CheckBundleVersionState>(this);
    DownloadResTask = std::make_unique<DownloadRes>(this);
    DownloadServerListTask = std::make_unique<DownloadServerList>(this);
    DownloadWholeresTask = std::make_unique<DownloadWholeRes>(this);
    CheckWholeVersion = std::make_unique<CheckWholeVersionState>(this);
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

    // Set before the poll starts, since the first poll can run inside StartCoroutine and begin the
    // downloads.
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
        if (DownloadResTask) DownloadResTask->ShowProgress();
        co_await engine::RealSeconds{1.0f};
    }
}

bool HotUpdater::IsConnected() {
    return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

void HotUpdater::RequestConnect() {
    if (IsConnected()) {
        // While the branches are running an online poll changes nothing; without this test they
        // would restart every second.
        if (_isUpdating) return;
        MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(995), ResTipsString::GetTips(996));
        MyReporter::CloseError();
        Resume();
        listenermgr::StopUpdateProgress(false);
        return;
    }
    // Counting from the 0 that RetryNetwork sets, five offline polls raise _count to 5 and the
    // sixth shows the panel. The count then moves on to 6, so later polls do not raise the panel
    // again.
    if (_count == 5) {
        listenermgr::StopUpdateProgress(true);
        MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(997), ResTipsString::GetTips(998));
        MyReporter::FatalNetworkError(ResTipsString::GetTips(999), [this] { RetryNetwork(); });
    }
    // Makes the next online poll call Resume, which drops what was running and starts over.
    _isUpdating = false;
    ++_count;
}

// Starts no download itself: it resets the offline count and closes the panel, and the poll
// resumes the work when the network is back.
void HotUpdater::RetryNetwork() {
    _count = 0;
    MyReporter::SetErrorCaptionAndButtonText(ResTipsString::GetTips(995), ResTipsString::GetTips(996));
    MyReporter::CloseError();
}

void HotUpdater::Resume() {
    _isUpdating = true;
    _isServerListOk = false;
    _isAppResOk = false;
    // The clearing must come before the starts. StartDownload ignores a request whose file is
    // still running, so a leftover from the last round would swallow the new callback and its
    // branch would never report.
    DownloadResTask->Clear();
    CheckBundleVersion->Clear();
    downloader->Clear();
    StartServerList();
    CheckBundleVersion->Start();
    StartWholeRes();
}

void HotUpdater::StartServerList() {
    DownloadServerListTask->Start();
}

void HotUpdater::StartWholeRes() {
    DownloadWholeresTask->Start();
}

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

// Called after each branch reports, so whichever finishes last triggers the completion.
void HotUpdater::CheckUpdateComplete() {
    if (_isServerListOk && _isAppResOk && _isWholeResOk) UpdateComplete();
}

void HotUpdater::UpdateComplete() {
    listenermgr::Tips(99);
    listenermgr::SetData(0);
    ClientLogger::GameAppResOk();
    // Stops the poll before the receiver is told, so no later poll can restart the downloads. This
    // usually runs inside a download callback; the downloader then finds its queue empty and
    // starts nothing more.
    Clear();
    if (!completed_ && Complete) {
        // Set before the call, so a completion reached again from inside it does not call the
        // receiver twice.
        completed_ = true;
        // The receiver may clear or replace Complete from inside the call.
        const auto complete = Complete;
        complete();
    }
}

// The null tests matter because Start returns before creating the tasks when a folder check fails.
void HotUpdater::Clear() {
    _isServerListOk = _isAppResOk = _isWholeResOk = false;
    if (poll_) StopCoroutine(poll_);
    poll_ = {};
    if (DownloadResTask) DownloadResTask->Clear();
    if (CheckBundleVersion) CheckBundleVersion->Clear();
    if (downloader) downloader->Clear();
    if (CheckWholeVersion) CheckWholeVersion->Clear();
}

}  // namespace ResUpdater
