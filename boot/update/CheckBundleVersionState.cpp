/*
 * Decides whether the app resources need an update and which files it takes. Start launches two
 * local manifest reads and one download; each ends in Check, which runs again after every arrival
 * and waits until the manifests its next decision needs are there. If the versions call for it,
 * CheckMd5List compares the CDN list with both local sources, and either finishes through AppResOk
 * or starts DownloadResTask, after the player's consent when there are bytes to fetch.
 */
#include "boot/update/CheckBundleVersionState.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "boot/resources/API.h"
#include "boot/startup/ClientLogger.h"
#include "boot/update/HotUpdater.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "boot/startup/listenermgr.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace ResUpdater {

namespace fs = std::filesystem;
using Utils::ClientLogger;
using Utils::ResTipsString;

namespace {

// Binary mode keeps the bytes as stored, which the size and MD5 comparison depends on. None when
// the file cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void CheckBundleVersionState::Clear(bool all) {
    if (updater_) {
        if (streamRead_) updater_->StopCoroutine(streamRead_);
        if (persistentRead_) updater_->StopCoroutine(persistentRead_);
    }
    streamRead_ = persistentRead_ = {};
    _persistentInfo.reset();
    _cdnInfo.reset();
    if (all) _streamInfo.reset();
    ended_ = false;
}

void CheckBundleVersionState::Start() {
    Clear(true);
    listenermgr::Tips(31);
    Res::useStreamVersion = false;
    Res::persistenceResList.clear();

    // Builds the completion callback for one manifest slot. A failed read fills the slot too, with
    // an empty manifest, so Check can take an unset slot as a read that has not finished.
    auto parsed = [this](std::optional<AppResVersion>& slot) {
        return [this, &slot](bool isError, const std::string& err, const std::string& fn,
                             const std::vector<std::uint8_t>* data) {
            HotUpdater::Guarded(5003, "resource check", [&] {
                slot = AppResVersion::FromResult(isError, err, fn, data);
                listenermgr::AddTickProgress(10);
                Check();
            });
        };
    };
    streamRead_ =
        updater_->StartCoroutine(ResUtils::ReadBytesCoroutine(true, app_version, parsed(_streamInfo)));
    persistentRead_ = updater_->StartCoroutine(
        ResUtils::ReadBytesCoroutine(false, kPersistentName, parsed(_persistentInfo)));

    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::APP_RES;
    info.Url = "app_res.version?version=" + HotUpdater::Ticks();
    info.Fn = kLatestName;
    info.Callback = [this](bool isError, const std::string& err, const std::string& fn,
                           const std::vector<std::uint8_t>* data, const std::optional<std::string>&, int,
                           bool) {
        HotUpdater::Guarded(5003, "resource check", [&] {
            _cdnInfo = AppResVersion::FromResult(isError, err, fn, data);
            listenermgr::AddTickProgress(10);
            ClientLogger::AppResEnd();
            Check();
        });
    };
    updater_->downloader->StartDownload(std::move(info));
}

void CheckBundleVersionState::Check() {
    if (ended_ || !_cdnInfo) return;
    if (!_cdnInfo->HasBundleIdAndResVersion()) {
        // Reads that finish later call Check again; the flag keeps them from raising the fatal
        // error twice.
        ended_ = true;
        HotUpdater::Fatal(5003);
        return;
    }
    // Another bundle id ends the check with the CDN version and without comparing files.
    if (*_cdnInfo->BundleId != Res::RES_BUNDLE_ID) {
        Res::RES_VERSION = _cdnInfo->ResVersionStr.value_or("");
        updater_->AppResOk();
        return;
    }
    if (!_streamInfo) return;
    // A shipped version at least as new wins: with 120 shipped and 118 on the CDN, RES_VERSION
    // becomes "120" and the persistent manifest is not waited for.
    if (_streamInfo->HasBundleIdAndResVersion() && _streamInfo->ResVersion >= _cdnInfo->ResVersion) {
        Res::RES_VERSION = std::to_string(_streamInfo->ResVersion);
        updater_->AppResOk();
        return;
    }
    if (!_persistentInfo) return;
    Res::RES_VERSION = _cdnInfo->ResVersionStr.value_or("");
    CheckMd5List();
}

void CheckBundleVersionState::CheckMd5List() {
    listenermgr::Tips(42);
    _downloadList = {};
    _persistentInfo->ParseMd5List();
    _cdnInfo->ParseMd5List();
    bool streamParsed = false;
    for (const auto& [name, entry] : *_cdnInfo->Md5List) {
        const Md5Size* persistent = _persistentInfo->Md5List->Find(name);
        // A matching manifest entry is not enough, since the file itself may be missing or
        // changed: it is read back, and the cheap size test comes before the hash.
        if (persistent && *persistent == entry) {
            auto bytes = ReadFile(fs::path(API::PersistentAssetRoot() + name));
            if (bytes && bytes->size() == static_cast<std::size_t>(entry.Size) &&
                ResUtils::ComputeMd5(*bytes) == entry.Md5) {
                Res::persistenceResList.insert(name);
                Res::RefreshLocalNewResInfoByUpdateRes(name);
                continue;
            }
        }
        // Parsed at the first file the persistent folder cannot supply, and once, because a second
        // ParseMd5List would empty the list.
        if (!streamParsed && _streamInfo) {
            _streamInfo->ParseMd5List();
            streamParsed = true;
        }
        // Streaming files are compared by manifest entry alone and are not read.
        const Md5Size* streaming =
            _streamInfo && _streamInfo->Md5List ? _streamInfo->Md5List->Find(name) : nullptr;
        if (streaming && *streaming == entry) continue;
        _downloadList.Set(name, entry);
    }
    listenermgr::AddTickProgress(10);
    if (_downloadList.size() == 0) {
        CommitResVersion();
        updater_->AppResOk();
        return;
    }
    ClientLogger::updateStart();
    // 64 bits, as three files of 1 GiB already exceed a signed 32-bit sum.
    std::int64_t sum = 0;
    for (const auto& [name, entry] : _downloadList)
        sum += entry.Size;
    // ParseMd5List drops negative sizes, so only empty files are left here and there is no size to
    // ask the player about.
    if (sum <= 0) {
        ClientLogger::acceptResUpdate();
        updater_->DownloadResTask->Start(_downloadList);
        return;
    }
    listenermgr::StopUpdateProgress(true);
    ConfirmUpdate* panel = updater_->script.Get();
    if (!panel) {
        engine::Log::Error("the confirmation panel is missing; the update cannot be confirmed");
        return;
    }
    panel->gameObject()->SetActive(true);
    if (panel->text)
        panel->text->SetText(HotUpdater::FormatTip(ResTipsString::GetTips(4001), {HotUpdater::MiB(sum)}));
    panel->ConfirmAction = [this] { ConfirmHandler(); };
    panel->CancelAction = [this] { CancelHandler(); };
}

void CheckBundleVersionState::ConfirmHandler() {
    listenermgr::StopUpdateProgress(false);
    // Clearing the action that is running works because ConfirmUpdate::OnYse calls a copy.
    if (ConfirmUpdate* panel = updater_->script.Get()) {
        panel->ConfirmAction = nullptr;
        panel->CancelAction = nullptr;
    }
    HotUpdater::Guarded(5004, "changed-file download", [this] {
        ClientLogger::updateConfirm(false);
        ClientLogger::acceptResUpdate();
        updater_->DownloadResTask->Start(_downloadList);
    });
}

void CheckBundleVersionState::CancelHandler() {
    if (ConfirmUpdate* panel = updater_->script.Get()) {
        panel->ConfirmAction = nullptr;
        panel->CancelAction = nullptr;
    }
    // The argument is true for a refusal; ConfirmHandler passes false.
    ClientLogger::updateConfirm(true);
    engine::Application::Quit();
}

void CheckBundleVersionState::CommitResVersion() {
    const fs::path root(API::PersistentAssetRoot());
    std::error_code ec;
    // Without a latest manifest the persistent one stays as it is. The error-code overloads keep a
    // file-system error from throwing; a failed rename is only logged.
    if (!fs::exists(root / kLatestName, ec)) return;
    fs::rename(root / kLatestName, root / kPersistentName, ec);
    if (ec) engine::Log::Error("cannot commit the resource manifest: " + ec.message());
}

}  // namespace ResUpdater
