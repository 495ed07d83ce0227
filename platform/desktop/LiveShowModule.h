#pragma once
// The desktop live-show module: room list, watching a room, chat lines and
// gifts over the desktop library's live-show entry points, with answers to
// the envelope's callback key and notifications as host-built messages.
//
// The library's completion functions carry no context, so each outstanding
// request borrows one of a fixed set of completion functions that maps back
// to the request's callback handle. When all are in use the request is
// refused with an error line and the library is not called.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/DesktopSdkApi.h"
#include "platform/desktop/ModuleManager.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

enum class LSSDKInfo : std::int32_t {
    LSSDKInfoStartLogin = 1000,
    LSSDKInfoGameParamError = 1001,
    LSSDKInfoLoginSuccess = 1002,
    LSSDKInfoLoginFail = 1003,
    LSSDKInfoArtist = 1004,
    LSSDKInfoArtistSuccess = 1005,
    LSSDKInfoArtistFail = 1006,
    LSSDKInfoArtistEmpty = 1007,
    LSSDKInfoPlay = 1008,
    LSSDKInfoPlayStart = 1009,
    LSSDKInfoPlayStop = 1010,
    LSSDKInfoChat = 1012,
    LSSDKInfoChatSuccess = 1013,
    LSSDKInfoChatFail = 1014,
    LSSDKInfoGift = 1015,
    LSSDKInfoGiftSuccess = 1016,
    LSSDKInfoGiftFail = 1017,
    LSSDKInfoBarrageSuccess = 1018,
    LSSDKInfoBarrageFail = 1019,
    LSSDKInfoRoomList = 1020,
    LSSDKInfoRoomListSuccess = 1021,
    LSSDKInfoRoomListFail = 1022,
    LSSDKInfoSchedule = 1023,
    LSSDKInfoScheduleSuccess = 1024,
    LSSDKInfoScheduleFail = 1025,
    LSSDKInfoArtistChange = 4005,
    LSSDKInfoArtistOffline = 4006,
};

struct LSSDKInfoName {
    std::int32_t value;  // Code.
    const char* name;    // Declared name.
};
// Every code in ascending order.
const std::array<LSSDKInfoName, 27>& LSSDKInfoTable();
// The code's name, "" for a number that is no code.
std::string LSSDKInfoNameOf(std::int32_t what);

// The live-show entry points as instance operations.
class GameShowSdk {
public:
    void Init(OnLiveSdkRequestFinished onFinished, int gameId, const std::optional<std::string>& account);
    void getRoomList(OnLiveSdkRequestFinished onFinished);
    void doStart(const std::string& nickName, OnLiveSdkRequestFinished onFinished, int roomId,
                 bool sendBroadcast);
    void doStop();
    void doSendChat(const std::string& text, OnLiveSdkRequestFinished onFinished);
    void doSendGift(const std::string& giftId, const std::string& giftName, int giftCount,
                    const std::string& serverName, const std::string& playerMsg, const std::string& sign,
                    OnLiveSdkRequestFinished onFinished);
    void setInfoListener(OnLiveSdkNotify onNotify);
    bool IsAudioPlaying();
};

}  // namespace OSTIK_MOBILEPCGAME_TARVO

namespace Platform::WinModule {

class LiveShowModule : public ModuleBase {
public:
    static constexpr int kCompletionSlots = 16;  // Requests that can be outstanding at once.
    // What a completed request does on the main thread: error and data texts.
    using Completion = std::function<void(const std::string& error, const std::string& data)>;

    LiveShowModule();
    ~LiveShowModule() override;

    OSTIK_MOBILEPCGAME_TARVO::GameShowSdk gameShowSdk;  // The live-show entry points.

    void OnCreate() override {}
    void onEngineInit() override;

    // ---- Envelope operations ----
    void DoStart(const Json& params, const PlatformCallBack& callBack);
    void DoStartByRoomId(const Json& params, const PlatformCallBack& callBack);
    void DoStop(const Json& params);
    bool IsAudioPlaying(const Json& params);
    void GetRoomList(const Json& params, const PlatformCallBack& callBack);
    void SendChatText(const Json& params, const PlatformCallBack& callBack);
    void SendGift(const Json& params, const PlatformCallBack& callBack);

    // Borrows a completion function for a request; null when all are in
    // use (logged). The function hands the library's answer to `completion`
    // on the main thread and frees itself.
    static OnLiveSdkRequestFinished AcquireCompletion(Completion completion);
    static int OutstandingRequests();
    // Frees a borrowed completion the library never received.
    static void ReleaseCompletion(OnLiveSdkRequestFinished fn);

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.WinModule.LiveShowModule"; }

    // Main-thread halves of the library's callbacks.
    static void Complete(int slot, const std::string& error, const std::string& data);
    static void Notify(std::int32_t what, const std::string& data);

private:
    // Runs the library call; when it fails the completion is freed again.
    static void Send(OnLiveSdkRequestFinished fn, const std::function<void()>& call);
    // A request completion: logs `line` with the texts, then answers.
    static Completion AnswerThrough(const PlatformCallBack& callBack, std::string line, std::string middle);
};

}  // namespace Platform::WinModule
