// A stand-in for the publisher's desktop library, for tests only. It
// implements the entry points of platform/desktop/DesktopSdkApi.h, records every
// call as one line of text, and fires its callbacks from threads of its own
// (each Fire/Complete control waits for its thread, so a test knows the
// callback has returned). Controls are the FakeSdk_ exports at the end.

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/DesktopSdkApi.h"

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols, so a loader can look them up by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards calls, callsText and liveRequests. It is not recursive, so a function that locks it must
// not call Record while holding it.
std::mutex mutex;
std::vector<std::string> calls;
// Backs the pointer that FakeSdk_Calls returns, so it must outlive that call.
std::string callsText;

OnQuitGame quitCb = nullptr;
OnRelogin reloginCb = nullptr;
OnBeKickedOut kickedCb = nullptr;
OnLoginSuccess loginCb = nullptr;
OnPayFinished payCb = nullptr;
delegateGetUserInfo userInfoCb = nullptr;
delegateCustomEvent customCb = nullptr;
OnLiveSdkNotify notifyCb = nullptr;
OnLiveSdkRequestFinished liveInitCb = nullptr;
// Unlike the single slots, this list keeps every live request until it is completed or reset, so
// several can be pending at once and be answered in any order.
std::vector<OnLiveSdkRequestFinished> liveRequests;
OnWebPagePropertyChanged pageChangedCb = nullptr;
OnWebPageClosed pageClosedCb = nullptr;
bool initFails = false;
int nextPageId = 1;
InternalPlayerInfo player{};
std::string deviceUuid;
SdkResult deviceResult = 0;
SdkBool audioPlaying = 0;

// Turns UTF-16 into UTF-8 for the call record. A null pointer becomes the word null, so a record
// shows that an argument was missing. U+4F60 takes the last branch and gives E4 BD A0.
std::string Narrow(const SdkWChar* w) {
    if (!w) return "null";
    std::string out;
    for (; *w; ++w) {
        char32_t c = *w;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Text(const char* s) {
    return s ? s : "null";
}

std::u16string Wide(const char* s) {
    std::u16string out;
    if (!s) return out;
    for (; *s; ++s)  // Test texts are ASCII.
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return out;
}

// Takes the lock itself, because callbacks and the code under test may record calls from several
// threads.
void Record(std::string line) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(line));
}

// Runs f on a new thread and waits for it, so f may capture locals and borrowed pointers. The
// caller must not hold the mutex here: a callback that calls a recording entry point would wait
// for it while this thread waits in join. A callback that waits for the calling thread would hang
// in the same way.
template <class F>
void OnOwnThread(F&& f) {
    std::thread t(std::forward<F>(f));
    t.join();
}

// An opaque non-null value that is never dereferenced here. Records print it in decimal, so a test
// can tell that the right handle came back: 4660, against 0 for null.
SdkHandle const kHandle = reinterpret_cast<SdkHandle>(static_cast<std::uintptr_t>(4660));

// Given to the game as the completion function. Its answer lands in the same call list, for
// example completion(5,abc).
void UserInfoCompleted(int32_t contextId, const SdkWChar* data) {
    Record("completion(" + std::to_string(contextId) + "," + Narrow(data) + ")");
}

}  // namespace

extern "C" {

// Keeps the three callbacks even when the start is set to fail, in which case the handle is null.
FAKE_EXPORT SdkHandle Tarvo_Init(const SdkWChar* appId, const SdkWChar* appKey, const SdkWChar* configFile,
                                 OnQuitGame onQuit, OnRelogin onRelogin, OnBeKickedOut onKicked) {
    (void)appKey;  // Never recorded: tests check that secrets stay out of logs.
    Record("Tarvo_Init(" + Narrow(appId) + "," + Narrow(configFile) + ")");
    quitCb = onQuit;
    reloginCb = onRelogin;
    kickedCb = onKicked;
    return initFails ? nullptr : kHandle;
}
// Only records the call: the callbacks stay registered, and the controls can still fire them
// afterwards.
FAKE_EXPORT SdkResult Tarvo_UnInit(SdkHandle h) {
    Record("Tarvo_UnInit(" + std::to_string(reinterpret_cast<std::uintptr_t>(h)) + ")");
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_StartPlatform(const SdkWChar* command) {
    Record("Tarvo_StartPlatform(" + Narrow(command) + ")");
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_BeginQuit(SdkHandle) {
    Record("Tarvo_BeginQuit");
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_Restart(SdkBool b) {
    Record("Tarvo_Restart(" + std::to_string(b) + ")");
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_QueryDeviceUuid(SdkHandle h, SdkWChar* buffer, uint32_t capacity) {
    Record("Tarvo_QueryDeviceUuid(" + std::to_string(reinterpret_cast<std::uintptr_t>(h)) + "," +
           std::to_string(capacity) + ")");
    std::u16string w = Wide(deviceUuid.c_str());
    // Fills the whole buffer, with zeros after the text: capacity 4 and the id ab give a, b, 0, 0.
    // The end is marked only when the text is shorter than the capacity. The buffer is written
    // whatever result is set to be returned.
    for (uint32_t i = 0; i < capacity; ++i)
        buffer[i] = i < w.size() ? w[i] : 0;
    return deviceResult;
}
// The record shows whether a cancel callback was given, but only the success callback is kept.
// Nothing fires from here; the login completes when the test calls FakeSdk_FireLogin.
FAKE_EXPORT SdkResult Tarvo_DoLogin(SdkHandle h, OnLoginSuccess onSuccess, OnLoginCancel onCancel) {
    Record("Tarvo_DoLogin(" + std::to_string(reinterpret_cast<std::uintptr_t>(h)) + "," +
           (onCancel ? "cancel" : "null") + ")");
    loginCb = onSuccess;
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_DoPay(SdkHandle, const char* payParams, OnPayFinished onFinished) {
    Record("Tarvo_DoPay(" + Text(payParams) + ")");
    payCb = onFinished;
    return 0;
}
FAKE_EXPORT SdkResult Tarvo_SetCurrentPlayerRoleInfo(const char* hex) {
    Record("Tarvo_SetCurrentPlayerRoleInfo(" + Text(hex) + ")");
    return 0;
}
FAKE_EXPORT void Tarvo_CloseIMM(void) {
    Record("Tarvo_CloseIMM");
}
FAKE_EXPORT void Tarvo_RestoreIMM(void) {
    Record("Tarvo_RestoreIMM");
}
// Leaves no record, so repeated reads do not fill the call list. info must point to a full
// structure, as all of it is overwritten.
FAKE_EXPORT SdkResult Tarvo_GetPlayerInfo(SdkHandle, InternalPlayerInfo* info) {
    std::memcpy(info, &player, sizeof player);
    return 0;
}
FAKE_EXPORT void Tarvo_GetUserDataPath(int32_t type, SdkWChar* buffer, uint32_t capacity) {
    Record("Tarvo_GetUserDataPath(" + std::to_string(type) + "," + std::to_string(capacity) + ")");
    std::u16string w = Wide("C:/user");
    for (uint32_t i = 0; i < capacity; ++i)
        buffer[i] = i < w.size() ? w[i] : 0;
}
FAKE_EXPORT void Tarvo_SetKeymappingEnable(SdkBool enable) {
    Record("Tarvo_SetKeymappingEnable(" + std::to_string(enable) + ")");
}
FAKE_EXPORT void Tarvo_OpenUrl(const char* url, SdkBool useDefaultBrowser, SdkBool noFrame) {
    Record("Tarvo_OpenUrl(" + Text(url) + "," + std::to_string(useDefaultBrowser) + "," +
           std::to_string(noFrame) + ")");
}
FAKE_EXPORT void Tarvo_halcorTrackEvent(const char* key, const char* hints, const char* value) {
    Record("Tarvo_halcorTrackEvent(" + Text(key) + "," + Text(hints) + "," + Text(value) + ")");
}
FAKE_EXPORT SdkBool Tarvo_InitGameActivity(delegateGetUserInfo fnGetUserInfo,
                                           delegateCustomEvent fnCustomEvent) {
    Record("Tarvo_InitGameActivity");
    userInfoCb = fnGetUserInfo;
    customCb = fnCustomEvent;
    return 1;
}
FAKE_EXPORT void Tarvo_Logout(SdkHandle h) {
    Record("Tarvo_Logout(" + std::to_string(reinterpret_cast<std::uintptr_t>(h)) + ")");
}
// Follows the record set through FakeSdk_SetPlayerRecord: a first uid character other than zero
// means logged in. Neither FakeSdk_FireLogin nor Tarvo_Logout changes it.
FAKE_EXPORT SdkBool Tarvo_PlayerLogined(void) {
    return player.uid[0] != 0;
}
// This and the other fixed answers below leave no record. The strings are literals, so the
// pointers stay valid for as long as the library is loaded.
FAKE_EXPORT const char* Tarvo_UserPhoneNumber(void) {
    return "138****0000";
}
FAKE_EXPORT const char* Tarvo_ChannelToken(void) {
    return "ctoken";
}
FAKE_EXPORT const char* Tarvo_ChannelUid(void) {
    return "cuid";
}
FAKE_EXPORT const char* Tarvo_ChannelId(void) {
    return "7";
}
FAKE_EXPORT const SdkWChar* Tarvo_ChannelName(void) {
    return u"channel";
}
FAKE_EXPORT void Tarvo_EnterUserCenter(void) {
    Record("Tarvo_EnterUserCenter");
}
FAKE_EXPORT void Tarvo_EnterAppBBS(void) {
    Record("Tarvo_EnterAppBBS");
}
FAKE_EXPORT void Tarvo_FillRealName(void) {
    Record("Tarvo_FillRealName");
}
FAKE_EXPORT int32_t Tarvo_UserAge(void) {
    return 20;
}
FAKE_EXPORT int32_t Tarvo_UserSex(void) {
    return 1;
}
FAKE_EXPORT int32_t Tarvo_UserCivicType(void) {
    return 0;
}
FAKE_EXPORT int32_t Tarvo_PlatformType(void) {
    return 3;
}
FAKE_EXPORT SdkBool Tarvo_UserIsCertificate(void) {
    return 1;
}
FAKE_EXPORT void Tarvo_SetGameCurrentVersion(const char* appVersion, const char* resVersion) {
    Record("Tarvo_SetGameCurrentVersion(" + Text(appVersion) + "," + Text(resVersion) + ")");
}
// A fixed value, separate from the id that FakeSdk_SetDeviceUuid sets for Tarvo_QueryDeviceUuid.
FAKE_EXPORT const char* Tarvo_GetDeviceUuid(void) {
    return "device-1";
}

// The callback has a slot of its own: it is not counted by FakeSdk_PendingLiveRequests, and
// FakeSdk_FireLiveInit can fire it more than once.
FAKE_EXPORT void LiveSdk_Init(OnLiveSdkRequestFinished onFinished, int32_t gameId, const SdkWChar* account) {
    Record("LiveSdk_Init(" + std::to_string(gameId) + "," + Narrow(account) + ")");
    liveInitCb = onFinished;
}
FAKE_EXPORT void LiveSdk_getRoomList(OnLiveSdkRequestFinished onFinished) {
    Record("LiveSdk_getRoomList");
    // Locked only after Record has returned, since Record takes the same mutex.
    std::lock_guard lock(mutex);
    liveRequests.push_back(onFinished);
}
FAKE_EXPORT void LiveSdk_doStart(const SdkWChar* nickName, OnLiveSdkRequestFinished onFinished,
                                 int32_t roomId, SdkBool sendBroadcast) {
    Record("LiveSdk_doStart(" + Narrow(nickName) + "," + std::to_string(roomId) + "," +
           std::to_string(sendBroadcast) + ")");
    std::lock_guard lock(mutex);
    liveRequests.push_back(onFinished);
}
// Pending requests stay in the list, so a test can complete one after the stop.
FAKE_EXPORT void LiveSdk_doStop(void) {
    Record("LiveSdk_doStop");
}
FAKE_EXPORT void LiveSdk_doSendChat(const SdkWChar* text, OnLiveSdkRequestFinished onFinished) {
    Record("LiveSdk_doSendChat(" + Narrow(text) + ")");
    std::lock_guard lock(mutex);
    liveRequests.push_back(onFinished);
}
FAKE_EXPORT void LiveSdk_doSendGift(const SdkWChar* giftId, const SdkWChar* giftName, int32_t giftCount,
                                    const SdkWChar* serverName, const SdkWChar* playerMsg,
                                    const SdkWChar* sign, OnLiveSdkRequestFinished onFinished) {
    Record("LiveSdk_doSendGift(" + Narrow(giftId) + "," + Narrow(giftName) + "," + std::to_string(giftCount) +
           "," + Narrow(serverName) + "," + Narrow(playerMsg) + "," + Narrow(sign) + ")");
    std::lock_guard lock(mutex);
    liveRequests.push_back(onFinished);
}
FAKE_EXPORT void LiveSdk_setInfoListener(OnLiveSdkNotify onNotify) {
    Record("LiveSdk_setInfoListener");
    notifyCb = onNotify;
}
FAKE_EXPORT SdkBool LiveSdk_IsAudioPlaying(void) {
    return audioPlaying;
}

// Ids count up from 1 and are not reused, even after a close, until FakeSdk_Reset.
FAKE_EXPORT int32_t WebPageSdk_Create(void) {
    Record("WebPageSdk_Create");
    return nextPageId++;
}
FAKE_EXPORT void WebPageSdk_Init(OnWebPagePropertyChanged onChanged, OnWebPageClosed onClosed) {
    Record("WebPageSdk_Init");
    pageChangedCb = onChanged;
    pageClosedCb = onClosed;
}
// Does not fire the closed callback; that takes FakeSdk_FirePageClosed.
FAKE_EXPORT void WebPageSdk_Close(int32_t id) {
    Record("WebPageSdk_Close(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_Show(int32_t id, SdkBool show) {
    Record("WebPageSdk_Show(" + std::to_string(id) + "," + std::to_string(show) + ")");
}
FAKE_EXPORT void WebPageSdk_Load(int32_t id, const char* url) {
    Record("WebPageSdk_Load(" + std::to_string(id) + "," + Text(url) + ")");
}
FAKE_EXPORT void WebPageSdk_EvaluateJavaScript(int32_t id, const SdkWChar* script) {
    Record("WebPageSdk_EvaluateJavaScript(" + std::to_string(id) + "," + Narrow(script) + ")");
}
FAKE_EXPORT void WebPageSdk_Refresh(int32_t id) {
    Record("WebPageSdk_Refresh(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_SetPositon(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    Record("WebPageSdk_SetPositon(" + std::to_string(id) + "," + std::to_string(x) + "," + std::to_string(y) +
           "," + std::to_string(w) + "," + std::to_string(h) + ")");
}
FAKE_EXPORT void WebPageSdk_goBack(int32_t id) {
    Record("WebPageSdk_goBack(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_goForward(int32_t id) {
    Record("WebPageSdk_goForward(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_CleanCache(int32_t id) {
    Record("WebPageSdk_CleanCache(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_ClearCookies(int32_t id) {
    Record("WebPageSdk_ClearCookies(" + std::to_string(id) + ")");
}
FAKE_EXPORT void WebPageSdk_InitPageStyle(int32_t id, SdkBool shadow, SdkBool titleBar) {
    Record("WebPageSdk_InitPageStyle(" + std::to_string(id) + "," + std::to_string(shadow) + "," +
           std::to_string(titleBar) + ")");
}

// ---- Controls for tests ----

FAKE_EXPORT void FakeSdk_Reset(void) {
    // Returns every setting and slot to its starting value, so one test does not affect the next.
    // callsText is left alone, so text already returned can still be read.
    std::lock_guard lock(mutex);
    calls.clear();
    liveRequests.clear();
    quitCb = nullptr;
    reloginCb = nullptr;
    kickedCb = nullptr;
    loginCb = nullptr;
    payCb = nullptr;
    userInfoCb = nullptr;
    customCb = nullptr;
    notifyCb = nullptr;
    liveInitCb = nullptr;
    pageChangedCb = nullptr;
    pageClosedCb = nullptr;
    initFails = false;
    nextPageId = 1;
    player = InternalPlayerInfo{};
    deviceUuid.clear();
    deviceResult = 0;
    audioPlaying = 0;
}
// Forgets the recorded calls, keeping the registered callbacks.
FAKE_EXPORT void FakeSdk_ClearCalls(void) {
    std::lock_guard lock(mutex);
    calls.clear();
}
// Every call since the last reset, one per line.
FAKE_EXPORT const char* FakeSdk_Calls(void) {
    // FakeSdk_ClearCalls starts the list afresh too. The pointer returned stays valid until the
    // next call of this function, which rebuilds the text.
    std::lock_guard lock(mutex);
    callsText.clear();
    for (const auto& c : calls)
        callsText += c + "\n";
    return callsText.c_str();
}
FAKE_EXPORT void FakeSdk_SetInitFails(int fails) {
    initFails = fails != 0;
}
// Copies the structure, so the caller's own may go away afterwards; record must not be null.
FAKE_EXPORT void FakeSdk_SetPlayerRecord(const InternalPlayerInfo* record) {
    std::memcpy(&player, record, sizeof player);
}
FAKE_EXPORT void FakeSdk_SetDeviceUuid(const char* id, SdkResult result) {
    deviceUuid = id ? id : "";
    deviceResult = result;
}
FAKE_EXPORT void FakeSdk_SetAudioPlaying(int playing) {
    audioPlaying = playing;
}
FAKE_EXPORT int FakeSdk_FireQuit(int forcible) {
    // The lambda writes this local by reference, which holds because the thread is joined before
    // the return. An answer of -1 tells the test that no quit callback is registered.
    SdkBool answer = 0;
    OnOwnThread([&] { answer = quitCb ? quitCb(forcible) : -1; });
    return answer;
}
FAKE_EXPORT void FakeSdk_FireRelogin(void) {
    OnOwnThread([] {
        if (reloginCb) reloginCb();
    });
}
FAKE_EXPORT void FakeSdk_FireKick(void) {
    OnOwnThread([] {
        if (kickedCb) kickedCb();
    });
}
// The pointers are copied, not the texts; the wait for the thread keeps the caller's strings alive
// for the callback.
FAKE_EXPORT void FakeSdk_FireLogin(const char* uid, const char* token, int platform, int channel) {
    OnOwnThread([=] {
        if (loginCb) loginCb(uid, token, platform, channel);
    });
}
FAKE_EXPORT void FakeSdk_FirePayFinished(void) {
    OnOwnThread([] {
        if (payCb) payCb();
    });
}
FAKE_EXPORT void FakeSdk_FireNotify(int what, const char* data) {
    OnOwnThread([=] {
        // The wide text lives only until this lambda ends, so a callback that needs it later must
        // copy it. Null data is passed on as null, not as an empty string.
        std::u16string w = Wide(data);
        if (notifyCb) notifyCb(what, data ? w.c_str() : nullptr);
    });
}
FAKE_EXPORT void FakeSdk_FireLiveInit(const char* error, const char* data) {
    OnOwnThread([=] {
        std::u16string e = Wide(error), d = Wide(data);
        if (liveInitCb) liveInitCb(error ? e.c_str() : nullptr, data ? d.c_str() : nullptr);
    });
}
FAKE_EXPORT int FakeSdk_PendingLiveRequests(void) {
    std::lock_guard lock(mutex);
    return static_cast<int>(liveRequests.size());
}
// Completes the outstanding live request at `index` (in call order).
FAKE_EXPORT void FakeSdk_CompleteLive(int index, const char* error, const char* data) {
    OnLiveSdkRequestFinished fn = nullptr;
    {
        // The request is taken out under the lock, but the lock is released before the callback
        // runs, since that callback may start another live request.
        std::lock_guard lock(mutex);
        if (index < 0 || index >= static_cast<int>(liveRequests.size())) return;
        fn = liveRequests[index];
        // Later entries move down by one: of three pending, completing index 0 makes the old index
        // 1 the new 0.
        liveRequests.erase(liveRequests.begin() + index);
    }
    OnOwnThread([=] {
        std::u16string e = Wide(error), d = Wide(data);
        if (fn) fn(error ? e.c_str() : nullptr, data ? d.c_str() : nullptr);
    });
}
FAKE_EXPORT void FakeSdk_RequestUserInfo(int contextId) {
    OnOwnThread([=] {
        // The game answers through UserInfoCompleted, and the test finds the answer in the call
        // list.
        if (userInfoCb) userInfoCb(contextId, &UserInfoCompleted);
    });
}
FAKE_EXPORT void FakeSdk_RequestCustomEvent(int contextId, const char* data) {
    OnOwnThread([=] {
        std::u16string w = Wide(data);
        if (customCb) customCb(contextId, data ? w.c_str() : nullptr, &UserInfoCompleted);
    });
}
// The page id is passed as it is, so it need not come from WebPageSdk_Create. The url stays narrow
// and may be null.
FAKE_EXPORT void FakeSdk_FirePageChanged(int pageId, const char* url, int back, int forward) {
    OnOwnThread([=] {
        if (pageChangedCb) pageChangedCb(pageId, url, back, forward);
    });
}
FAKE_EXPORT void FakeSdk_FirePageClosed(int pageId) {
    OnOwnThread([=] {
        if (pageClosedCb) pageClosedCb(pageId);
    });
}

}  // extern "C"
