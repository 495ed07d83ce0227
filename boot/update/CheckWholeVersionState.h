#pragma once
// The background download: after the hot update, works out which resources
// of the whole package are neither shipped in the streaming assets nor
// already in the persistent data folder, files them by category and, when
// the scripts ask for it, fetches them a few at a time, scene resources
// first. Each fetched resource is recorded in the local resource info and
// joins the persistent set. On a carrier-data connection a remainder above
// 10 MiB needs the player's consent on the confirmation panel.
//
// The state is owned by the hot-update component and lives as long as it;
// the scripts reach it through static operations of Res. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/update/AppResVersion.h"
#include "boot/resources/OrderedMap.h"
#include "engine/tasks/Task.h"

namespace ResUpdater {

class HotUpdater;

// Resource categories, in the order they are served. The first path part
// of a resource name selects its category.
enum RES_TYPE : std::int32_t { SCENE = 1, TV = 2, AVATAR = 3, UI = 4, ANIM = 5, RAW = 6, SOUND = 7, SFX = 8, SHADER = 9 };

class CheckWholeVersionState {
public:
    static constexpr int kCategoryCount = 9;
    // A remainder above this on a carrier-data connection asks for consent.
    static constexpr std::int64_t kCarrierPromptBytes = 10485760;

    explicit CheckWholeVersionState(HotUpdater* updater) : updater_(updater) {}
    CheckWholeVersionState(const CheckWholeVersionState&) = delete;
    CheckWholeVersionState& operator=(const CheckWholeVersionState&) = delete;

    // Starts the check of the hot-update component's background state; does
    // nothing without that component. Called once the hot update is done.
    static void Start();
    // The check itself: refills the persistent set, resets the flags and
    // counters, and reads the whole-package manifest from the persistent folder.
    void StartCheck();

    // Sets the pause flag and the in-flight limit; the first call also
    // starts loading (or asks for consent first).
    void StartLoadingRes(bool isStop, int loadNum);
    // Pauses (true) or resumes (false) the loading.
    void Stop(bool isStop);
    // Starts downloads up to the limit.
    void LoadingRes();
    // Fetches `key` now when it is still to be fetched.
    void AddLoadingRes(std::string_view key);
    // The scripts fetched `key` themselves: recorded, counted and taken off
    // the lists; nothing more is started.
    void LuaLoadedResCompleted(std::string_view key, std::string_view md5, std::int64_t size);
    // The download callback of the background requests.
    void OnDownloadCompleted(bool isError, const std::string& err, const std::string& fn,
                             const std::vector<std::uint8_t>* bytes, const std::optional<std::string>& md5,
                             int size, bool isContinue);

    const std::optional<AppResVersion>& GetStreamInfo() const { return _streamInfo; }
    bool IsInitLoadingOk() const { return isLoadingInitOK; }
    bool IsStop() const { return isStopLoading; }
    void SetMaxLoadingNum(int n) { iMaxLoadingNum = n; }
    void Clear() { isLoading = false; }

    // The category of a resource name: its first path part, or 0 for none.
    static int CategoryOf(std::string_view name);
    // The map of category `type` (1 to 9).
    const boot::OrderedMap<Md5Size>& Category(int type) const { return categories_[type - 1]; }

    std::optional<AppResVersion> _streamInfo;   // The streaming manifest.
    std::optional<AppResVersion> WholeAppInfo;  // The whole-package manifest from the persistent folder.
    boot::OrderedMap<Md5Size> _downloadList;    // Still to fetch and not yet started, any category.
    int iCurLoadingNum = 0;                     // Downloads counted as in flight.
    int iMaxLoadingNum = 3;                     // The in-flight limit (plus one run at once).
    bool isStopLoading = false;                 // Paused by the scripts.
    bool isLoadingInitOK = false;               // The check has run.
    bool isLoading = false;                     // Loading has been started.
    bool isLoadResOver = false;                 // Nothing is left to fetch.
    bool is4GPromptingShow = false;             // The carrier-data prompt has been shown.
    bool is4GLoadedRes = true;                  // Downloading is allowed.

private:
    void Check();
    void LoadingResOnce();
    // Takes the next resource to fetch, scenes first; none when nothing is left.
    std::optional<std::pair<std::string, Md5Size>> TakeNext();
    void Request(const std::string& name, const Md5Size& entry);
    void ShowCarrierPrompt(std::int64_t bytes);
    void RemovePromptHandlers();
    void Completed(bool ok, std::string_view fn, std::string_view md5, std::int64_t size, bool isContinue);

    HotUpdater* updater_;                                   // Owner.
    boot::OrderedMap<Md5Size> categories_[kCategoryCount];  // Still to fetch, by category.
    std::int64_t loadAllSize_ = 0, loadedSize_ = 0;         // Exact byte totals behind Res's counters.
    engine::TaskHandle streamRead_, wholeRead_;             // The running manifest reads.
    bool inLoading_ = false, loadAgain_ = false;            // LoadingRes re-entered by a completion.
};

}  // namespace ResUpdater
