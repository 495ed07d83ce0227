/*
 * Queues one request for each file of the changed list on the owner's downloader and counts the
 * outcomes until the list is settled. Start resets the state, sums the sizes and starts the
 * requests; their callbacks then move the bar and the tip, and the last one either commits the new
 * version and tells the owner or raises the fatal network panel. The held list also marks a
 * download as under way, so Clear turns late callbacks into no-ops.
 */
#include "boot/update/DownloadRes.h"

#include <fmt/format.h>

#include <algorithm>

#include "boot/update/CheckBundleVersionState.h"
#include "boot/startup/ClientLogger.h"
#include "boot/update/HotUpdater.h"
#include "boot/startup/MyReporter.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "engine/log/Log.h"

namespace ResUpdater {

using Utils::ClientLogger;
using Utils::ResTipsString;

void DownloadRes::Clear() {
    _downloadList.reset();
    _okCount = _errCount = 0;
    _downloadedSize = _totalSize = 0;
    progress_.reset();
}

// Adds the bytes of unfinished bodies to the settled total, so the logged figure moves while a
// large file is still arriving.
void DownloadRes::ShowProgress() {
    if (!_downloadList || !progress_) return;
    const std::uint64_t inFlight = updater_->downloader->BytesInFlight(Downloader::DOWN_RES_TYPE::RES);
    progress_->Update(static_cast<std::uint64_t>(_downloadedSize) + inFlight);
}

void DownloadRes::ShowProgressTip() const {
    listenermgr::Tips(HotUpdater::FormatTip(ResTipsString::GetTips(3001),
                                            {HotUpdater::MiB(_downloadedSize), HotUpdater::MiB(_totalSize)}));
}

void DownloadRes::Start(const boot::OrderedMap<Md5Size>& list) {
    Clear();
    listenermgr::UpdateHotUpdateProgress(0);
    listenermgr::Tips(41);
    // Must be set before the first request: a downloader without a host fails a request inside
    // StartDownload, and the callback ignores outcomes while no list is held.
    _downloadList = list;
    for (const auto& [name, entry] : list)
        _totalSize += entry.Size;
    progress_ = std::make_unique<engine::Progress>(
        "hot update download", static_cast<std::uint64_t>(std::max<std::int64_t>(_totalSize, 0)),
        engine::Progress::Unit::Bytes, [](std::string_view line, bool) { engine::Log::Info(line); }, nullptr);
    ShowProgressTip();
    for (const auto& [name, entry] : list) {
        Downloader::Info info;
        info.type = Downloader::DOWN_RES_TYPE::RES;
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
            // A failed file counts with its full size too, so the bar shows how much is settled:
            // with files of 300 and 700 bytes it reads 0.3 once the first ends, whichever way it
            // ended.
            _downloadedSize = std::min(_totalSize, _downloadedSize + size);
            listenermgr::UpdateHotUpdateProgress(
                _totalSize > 0 ? static_cast<float>(_downloadedSize) / static_cast<float>(_totalSize) : 1.0f);
            ShowProgressTip();
            const int total = static_cast<int>(_downloadList->size());
            if (_okCount + _errCount != total) return;
            progress_.reset();
            if (_errCount == 0) {
                listenermgr::UpdateHotUpdateProgress(1);
                CheckBundleVersionState::CommitResVersion();
                ClientLogger::updateCompleted();
                Res::SaveLocalNewResInfo();
                // Comes last because, when the other two branches are done, it completes the
                // update, and that clears this object.
                updater_->AppResOk();
            } else {
                // The progress is left as it is: the panel quits the application.
                MyReporter::FatalNetworkError(ResTipsString::GetTips(5004));
                engine::Log::Error(fmt::format("DownloadResState Error ::{}, {}", total, _errCount));
            }
        };
        updater_->downloader->StartDownload(std::move(info));
    }
}

}  // namespace ResUpdater
