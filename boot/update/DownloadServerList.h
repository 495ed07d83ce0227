#pragma once
// The server-list task of the hot update: fetches "lua/serverlist.z" for
// this operator. The list is code that runs, so a body is kept only when it
// is a whole script package; on failure an older copy is used, and without
// one the update ends with the fatal network panel.

namespace ResUpdater {

class HotUpdater;

class DownloadServerList {
public:
    explicit DownloadServerList(HotUpdater* updater) : updater_(updater) {}
    void Start();

private:
    HotUpdater* updater_;  // Owner.
};

}  // namespace ResUpdater
