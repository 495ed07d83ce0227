#pragma once
// The app resource check of the hot update: the streaming, persistent and
// CDN manifests, and the list of changed files to download.

#include <optional>
#include <string>

#include "boot/update/AppResVersion.h"
#include "boot/resources/OrderedMap.h"
#include "engine/tasks/Task.h"

namespace ResUpdater {

class HotUpdater;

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

}  // namespace ResUpdater
