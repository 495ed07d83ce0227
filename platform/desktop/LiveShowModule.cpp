/*
 * Connects the live-show library to the module's JSON calls. The library's request callbacks are
 * plain C functions without user data, so each request takes one of a fixed number of slots, and
 * each slot has a function pointer of its own. When the library answers, that function copies the
 * texts and moves to the main thread, where Complete empties the slot and runs the stored
 * completion, which parses the JSON and answers the caller. Notifications need no slot and go out
 * through EditorHelper. onEngineInit registers the listener and then initialises the library.
 */
#include "platform/desktop/LiveShowModule.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "engine/log/Log.h"
#include "platform/desktop/DesktopSdkLibrary.h"
#include "platform/facade/EditorHelper.h"
#include "platform/facade/LogRedaction.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

// The numbers are not contiguous: 1010 is followed by 1012, and 1025 by 4005, so look entries up
// by value, not by index. The size is part of the return type, so a new row means raising 27 there
// too.
const std::array<LSSDKInfoName, 27>& LSSDKInfoTable() {
    static const std::array<LSSDKInfoName, 27> table = {{
        {1000, "LSSDKInfoStartLogin"},
        {1001, "LSSDKInfoGameParamError"},
        {1002, "LSSDKInfoLoginSuccess"},
        {1003, "LSSDKInfoLoginFail"},
        {1004, "LSSDKInfoArtist"},
        {1005, "LSSDKInfoArtistSuccess"},
        {1006, "LSSDKInfoArtistFail"},
        {1007, "LSSDKInfoArtistEmpty"},
        {1008, "LSSDKInfoPlay"},
        {1009, "LSSDKInfoPlayStart"},
        {1010, "LSSDKInfoPlayStop"},
        {1012, "LSSDKInfoChat"},
        {1013, "LSSDKInfoChatSuccess"},
        {1014, "LSSDKInfoChatFail"},
        {1015, "LSSDKInfoGift"},
        {1016, "LSSDKInfoGiftSuccess"},
        {1017, "LSSDKInfoGiftFail"},
        {1018, "LSSDKInfoBarrageSuccess"},
        {1019, "LSSDKInfoBarrageFail"},
        {1020, "LSSDKInfoRoomList"},
        {1021, "LSSDKInfoRoomListSuccess"},
        {1022, "LSSDKInfoRoomListFail"},
        {1023, "LSSDKInfoSchedule"},
        {1024, "LSSDKInfoScheduleSuccess"},
        {1025, "LSSDKInfoScheduleFail"},
        {4005, "LSSDKInfoArtistChange"},
        {4006, "LSSDKInfoArtistOffline"},
    }};
    return table;
}

// Returns "" for a number that is not in the table, such as 1011. Notify uses the name for its log
// line only.
std::string LSSDKInfoNameOf(std::int32_t what) {
    for (const auto& e : LSSDKInfoTable())
        if (e.value == what) return e.name;
    return "";
}

// An absent account is passed as null, an empty one as an empty wide string; `w` alone could not
// tell them apart.
void GameShowSdk::Init(OnLiveSdkRequestFinished onFinished, int gameId,
                       const std::optional<std::string>& account) {
    std::u16string w = account ? ToWide(*account) : std::u16string();
    DESKTOP_SDK(LiveSdk_Init)(onFinished, gameId, account ? w.c_str() : nullptr);
}

void GameShowSdk::getRoomList(OnLiveSdkRequestFinished onFinished) {
    DESKTOP_SDK(LiveSdk_getRoomList)(onFinished);
}

void GameShowSdk::doStart(const std::string& nickName, OnLiveSdkRequestFinished onFinished, int roomId,
                          bool sendBroadcast) {
    std::u16string nick = ToWide(nickName);
    DESKTOP_SDK(LiveSdk_doStart)(nick.c_str(), onFinished, roomId, sendBroadcast ? 1 : 0);
}

void GameShowSdk::doStop() {
    DESKTOP_SDK(LiveSdk_doStop)();
}

void GameShowSdk::doSendChat(const std::string& text, OnLiveSdkRequestFinished onFinished) {
    std::u16string w = ToWide(text);
    DESKTOP_SDK(LiveSdk_doSendChat)(w.c_str(), onFinished);
}

// Each text is widened into its own local, because the library takes pointers and the buffers must
// last through the call.
void GameShowSdk::doSendGift(const std::string& giftId, const std::string& giftName, int giftCount,
                             const std::string& serverName, const std::string& playerMsg,
                             const std::string& sign, OnLiveSdkRequestFinished onFinished) {
    std::u16string id = ToWide(giftId), name = ToWide(giftName), server = ToWide(serverName),
                   msg = ToWide(playerMsg), s = ToWide(sign);
    DESKTOP_SDK(LiveSdk_doSendGift)
    (id.c_str(), name.c_str(), giftCount, server.c_str(), msg.c_str(), s.c_str(), onFinished);
}

void GameShowSdk::setInfoListener(OnLiveSdkNotify onNotify) {
    DESKTOP_SDK(LiveSdk_setInfoListener)(onNotify);
}

bool GameShowSdk::IsAudioPlaying() {
    return DESKTOP_SDK(LiveSdk_IsAudioPlaying)() != 0;
}

}  // namespace OSTIK_MOBILEPCGAME_TARVO

namespace Platform::WinModule {

using OSTIK_MOBILEPCGAME_TARVO::FromWide;

namespace {

// Waiting completions by slot; touched on the main thread only.
std::array<LiveShowModule::Completion, LiveShowModule::kCompletionSlots>& Slots() {
    // One array for the whole process, not one per module, because the trampolines are free
    // functions and can only reach static state.
    static std::array<LiveShowModule::Completion, LiveShowModule::kCompletionSlots> slots;
    return slots;
}

// One function is generated per slot with N fixed in it, which is how an answer finds its request.
// A null error becomes "" and so counts as success later.
template <int N>
void Trampoline(const SdkWChar* error, const SdkWChar* data) {
    // Copied before the hop to the main thread, so the lambda does not depend on the library's
    // buffers still existing when it runs.
    std::string e = FromWide(error), d = FromWide(data);
    ModuleBase::InvokeInMainThread([e, d] { LiveShowModule::Complete(N, e, d); });
}

template <int... N>
constexpr std::array<OnLiveSdkRequestFinished, sizeof...(N)> MakeTrampolines(
    std::integer_sequence<int, N...>) {
    // Expands to &Trampoline<0>, &Trampoline<1> and so on, so element i serves slot i.
    // AcquireCompletion and ReleaseCompletion depend on this match.
    return {&Trampoline<N>...};
}

constexpr auto kTrampolines =
    MakeTrampolines(std::make_integer_sequence<int, LiveShowModule::kCompletionSlots>{});

void OnStartFinished(const SdkWChar* error, const SdkWChar* data) {
    std::string e = FromWide(error), d = FromWide(data);
    ModuleBase::InvokeInMainThread(
        [e, d] { engine::Log::Info("LiveShowModule LiveSdk_Init error = " + e + ", data = " + d); });
}

// Notifications are not tied to a request, and a slot is emptied by its first answer, so they use
// this fixed function instead.
void OnNotify(int32_t what, const SdkWChar* data) {
    std::string d = FromWide(data);
    ModuleBase::InvokeInMainThread([what, d] { LiveShowModule::Notify(what, d); });
}

// The whole text must be one number in int range. "12" gives 12 and "-3" gives -3; "", "12a", "
// 12", "+12" and a number too large for int throw. The message names the key, not the value.
int ParseDecimal(const std::string& text, const char* key) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a decimal integer");
    return value;
}

}  // namespace

LiveShowModule::LiveShowModule() = default;

// Drops the waiting completions and what they captured. The trampolines remain callable, so a
// later answer finds an empty slot and Complete just logs it.
LiveShowModule::~LiveShowModule() {
    for (auto& slot : Slots())
        slot = nullptr;
}

const PlatformMethodTable& LiveShowModule::Methods() {
    static const PlatformMethodTable table = [] {
        PlatformMethodTable t(&ModuleBase::Methods());
        t.Add("DoStart", &LiveShowModule::DoStart);
        t.Add("DoStartByRoomId", &LiveShowModule::DoStartByRoomId);
        t.Add("DoStop", &LiveShowModule::DoStop);
        t.Add("IsAudioPlaying", &LiveShowModule::IsAudioPlaying);
        t.Add("GetRoomList", &LiveShowModule::GetRoomList);
        t.Add("SendChatText", &LiveShowModule::SendChatText);
        t.Add("SendGift", &LiveShowModule::SendGift);
        return t;
    }();
    return table;
}

// Takes the first empty slot and returns the function pointer that leads back to it. With all
// slots busy it returns null, and the callers then skip the request without calling onComplete.
OnLiveSdkRequestFinished LiveShowModule::AcquireCompletion(Completion completion) {
    auto& slots = Slots();
    for (int i = 0; i < kCompletionSlots; ++i)
        if (!slots[i]) {
            slots[i] = std::move(completion);
            return kTrampolines[i];
        }
    engine::Log::Error("LiveShowModule too many outstanding requests (" + std::to_string(kCompletionSlots) +
                       "); the request is not sent");
    return nullptr;
}

// Finds the slot by comparing function pointers; a pointer outside the table changes nothing.
void LiveShowModule::ReleaseCompletion(OnLiveSdkRequestFinished fn) {
    for (int i = 0; i < kCompletionSlots; ++i)
        if (kTrampolines[i] == fn) Slots()[i] = nullptr;
}

int LiveShowModule::OutstandingRequests() {
    int n = 0;
    for (const auto& slot : Slots())
        if (slot) ++n;
    return n;
}

void LiveShowModule::Complete(int slot, const std::string& error, const std::string& data) {
    // Moved out and the slot emptied before it runs, so a completion that starts a new request can
    // already use this slot. The explicit nullptr is needed because a moved-from std::function is
    // not guaranteed to be empty.
    Completion completion = std::move(Slots()[slot]);
    Slots()[slot] = nullptr;
    if (!completion) {
        engine::Log::Error("LiveShowModule completion without a waiting request");
        return;
    }
    completion(error, data);
}

// After an exception, such as DesktopSdkError for a missing entry point, no answer will come, so
// the slot is given back; otherwise it would stay taken.
void LiveShowModule::Send(OnLiveSdkRequestFinished fn, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        ReleaseCompletion(fn);  // The library never got it.
        throw;
    }
}

// Captures by value because the completion runs after the requesting method has returned. A
// non-empty error is answered as {"error": ...}, and the data is then only logged.
LiveShowModule::Completion LiveShowModule::AnswerThrough(const PlatformCallBack& callBack, std::string line,
                                                         std::string middle) {
    return [callBack, line = std::move(line), middle = std::move(middle)](const std::string& error,
                                                                          const std::string& data) {
        engine::Log::Info(line + error + middle + data);
        if (!error.empty()) {
            Json answer = Json::object();
            answer["error"] = error;
            callBack.onComplete(answer);
            return;
        }
        // With `false` the parser returns a discarded value instead of throwing. Empty data is
        // discarded too, so it ends in the log and onComplete is not called.
        Json parsed = Json::parse(data, nullptr, false);
        if (parsed.is_discarded()) {
            engine::Log::Error("LiveShowModule completion data is not JSON");
            return;
        }
        callBack.onComplete(parsed);
    };
}

void LiveShowModule::Notify(std::int32_t what, const std::string& data) {
    engine::Log::Info("LiveShowModule OnLiveSdkNotify what = " +
                      OSTIK_MOBILEPCGAME_TARVO::LSSDKInfoNameOf(what) + ", data = " + data);
    Json message = Json::object();
    // The message carries the number, not the name: {"name":1012,"params":...}. With empty or
    // unparsable data "params" is left out and the message is still sent.
    message["name"] = what;
    if (!data.empty()) {
        Json parsed = Json::parse(data, nullptr, false);
        if (parsed.is_discarded())
            engine::Log::Error("LiveShowModule notification data is not JSON");
        else
            message["params"] = parsed;
    }
    EditorHelper::OnCallbackFromCS("liveshow.OnReceiveLiveShowNotification", message);
}

void LiveShowModule::onEngineInit() {
    engine::Log::Info("LiveShowModule onEngineInit");
    Json codes = Json::object();
    for (const auto& e : OSTIK_MOBILEPCGAME_TARVO::LSSDKInfoTable())
        codes[e.name] = e.value;
    // The table of codes goes out before the listener exists, so it precedes the notifications
    // that use its numbers. The listener is set before Init so that it is in place for whatever
    // Init triggers.
    EditorHelper::OnCallbackFromCS("liveshow.OnReveiceLiveShowCode", codes);
    gameShowSdk.setInfoListener(&OnNotify);
    gameShowSdk.Init(&OnStartFinished, 0, std::nullopt);
}

void LiveShowModule::DoStart(const Json& params, const PlatformCallBack& callBack) {
    // Read before a slot is taken: at() throws on a missing key, and a slot taken earlier would
    // stay occupied.
    std::string nick = params.at("nick").get<std::string>();
    // The lambda may capture locals by reference because Send runs it before returning.
    if (auto fn = AcquireCompletion(AnswerThrough(callBack, "LiveShowModule DoStart error = ", ", data = ")))
        Send(fn, [&] { gameShowSdk.doStart(nick, fn, 0, true); });
}

void LiveShowModule::DoStartByRoomId(const Json& params, const PlatformCallBack& callBack) {
    std::string nick = params.at("nick").get<std::string>();
    // The room number arrives as text, so "15" becomes 15.
    int roomId = ParseDecimal(params.at("roomId").get<std::string>(), "roomId");
    if (auto fn = AcquireCompletion(
            AnswerThrough(callBack, "LiveShowModule DoStartByRoomId error = ", ", data = ")))
        Send(fn, [&] { gameShowSdk.doStart(nick, fn, roomId, true); });
}

void LiveShowModule::DoStop(const Json&) {
    gameShowSdk.doStop();
}

bool LiveShowModule::IsAudioPlaying(const Json&) {
    return gameShowSdk.IsAudioPlaying();
}

void LiveShowModule::GetRoomList(const Json&, const PlatformCallBack& callBack) {
    if (auto fn =
            AcquireCompletion(AnswerThrough(callBack, "LiveShowModule GetRoomList error = ", ", data =")))
        Send(fn, [&] { gameShowSdk.getRoomList(fn); });
}

// Unlike in DoStart, standard exceptions end here: a missing "text" key or library entry point is
// logged, and callBack gets no answer.
void LiveShowModule::SendChatText(const Json& params, const PlatformCallBack& callBack) {
    try {
        // Chat lines are the player's words: the log gets the keys only.
        engine::Log::Info("LiveShowModule SendChatText paramJsonObj = " + KeyList(params));
        std::string text = params.at("text").get<std::string>();
        if (auto fn = AcquireCompletion(
                AnswerThrough(callBack, "LiveShowModule SendChatText error = ", ", data =")))
            Send(fn, [&] { gameShowSdk.doSendChat(text, fn); });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LiveShowModule SendChatText failed: ") + e.what());
    }
}

void LiveShowModule::SendGift(const Json& params, const PlatformCallBack& callBack) {
    try {
        // Gift parameters carry a signature and a message: keys only.
        engine::Log::Info("LiveShowModule SendGift paramJsonObj = " + KeyList(params));
        std::string giftId = params.at("giftId").get<std::string>();
        std::string giftName = params.at("giftName").get<std::string>();
        // The count is expected as a JSON string; a JSON number makes get<std::string>() throw,
        // which the catch below logs.
        int giftCount = ParseDecimal(params.at("giftCount").get<std::string>(), "giftCount");
        std::string serverName = params.at("serverName").get<std::string>();
        std::string text = params.at("text").get<std::string>();
        std::string sign = params.at("sign").get<std::string>();
        if (auto fn =
                AcquireCompletion(AnswerThrough(callBack, "LiveShowModule SendGift error = ", ", data = ")))
            Send(fn,
                 [&] { gameShowSdk.doSendGift(giftId, giftName, giftCount, serverName, text, sign, fn); });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LiveShowModule SendGift failed: ") + e.what());
    }
}

}  // namespace Platform::WinModule
