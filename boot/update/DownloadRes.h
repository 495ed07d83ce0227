#pragma once
// The download of the changed files found by the app resource check.

#include <cstdint>
#include <memory>
#include <optional>

#include "boot/update/AppResVersion.h"
#include "boot/resources/OrderedMap.h"
#include "engine/log/Progress.h"

namespace ResUpdater {

class HotUpdater;

class DownloadRes {
public:
    explicit DownloadRes(HotUpdater* updater) : updater_(updater) {}
    void Start(const boot::OrderedMap<Md5Size>& list);
    void Clear();
    // Logs how far the download has come (bytes done of the total and the
    // rate), from the second second on and at most once a second; the hot
    // update's network poll calls it every second.
    void ShowProgress();

    std::optional<boot::OrderedMap<Md5Size>> _downloadList;  // Held while downloading.
    int _okCount = 0, _errCount = 0;                         // Completions so far.
    std::int64_t _downloadedSize = 0, _totalSize = 0;        // Bytes.

private:
    void ShowProgressTip() const;
    HotUpdater* updater_;                        // Owner.
    std::unique_ptr<engine::Progress> progress_;  // While downloading.
};

}  // namespace ResUpdater
