/*
 * Works out which whole-package resources are not yet on the device and downloads them in the
 * background. StartCheck gathers two manifests, and Check files the difference in the category
 * maps and in _downloadList, which must lose a resource together. LoadingRes then takes from the
 * maps and requests until the limit is reached; a completion ends in Completed, which updates the
 * totals and, when told to continue, frees a slot and calls LoadingRes again, so the loading
 * drives itself. Flags for pause, consent and a finished check hold it back.
 */
#include "boot/update/CheckWholeVersionState.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "boot/update/HotUpdater.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace ResUpdater {

using Utils::ResTipsString;

namespace {

// The order has to match RES_TYPE, since CategoryOf returns the index plus one: "avatar" is at
// index 2 and gives AVATAR, 3.
constexpr std::string_view kCategoryNames[CheckWholeVersionState::kCategoryCount] = {
    "scene", "tv", "avatar", "ui", "anim", "raw", "sound", "sfx", "shader"};

// Res keeps its counters as ints for the scripts; the totals behind them are
// exact and only the copies saturate.
int Saturated(std::int64_t v) {
    // A total of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool OnCarrierData() {
    return engine::Application::internetReachability ==
           engine::NetworkReachability::ReachableViaCarrierDataNetwork;
}

}  // namespace

void CheckWholeVersionState::Start() {
    HotUpdater* updater = HotUpdater::Instance;
    if (!updater || !updater->GetCheckWholeVersion()) return;
    updater->GetCheckWholeVersion()->StartCheck();
}

// "ui/a.bundle" gives 4; "a.bundle", "/ui/a" and an unknown folder give 0.
int CheckWholeVersionState::CategoryOf(std::string_view name) {
    std::size_t slash = name.find('/');
    if (slash == std::string_view::npos || slash == 0) return 0;
    std::string_view first = name.substr(0, slash);
    for (int i = 0; i < kCategoryCount; ++i)
        if (first == kCategoryNames[i]) return i + 1;
    return 0;
}

void CheckWholeVersionState::StartCheck() {
    // Check asks Res::IsInPersistent, so the set is refilled before the reads are started.
    Res::LoadLocalNewResInfoToPersistenceResList();
    is4GPromptingShow = isStopLoading = isLoadingInitOK = isLoading = isLoadResOver = false;
    loadAllSize_ = loadedSize_ = 0;
    Res::loadAllSize = 0;
    _downloadList.clear();
    for (auto& map : categories_)
        map.clear();
    WholeAppInfo.reset();
    // The old reads write into the same slots; one left running could fill a slot of the new check
    // with its result.
    if (streamRead_) updater_->StopCoroutine(streamRead_);
    if (wholeRead_) updater_->StopCoroutine(wholeRead_);
    streamRead_ = wholeRead_ = {};

    // The hot update has read the streaming manifest unless it finished
    // before that read did; then it is read here.
    _streamInfo.reset();
    if (updater_->CheckBundleVersion && updater_->CheckBundleVersion->_streamInfo)
        _streamInfo = updater_->CheckBundleVersion->_streamInfo;
    auto parsed = [this](std::optional<AppResVersion>& slot) {
        return [this, &slot](bool isError, const std::string& err, const std::string& fn,
                             const std::vector<std::uint8_t>* data) {
            slot = AppResVersion::FromResult(isError, err, fn, data);
            Check();
        };
    };
    if (!_streamInfo)
        streamRead_ = updater_->StartCoroutine(
            ResUtils::ReadBytesCoroutine(true, Res::SMALL_APP_RES_NAME, parsed(_streamInfo)));
    wholeRead_ = updater_->StartCoroutine(
        ResUtils::ReadBytesCoroutine(false, Res::WHOLE_APP_VERSION, parsed(WholeAppInfo)));
}

void CheckWholeVersionState::Check() {
    if (!_streamInfo || !WholeAppInfo || isLoadingInitOK) return;
    streamRead_ = wholeRead_ = {};
    // The copied streaming manifest may have been parsed by the hot update already, and parsing
    // twice would leave an empty list.
    if (!_streamInfo->Md5List) _streamInfo->ParseMd5List();
    if (!WholeAppInfo->Md5List) WholeAppInfo->ParseMd5List();
    const auto& streaming = *_streamInfo->Md5List;
    int count = 0;
    for (const auto& [name, entry] : *WholeAppInfo->Md5List) {
        if (Res::IsInPersistent(name) || streaming.contains(name)) continue;
        Md5Size filed = entry;
        filed.type = CategoryOf(name);
        // A resource without a category goes into _downloadList alone, so TakeNext never sees it
        // and AddLoadingRes is what can request it.
        if (filed.type != 0) categories_[filed.type - 1].TryAdd(name, filed);
        _downloadList.TryAdd(name, filed);
        loadAllSize_ += std::max<std::int64_t>(0, entry.Size);
        ++count;
    }
    Res::loadAllSize = Saturated(loadAllSize_);
    Res::loadedSmallAllCount = count;
    if (loadAllSize_ <= 0 && count <= 0) isLoadResOver = true;
    isLoadingInitOK = true;
    // Scripts that started the loading before the check ended get it now.
    if (isLoading && is4GLoadedRes) LoadingRes();
}

void CheckWholeVersionState::StartLoadingRes(bool isStop, int loadNum) {
    isStopLoading = isStop;
    iMaxLoadingNum = loadNum;
    // Later calls change just the pause flag and the limit. isLoading is set before the prompt, so
    // calling again while the panel waits does not ask twice.
    if (isLoading) return;
    isLoading = true;
    if (OnCarrierData() && !is4GPromptingShow && loadAllSize_ > kCarrierPromptBytes) {
        ShowCarrierPrompt(loadAllSize_);
        return;
    }
    is4GLoadedRes = true;
    LoadingRes();
}

void CheckWholeVersionState::Stop(bool isStop) {
    isStopLoading = isStop;
    if (!isStop) LoadingRes();
}

void CheckWholeVersionState::LoadingRes() {
    // A download that fails at once completes inside StartDownload and asks
    // for more; that request is served by the outer call's loop instead of
    // by recursion.
    if (inLoading_) {
        loadAgain_ = true;
        return;
    }
    inLoading_ = true;
    // The flag is cleared before the pass, so a request made during it is kept. One more pass
    // serves several such requests, because a pass fills the free slots by itself.
    do {
        loadAgain_ = false;
        LoadingResOnce();
    } while (loadAgain_);
    inLoading_ = false;
}

void CheckWholeVersionState::LoadingResOnce() {
    // Before the check has filed the resources there is nothing to take:
    // taking would mark the download over for good.
    if (isLoadResOver || !is4GLoadedRes || isStopLoading || !isLoadingInitOK) return;
    iCurLoadingNum = std::max(0, std::min(iCurLoadingNum, iMaxLoadingNum));
    // Tested on each pass, so a switch to carrier data midway is noticed. What counts is the
    // remainder: with 30 MiB in all and 25 MiB loaded, 5 MiB needs no consent.
    if (OnCarrierData() && !is4GPromptingShow && loadAllSize_ - loadedSize_ > kCarrierPromptBytes) {
        ShowCarrierPrompt(loadAllSize_ - loadedSize_);
        return;
    }
    // True only for a negative limit: for -1 the count above becomes 0, which exceeds it, and
    // nothing starts.
    if (iCurLoadingNum > iMaxLoadingNum) return;
    // The limit is tested after the request, so a limit of 3 lets four run, and a limit of 0 still
    // lets one.
    for (;;) {
        auto next = TakeNext();
        if (!next) return;
        ++iCurLoadingNum;
        Request(next->first, next->second);
        if (iCurLoadingNum > iMaxLoadingNum) return;
    }
}

std::optional<std::pair<std::string, Md5Size>> CheckWholeVersionState::TakeNext() {
    for (auto& map : categories_) {
        for (const auto& [name, entry] : map) {
            // Names without ".bundle" stay in the lists and are left to AddLoadingRes.
            if (name.find(".bundle") == std::string::npos) continue;
            // Copied first, as name and entry refer into the map that Remove changes; returning at
            // once also means the changed map is not iterated further.
            std::pair<std::string, Md5Size> taken{name, entry};
            map.Remove(taken.first);
            _downloadList.Remove(taken.first);
            return taken;
        }
    }
    isLoadResOver = true;
    return std::nullopt;
}

void CheckWholeVersionState::Request(const std::string& name, const Md5Size& entry) {
    Downloader::Info info;
    info.type = Downloader::DOWN_RES_TYPE::WHOLE_RES;
    info.Url = name + "?version=" + entry.Md5;
    info.Fn = name;
    info.Md5 = entry.Md5;
    info.iSize = entry.Size;
    info.Callback = [this](bool isError, const std::string& err, const std::string& fn,
                           const std::vector<std::uint8_t>* bytes, const std::optional<std::string>& md5,
                           int size, bool isContinue) {
        OnDownloadCompleted(isError, err, fn, bytes, md5, size, isContinue);
    };
    updater_->downloader->StartDownload(std::move(info));
}

// Pause, limit and consent are not consulted, yet the download counts as in flight. A key that is
// unknown or already started does nothing.
void CheckWholeVersionState::AddLoadingRes(std::string_view key) {
    const Md5Size* found = _downloadList.Find(key);
    if (!found) return;
    std::string name(key);
    Md5Size entry = *found;
    _downloadList.Remove(name);
    if (entry.type >= 1 && entry.type <= kCategoryCount) categories_[entry.type - 1].Remove(name);
    ++iCurLoadingNum;
    Request(name, entry);
}

void CheckWholeVersionState::OnDownloadCompleted(bool isError, const std::string& err, const std::string& fn,
                                                 const std::vector<std::uint8_t>*,
                                                 const std::optional<std::string>& md5, int size,
                                                 bool isContinue) {
    if (isError) engine::Log::Warning("background download of " + fn + " failed: " + err);
    Completed(!isError, fn, md5.value_or(""), size, isContinue);
}

void CheckWholeVersionState::LuaLoadedResCompleted(std::string_view key, std::string_view md5,
                                                   std::int64_t size) {
    // Fetched already: it leaves the lists, so it is neither fetched again
    // nor counted twice (which would reach the totals with resources left).
    _downloadList.Remove(key);
    if (int type = CategoryOf(key)) categories_[type - 1].Remove(key);
    Completed(true, key, md5, size, false);
}

void CheckWholeVersionState::Completed(bool ok, std::string_view fn, std::string_view md5, std::int64_t size,
                                       bool isContinue) {
    if (size < 0) size = 0;
    // Only a success is recorded locally, while the totals below move for a failure too.
    if (ok) Res::ChangeLocalNewResInfo(fn, md5, size);
    loadedSize_ = std::min(loadAllSize_, loadedSize_ + size);
    Res::loadedSize = Saturated(loadedSize_);
    Res::loadedSmallCount = std::min(Res::loadedSmallAllCount, Res::loadedSmallCount + 1);
    // Bytes alone do not decide: with sizes 10 and 0, the first file reaches the byte total while
    // one file is left.
    if (loadedSize_ >= loadAllSize_ && Res::loadedSmallCount >= Res::loadedSmallAllCount)
        isLoadResOver = true;
    // LuaLoadedResCompleted passes false, as its fetch took no slot.
    if (isContinue) {
        --iCurLoadingNum;
        // A resource fetched ahead before the scripts started the loading
        // does not start it.
        if (isLoading) LoadingRes();
    }
}

void CheckWholeVersionState::ShowCarrierPrompt(std::int64_t bytes) {
    is4GPromptingShow = true;
    // Holds back further passes; ConfirmAction lifts it, and CancelAction leaves it as it is.
    is4GLoadedRes = false;
    ConfirmUpdate* panel = updater_->script.Get();
    if (!panel) {
        engine::Log::Error("the confirmation panel is missing; carrier-data downloads stay off");
        return;
    }
    panel->gameObject()->SetActive(true);
    if (panel->text)
        panel->text->SetText(HotUpdater::FormatTip(ResTipsString::GetTips(4001), {HotUpdater::MiB(bytes)}));
    panel->ConfirmAction = [this] {
        is4GLoadedRes = true;
        RemovePromptHandlers();
        LoadingRes();
    };
    panel->CancelAction = [this] { RemovePromptHandlers(); };
}

void CheckWholeVersionState::RemovePromptHandlers() {
    ConfirmUpdate* panel = updater_->script.Get();
    // Without a prompt from here, the handlers on this shared panel may belong to
    // CheckBundleVersionState.
    if (!panel || !is4GPromptingShow) return;
    panel->ConfirmAction = nullptr;
    panel->CancelAction = nullptr;
}

}  // namespace ResUpdater
