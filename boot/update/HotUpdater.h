#pragma once
// The hot update: before the scripts run, brings the resources up to date
// from the content-delivery server. Three tasks run side by side through
// one download queue: the server list, the app resource check with the
// download of changed files, and the whole-package manifest. The network is
// polled every second; a lost network stops the update and its return
// starts the three tasks again from the beginning. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot/update/CheckBundleVersionState.h"
#include "boot/update/CheckWholeVersionState.h"
#include "boot/update/ConfirmUpdate.h"
#include "boot/update/DownloadRes.h"
#include "boot/update/DownloadServerList.h"
#include "boot/update/DownloadWholeRes.h"
#include "boot/update/Downloader.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"

namespace ResUpdater {

class HotUpdater : public engine::GameBehaviour {
public:
    static inline HotUpdater* Instance = nullptr;  // The component.

    std::unique_ptr<Downloader> downloader;  // 8 at once, under the persistent root.
    std::unique_ptr<CheckBundleVersionState> CheckBundleVersion;
    std::unique_ptr<DownloadRes> DownloadResTask;
    std::unique_ptr<DownloadServerList> DownloadServerListTask;
    std::unique_ptr<DownloadWholeRes> DownloadWholeresTask;
    std::unique_ptr<CheckWholeVersionState>
        CheckWholeVersion;              // The background download, started after the update.
    std::function<void()> Complete;     // Called once when the update is done.
    engine::Ref<ConfirmUpdate> script;  // The confirmation panel.
    bool _isUpdating = false;           // Tasks started; network not lost since.
    bool _isServerListOk = false, _isAppResOk = false, _isWholeResOk = false;
    int _count = 0;  // Unreachable polls counted.

    ~HotUpdater() override;
    void Start() override;

    void RequestConnect();
    void RetryNetwork();
    void Resume();
    void Clear();
    void UpdateComplete();
    void Pause() { _isUpdating = false; }
    static bool IsConnected();
    // The background download state; none before the component started.
    CheckWholeVersionState* GetCheckWholeVersion() const { return CheckWholeVersion.get(); }
    void CheckUpdateComplete();
    void AppResOk();
    void ServerListOk();
    void WholeAppOK();

    void StartServerList();
    void StartWholeRes();

    // Shared by the update's tasks.
    // Stops the progress display and shows the fatal network error with tip `tip`.
    static void Fatal(int tip);
    // Runs one step of an update task; a step that throws ends the update on
    // that task's fatal tip, as a failed download of the task would.
    static void Guarded(int tip, std::string_view task, const std::function<void()>& step);
    // A tip used as a format: "{0}", "{1}" replaced by the given texts.
    static std::string FormatTip(std::string text, const std::vector<std::string>& args);
    // Bytes as mebibytes with one decimal.
    static std::string MiB(std::int64_t bytes);
    // The cache-busting query value: the current time in ticks.
    static std::string Ticks();

private:
    engine::Task PollTask();
    engine::TaskHandle poll_;  // The repeating reachability poll.
    bool completed_ = false;   // Complete was called.
};

}  // namespace ResUpdater
