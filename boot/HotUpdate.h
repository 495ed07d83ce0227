#pragma once
// The hot update: before the scripts run, brings the resources up to date
// from the content-delivery server. Three tasks run side by side through
// one download queue: the server list, the app resource check with the
// download of changed files, and the whole-package manifest. The network is
// polled every second; a lost network stops the update and its return
// starts the three tasks again from the beginning. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/AppResVersion.h"
#include "boot/Downloader.h"
#include "boot/OrderedMap.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"

namespace ResUpdater {

class HotUpdater;

// The confirmation panel's component: a message and yes/no buttons.
class ConfirmUpdate : public engine::GameBehaviour {
public:
    std::function<void()> ConfirmAction;  // Run by the yes button, when set.
    std::function<void()> CancelAction;   // Run by the no button, when set.
    engine::Ref<engine::Text> text;       // The message.

    void OnYse();
    void OnNo();
};

// The app resource check: the streaming, persistent and CDN manifests, and
// the list of changed files to download.
class CheckBundleVersionState {
public:
    static inline const std::string kPersistentName = "app_res.version";
    static inline const std::string kLatestName = "app_res.version.latest";

    explicit CheckBundleVersionState(HotUpdater* updater) : updater_(updater) {}
    void Start();
    // Stops the reads and drops the persistent and CDN manifests; the
    // streaming manifest stays unless `all`.
    void Clear(bool all = false);
    static void CommitResVersion();

    std::string app_version = "smallapp.version";  // The streaming manifest's name.
    std::optional<AppResVersion> _streamInfo;      // Each source once read.
    std::optional<AppResVersion> _persistentInfo;
    std::optional<AppResVersion> _cdnInfo;
    boot::OrderedMap<Md5Size> _downloadList;  // What is to be downloaded.

private:
    void Check();
    void CheckMd5List();
    void ConfirmHandler();
    void CancelHandler();
    HotUpdater* updater_;                             // Owner.
    engine::TaskHandle streamRead_, persistentRead_;  // The running reads.
    bool ended_ = false;                              // A fatal answer was given.
};

// The download of the changed files.
class DownloadRes {
public:
    explicit DownloadRes(HotUpdater* updater) : updater_(updater) {}
    void Start(const boot::OrderedMap<Md5Size>& list);
    void Clear();

    std::optional<boot::OrderedMap<Md5Size>> _downloadList;  // Held while downloading.
    int _okCount = 0, _errCount = 0;                         // Completions so far.
    std::int64_t _downloadedSize = 0, _totalSize = 0;        // Bytes.

private:
    void ShowProgressTip() const;
    HotUpdater* updater_;  // Owner.
};

class HotUpdater : public engine::GameBehaviour {
public:
    static inline HotUpdater* Instance = nullptr;  // The component.

    std::unique_ptr<Downloader> downloader;  // 8 at once, under the persistent root.
    std::unique_ptr<CheckBundleVersionState> CheckBundleVersion;
    std::unique_ptr<DownloadRes> DownloadResTask;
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
    void CheckUpdateComplete();
    void AppResOk();
    void ServerListOk();
    void WholeAppOK();

    void StartServerList();
    void StartWholeRes();

private:
    engine::Task PollTask();
    engine::TaskHandle poll_;  // The repeating reachability poll.
    bool completed_ = false;   // Complete was called.
};

}  // namespace ResUpdater
