/*
 * Requests the operator's server list and reports to the owner once a usable copy is on disk. A
 * failed download still counts as success when an earlier copy exists.
 */
#include "boot/update/DownloadServerList.h"

#include <fmt/format.h>

#include <filesystem>

#include "boot/resources/API.h"
#include "boot/update/Downloader.h"
#include "boot/update/HotUpdater.h"
#include "boot/startup/PlatformInfomation.h"
#include "boot/resources/Res.h"
#include "boot/startup/listenermgr.h"

namespace ResUpdater {

namespace fs = std::filesystem;

void DownloadServerList::Start() {
    listenermgr::Tips(61);
    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::SERVER_LIST;
    // The tick count changes the query from one request to the next, so a cache keyed by URL does
    // not answer with an old list.
    info.Url =
        fmt::format("serverlist/{}.z?version={}", PlatformInfomation::GetOperatorName(), HotUpdater::Ticks());
    info.Fn = "lua/serverlist.z";
    // The list is code that runs: the downloader keeps the older copy unless
    // this one is a whole package.
    info.Callback = [updater = updater_](bool isError, const std::string&, const std::string&,
                                         const std::vector<std::uint8_t>*, const std::optional<std::string>&,
                                         int, bool) {
        HotUpdater::Guarded(5002, "server list", [&] {
            // The downloader leaves the target alone on failure, so a file found here is the copy
            // from an earlier run.
            if (isError && !fs::exists(API::PersistentAssetRoot() + "lua/serverlist.z")) {
                HotUpdater::Fatal(5002);
                return;
            }
            Res::persistenceResList.insert("lua/serverlist.z");
            listenermgr::AddTickProgress(10);
            updater->ServerListOk();
        });
    };
    updater_->downloader->StartDownload(std::move(info));
}

}  // namespace ResUpdater
