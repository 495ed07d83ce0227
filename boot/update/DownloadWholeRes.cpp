/*
 * Requests the whole-package manifest and passes the outcome to the owner: success advances the
 * progress and sets the third completion flag, failure ends in the fatal panel.
 */
#include "boot/update/DownloadWholeRes.h"

#include "boot/update/Downloader.h"
#include "boot/update/HotUpdater.h"
#include "boot/resources/Res.h"
#include "boot/startup/listenermgr.h"
#include "engine/log/Log.h"

namespace ResUpdater {

void DownloadWholeRes::Start() {
    listenermgr::Tips(62);
    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::WHOLE_RES;
    info.Url = Res::WHOLE_APP_VERSION + "?version=" + HotUpdater::Ticks();
    info.Fn = Res::WHOLE_APP_VERSION;
    info.Callback = [updater = updater_](bool isError, const std::string&, const std::string& fn,
                                         const std::vector<std::uint8_t>*, const std::optional<std::string>&,
                                         int, bool) {
        HotUpdater::Guarded(5003, "whole-package manifest", [&] {
            // Unlike the server list, an older copy on disk is no substitute here, so the update
            // cannot complete without a fresh manifest.
            if (isError) {
                HotUpdater::Fatal(5003);
                return;
            }
            engine::Log::Info(" *** DownloadWholeRes::: OK == " + fn);
            listenermgr::AddTickProgress(10);
            updater->WholeAppOK();
        });
    };
    updater_->downloader->StartDownload(std::move(info));
}

}  // namespace ResUpdater
