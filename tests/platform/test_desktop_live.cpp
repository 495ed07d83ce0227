// The desktop live-show module: the code table, notifications and request
// completions delivered from the library's threads, several outstanding
// requests at once, and what the log may show of chat lines and gifts.

#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "engine/log/Log.h"

using namespace Platform;
using engine::LogCapture;
using Platform::WinModule::LiveShowModule;

namespace {

// Answers and notifications from the fake library are checked only after Frame() has run the work
// queued for the main thread, so a test that reads `answers` or `relayed` earlier finds them
// empty.
class LiveShowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeDesktop();
    }
    // Sends an envelope with a host callback; answers land in `answers`.
    void Call(const std::string& func, const Json& params) {
        // The lambda takes func by value because the answer arrives after Call has returned, and
        // it labels the answer with the request it belongs to. It also holds this, so the fixture
        // must outlive the outstanding requests.
        PlatformHelper::CSCallPlatformInterface(
            func, params, [this, func](const Json& p) { answers.emplace_back(func, p); });
    }
    // The index is a position among the requests still pending, not a fixed id. Completing one
    // moves the later ones down, so index 0 is the oldest request left.
    void Complete(int index, const char* error, const char* data) {
        Fake<void(int, const char*, const char*)>("FakeSdk_CompleteLive")(index, error, data);
    }
    // Counts what the fake library holds, while LiveShowModule::OutstandingRequests() counts what
    // the module is waiting for. The tests use the first to show that a refused request never got
    // as far as the library.
    int Pending() { return Fake<int()>("FakeSdk_PendingLiveRequests")(); }

    std::vector<std::pair<std::string, Json>> answers;  // Callback answers, in arrival order.
};

}  // namespace

TEST_F(LiveShowTest, EngineInitSendsCodeTableAndStartsService) {
    win->CallPlatformInterface(Envelope("OnEngineInit", Json::object()));
    auto env = Envelopes();
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["_FUNC_NAME_"], "liveshow.OnReveiceLiveShowCode");
    EXPECT_EQ(env[0]["_USE_PLATFORM_PARAMS_"], false);
    // _PARAMS_ is JSON text inside the JSON envelope, so it needs a parse of its own.
    Json codes = Json::parse(env[0]["_PARAMS_"].get<std::string>());
    ASSERT_EQ(codes.size(), 27u);
    // The first and last entries pin the order of the table as well as its contents. If the keys
    // were sorted, LSSDKInfoArtistOffline would come before LSSDKInfoStartLogin.
    EXPECT_EQ(codes.begin().key(), "LSSDKInfoStartLogin");
    EXPECT_EQ(codes.begin().value(), 1000);
    EXPECT_EQ((--codes.end()).key(), "LSSDKInfoArtistOffline");
    EXPECT_EQ((--codes.end()).value(), 4006);
    // The codes have a gap: no name may map to 1011. The message prints the name that breaks this.
    for (auto& [k, v] : codes.items())
        EXPECT_NE(v, 1011) << k;
    LogCapture log;
    Fake<void(const char*, const char*)>("FakeSdk_FireLiveInit")("", "{}");
    Frame();
    EXPECT_TRUE(log.Contains("LiveShowModule LiveSdk_Init error = , data = {}"));
}

TEST_F(LiveShowTest, NotificationsReachScriptsInDeliveryOrder) {
    win->CallPlatformInterface(Envelope("OnEngineInit", Json::object()));
    // OnEngineInit has already relayed the code table, which would otherwise be counted with the
    // three notifications.
    relayed.clear();
    auto notify = Fake<void(int, const char*)>("FakeSdk_FireNotify");
    LogCapture log;
    notify(1013, "");
    notify(1021, R"({"rooms":[1,2]})");
    notify(9999, "not json");
    EXPECT_TRUE(relayed.empty());
    Frame();
    auto env = Envelopes();
    ASSERT_EQ(env.size(), 3u);
    // Empty data leaves "params" out, and valid JSON is nested as a value rather than as a quoted
    // string. Data that cannot be parsed does not stop the notification: 9999 still arrives, with
    // its name alone.
    const char* want[] = {R"({"name":1013})", R"({"name":1021,"params":{"rooms":[1,2]}})",
                          R"({"name":9999})"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(env[i]["_FUNC_NAME_"], "liveshow.OnReceiveLiveShowNotification");
        EXPECT_EQ(env[i]["_PARAMS_"], want[i]);
    }
    EXPECT_TRUE(log.Contains("LiveShowModule OnLiveSdkNotify what = LSSDKInfoChatSuccess, data = "));
    // The log shows the name that the code table gives for a number, so 1013 appears as
    // LSSDKInfoChatSuccess and 9999, which has no entry, as an empty name. Scripts receive the
    // number either way.
    EXPECT_TRUE(log.Contains("LiveShowModule OnLiveSdkNotify what = , data = not json"));
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
}

TEST_F(LiveShowTest, OutstandingRequestsAnswerTheirOwnCallbacks) {
    Call("liveShowModule.DoStart", Json{{"nick", "Ann"}});
    Call("liveShowModule.DoStartByRoomId", Json{{"nick", "Bob"}, {"roomId", "42"}});
    Call("liveShowModule.GetRoomList", Json::object());
    // Both requests end in the same library function. DoStart passes room 0, and DoStartByRoomId
    // turns the text "42" into the number 42.
    EXPECT_EQ(CallsStartingWith("LiveSdk_doStart"),
              (std::vector<std::string>{"LiveSdk_doStart(Ann,0,1)", "LiveSdk_doStart(Bob,42,1)"}));
    EXPECT_EQ(LiveShowModule::OutstandingRequests(), 3);
    LogCapture log;
    // Completed out of order, from the library's threads.
    Complete(2, "", R"({"rooms":[]})");  // GetRoomList
    // With GetRoomList gone, DoStart is at 0 and DoStartByRoomId at 1. Completing 0 moves
    // DoStartByRoomId to 0, which is why the next line uses the same index.
    Complete(0, "timeout", "");          // DoStart
    // A null error must be taken as no error, and the log shows it as empty text. The data is not
    // JSON, so this request's callback is never called.
    Complete(0, nullptr, "not json");    // DoStartByRoomId
    EXPECT_TRUE(answers.empty());
    Frame();
    // Three completions give two answers, in the order of completion and not of the requests.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].first, "liveShowModule.GetRoomList");
    EXPECT_EQ(answers[0].second, Json::parse(R"({"rooms":[]})"));
    EXPECT_EQ(answers[1].first, "liveShowModule.DoStart");
    // An error takes the place of the data: the callback gets an object with the single member
    // "error".
    EXPECT_EQ(answers[1].second, Json::parse(R"({"error":"timeout"})"));
    EXPECT_TRUE(log.Contains("LiveShowModule GetRoomList error = , data ={\"rooms\":[]}"));
    EXPECT_TRUE(log.Contains("LiveShowModule DoStart error = timeout, data = "));
    EXPECT_TRUE(log.Contains("LiveShowModule DoStartByRoomId error = , data = not json"));
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    // The request whose data could not be parsed has given its completion back too, although it
    // had no answer to deliver.
    EXPECT_EQ(LiveShowModule::OutstandingRequests(), 0);
}

TEST_F(LiveShowTest, FullPoolRefusesWithoutCallingLibrary) {
    for (int i = 0; i < LiveShowModule::kCompletionSlots; ++i)
        Call("liveShowModule.GetRoomList", Json::object());
    EXPECT_EQ(Pending(), LiveShowModule::kCompletionSlots);
    LogCapture log;
    Call("liveShowModule.GetRoomList", Json::object());
    // The count has not moved, so the module refused the request before calling the library.
    EXPECT_EQ(Pending(), LiveShowModule::kCompletionSlots);
    EXPECT_TRUE(log.Contains("too many outstanding requests"));
    // A freed slot serves the next request.
    Complete(0, "", "{}");
    // The frame delivers the answer before the next request asks for the slot.
    Frame();
    Call("liveShowModule.GetRoomList", Json::object());
    EXPECT_EQ(Pending(), LiveShowModule::kCompletionSlots);
    // Index 0 exists as long as something is pending, so repeating it drains the requests from the
    // oldest on.
    while (Pending() > 0)
        Complete(0, "", "{}");
    Frame();
    // The requests that filled the pool give kCompletionSlots answers and the one that reused the
    // freed slot gives one more. The refused request adds nothing.
    EXPECT_EQ(answers.size(), static_cast<std::size_t>(LiveShowModule::kCompletionSlots) + 1);
}

TEST_F(LiveShowTest, ChatAndGiftTextsStayOutOfTheLog) {
    LogCapture log;
    Call("liveShowModule.SendChatText", Json{{"text", "my secret words"}});
    Json gift{{"giftId", "g1"},     {"giftName", "Rose"}, {"giftCount", "3"},
              {"serverName", "S1"}, {"text", "love you"}, {"sign", "SIG-123"}};
    Call("liveShowModule.SendGift", gift);
    // The library must get the full text. Only the log is cut down to member names.
    EXPECT_EQ(CallsStartingWith("LiveSdk_doSendChat"),
              std::vector<std::string>{"LiveSdk_doSendChat(my secret words)"});
    EXPECT_EQ(CallsStartingWith("LiveSdk_doSendGift"),
              std::vector<std::string>{"LiveSdk_doSendGift(g1,Rose,3,S1,love you,SIG-123)"});
    EXPECT_TRUE(log.Contains("LiveShowModule SendChatText paramJsonObj = [text]"));
    EXPECT_TRUE(log.Contains(
        "LiveShowModule SendGift paramJsonObj = [giftId, giftName, giftCount, serverName, text, sign]"));
    // The capture was started before the first request, so this looks through what both calls
    // wrote, whatever the log type.
    for (const auto& line : log.Texts())
        for (const char* secret : {"secret words", "SIG-123", "love you"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(LiveShowTest, BadRequestsNeverReachLibraryOrAnswer) {
    struct Case {
        const char* func;
        Json params;
    };
    // The cases cover a count that is not a number, missing members, and a room id that only
    // starts as a number: "4x" must be refused, not read as 4.
    const Case cases[] = {
        {"liveShowModule.SendGift", Json{{"giftId", "g"},
                                         {"giftName", "n"},
                                         {"giftCount", "x"},
                                         {"serverName", "s"},
                                         {"text", "t"},
                                         {"sign", "s"}}},
        {"liveShowModule.SendGift", Json{{"giftId", "g"}}},
        {"liveShowModule.SendChatText", Json::object()},
        {"liveShowModule.DoStart", Json::object()},
        {"liveShowModule.DoStartByRoomId", Json{{"nick", "n"}, {"roomId", "4x"}}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so an error logged by an earlier case cannot satisfy the
        // check.
        LogCapture log;
        Call(c.func, c.params);
        EXPECT_FALSE(log.Texts(engine::LogType::Error).empty()) << c.func;
    }
    EXPECT_EQ(Pending(), 0);
    Frame();
    EXPECT_TRUE(answers.empty());
}

TEST_F(LiveShowTest, AudioPlayingIsTheSynchronousResult) {
    Fake<void(int)>("FakeSdk_SetAudioPlaying")(1);
    // The answer is in the returned text, under "_RESULT_", so no callback or frame is involved.
    // The library's 1 comes back as the JSON value true.
    auto r =
        win->CallPlatformInterfaceWithReturnValue(Envelope("liveShowModule.IsAudioPlaying", Json::object()));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(Json::parse(*r).at("_RESULT_"), true);
}

TEST_F(LiveShowTest, FailedLibraryCallFreesItsCompletion) {
    engine::Settings::Set(OSTIK_MOBILEPCGAME_TARVO::SDKDLL::kSetting, "/nonexistent/libNoSuchSdk.so");
    // MakeDesktop has run with the working path, so the library must be reset before the next call
    // tries to load it from the new one.
    OSTIK_MOBILEPCGAME_TARVO::DesktopSdkLibrary::Instance().Reset();
    LogCapture log;
    Call("liveShowModule.GetRoomList", Json::object());
    EXPECT_TRUE(log.Contains("cannot be loaded"));
    // A request that fails at the library must return its completion. Otherwise each failure would
    // use up one of the kCompletionSlots, and later requests would be refused.
    EXPECT_EQ(LiveShowModule::OutstandingRequests(), 0);
}
