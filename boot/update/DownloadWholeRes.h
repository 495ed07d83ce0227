#pragma once
// The whole-package task of the hot update: fetches the whole-package
// manifest into the persistent folder, where the background download reads
// it. A failure ends the update with the fatal network panel.

namespace ResUpdater {

class HotUpdater;

class DownloadWholeRes {
public:
    explicit DownloadWholeRes(HotUpdater* updater) : updater_(updater) {}
    void Start();

private:
    HotUpdater* updater_;  // Owner.
};

}  // namespace ResUpdater
