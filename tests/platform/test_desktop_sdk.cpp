// The desktop account, payment and analytics module and its library
// binding: login state through the library's own threads, analytics maps in
// hex JSON, the player record, and what the log may show of payments.

#include <gtest/gtest.h>

#include <cstring>

#include "DesktopFixture.h"
#include "engine/log/Log.h"

using namespace Platform;
using namespace OSTIK_MOBILEPCGAME_TARVO;
using engine::LogCapture;

namespace {

// The plain text of a hex-JSON map, for readable assertions.
std::string Unhex(const std::string& hex) {
    std::string out;
    // Two digits make one byte: "6263" gives 0x62 and 0x63, which is "bc". The test i + 1 < size
    // leaves out a last digit without a partner, and std::stoi raises on a pair that does not
    // start with a hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}
// The "hex" entry is a marker written in plain text, so its key and value are copied as they are.
// Decoding it would raise, because "he" is not a hex number. The other keys and values are
// decoded, and the entries stay in the order they are read, which the callers compare.
TextMap DecodeHexJson(const std::string& text) {
    TextMap out;
    Json j = Json::parse(text);
    for (auto it = j.begin(); it != j.end(); ++it)
        out.Set(it.key() == "hex" ? "hex" : Unhex(it.key()),
                it.key() == "hex" ? it.value().get<std::string>() : Unhex(it.value().get<std::string>()));
    return out;
}
// A vector of pairs makes the comparisons cover the order of the entries too.
std::vector<std::pair<std::string, std::string>> Pairs(const TextMap& m) {
    return {m.begin(), m.end()};
}

}  // namespace

TEST(DesktopHexJson, MapsInInsertionOrder) {
    TextMap ab{{"a", "bc"}};
    TextMap empty;
    // The key "z" is placed before "a" to show that the output follows insertion and is not
    // sorted. The value is one character of three UTF-8 bytes, so it becomes six lower-case
    // digits.
    TextMap two{{"z", "1"}, {"a", "\xE4\xB8\xAD"}};
    EXPECT_EQ(dictionaryToJsonString(&ab), R"({"61":"6263","hex":"1"})");
    // Empty and null differ: an empty map gives an empty object without the "hex" marker, and a
    // null map gives no text at all.
    EXPECT_EQ(dictionaryToJsonString(&empty), "{}");
    EXPECT_EQ(dictionaryToJsonString(nullptr), "");
    EXPECT_EQ(dictionaryToJsonString(&two), R"({"7a":"31","61":"e4b8ad","hex":"1"})");
}

TEST(DesktopRoleInfo, MapOrderAndExtras) {
    GamePlayerRoleInfo role;
    role.nickName = "n";
    // Members that were not set still appear, as empty texts and in this fixed order.
    EXPECT_EQ(Pairs(role.toMap()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"nickName", "n"}, {"level", ""}, {"zoneId", ""}, {"zoneName", ""}, {"roleId", ""}}));
    role.AddOtherInfo("guild", "g");
    role.AddOtherInfo("level", "shadowed");  // Already a role member: left out of the map.
    // A missing key is ignored without an error, unlike the repeated key on the next line, which
    // raises.
    role.AddOtherInfo(std::nullopt, "x");
    EXPECT_THROW(role.AddOtherInfo("guild", "again"), std::invalid_argument);
    auto m = role.toMap();
    // Five role members plus "guild" make six. The shadowed "level" and the entry without a key
    // add nothing.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(*m.Find("level"), "");
    EXPECT_EQ(*m.Find("guild"), "g");
}

TEST_F(DesktopTest, LoginFromLibraryThreadReachesScriptsNextFrame) {
    MakeDesktop();
    win->SdkLogin();
    EXPECT_EQ(CallsStartingWith("Tarvo_DoLogin"), std::vector<std::string>{"Tarvo_DoLogin(4660,null)"});
    LogCapture log;
    Fake<void(const char*, const char*, int, int)>("FakeSdk_FireLogin")("u1", "secret-token", 1, 12);
    // The library has reported the login, but neither the scripts nor the login state may change
    // until the frame runs.
    EXPECT_TRUE(relayed.empty());
    EXPECT_FALSE(win->SdkIsHasLogin());
    Frame();
    ASSERT_EQ(relayed.size(), 1u);
    // Scripts get the uid and the token in one text, separated by a tab.
    EXPECT_EQ(relayed[0].second, "u1\tsecret-token");
    EXPECT_TRUE(win->SdkIsHasLogin());
    // This is not the library's platform number passed through: the login reported platform 1,
    // which reads as 2 here, while platform 3 further down reads as 3.
    EXPECT_EQ(win->GetSDKOSInt(), 2);
    EXPECT_EQ(win->GetChannelId(), "12");
    EXPECT_TRUE(log.Contains("on sdk login success :u1, 1, 12"));
    // The token goes to the scripts but must not appear in the log, which names only the uid, the
    // platform and the channel.
    EXPECT_FALSE(log.Contains("secret-token"));

    Fake<void(const char*, const char*, int, int)>("FakeSdk_FireLogin")("u1", "t", 3, 5);
    Frame();
    EXPECT_EQ(win->GetSDKOSInt(), 3);
}

TEST_F(DesktopTest, ReloginAndKickLogOut) {
    MakeDesktop();
    win->SdkLogin();
    for (const char* control : {"FakeSdk_FireRelogin", "FakeSdk_FireKick"}) {
        // The event under test logs the player out, so each round needs a new login. Without it
        // the second round would start logged out and prove nothing.
        Fake<void(const char*, const char*, int, int)>("FakeSdk_FireLogin")("u", "t", 2, 1);
        Frame();
        ASSERT_TRUE(win->SdkIsHasLogin());
        relayed.clear();
        LogCapture log;
        Fake<void()>(control)();
        Frame();
        EXPECT_FALSE(win->SdkIsHasLogin()) << control;
        // Scripts get exactly one message for either event, with an empty parameter. The log line
        // is what tells the two events apart.
        ASSERT_EQ(relayed.size(), 1u) << control;
        EXPECT_EQ(relayed[0].second, "");
        EXPECT_TRUE(log.Contains(std::string(control) == "FakeSdk_FireKick" ? "OnBeKickedOut" : "OnRelogin"));
    }
    // The kick in the last round has already ended the login, and the logout call still goes to
    // the library.
    win->SdkLogout();
    EXPECT_EQ(CallsStartingWith("Tarvo_Logout"), std::vector<std::string>{"Tarvo_Logout(4660)"});
}

TEST_F(DesktopTest, QuitRequestAnswersAtOnceAndQuitsOnMainThreadWhenForced) {
    MakeDesktop();
    LogCapture log;
    // The library waits for a return value, so the answer is given on the spot: 0 when not forced
    // and 1 when forced. What follows from the request is left to the next frame.
    EXPECT_EQ(Fake<int(int)>("FakeSdk_FireQuit")(0), 0);
    EXPECT_TRUE(log.Contains("OnQuitGame before"));
    Frame();
    EXPECT_TRUE(log.Contains("OnQuitGame False"));
    EXPECT_FALSE(engine::Application::quitRequested);
    EXPECT_EQ(Fake<int(int)>("FakeSdk_FireQuit")(1), 1);
    // The library already has its 1, but the application is not told to quit until the frame runs
    // on the main thread.
    EXPECT_FALSE(engine::Application::quitRequested);
    Frame();
    EXPECT_TRUE(log.Contains("OnQuitGame True"));
    EXPECT_TRUE(engine::Application::quitRequested);
}

TEST_F(DesktopTest, PaymentLogsKeysOnlyAndFinishedOnlyLogs) {
    MakeDesktop();
    LogCapture log;
    std::string pay = R"({"orderId":"o-77","amount":"600","sign":"SIGNATURE-abc"})";
    win->DoPay(pay);
    // The library gets the payment text unchanged, while the log line below shows only its member
    // names.
    EXPECT_EQ(CallsStartingWith("Tarvo_DoPay"), std::vector<std::string>{"Tarvo_DoPay(" + pay + ")"});
    EXPECT_TRUE(log.Contains("do pay : [orderId, amount, sign]"));
    win->DoPay("not json SIGNATURE-xyz");
    // Text that cannot be parsed has no member names to show, so only its length is logged: "not
    // json " is 9 bytes and "SIGNATURE-xyz" is 13, which makes 22.
    EXPECT_TRUE(log.Contains("do pay : <22 bytes>"));
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find("SIGNATURE"), std::string::npos) << line;
        EXPECT_EQ(line.find("o-77"), std::string::npos) << line;
    }
    relayed.clear();
    Fake<void()>("FakeSdk_FirePayFinished")();
    Frame();
    EXPECT_TRUE(log.Contains("OnPayFinished"));
    // The end of a payment is only logged. Scripts get no message from it and must not wait for
    // one.
    EXPECT_TRUE(relayed.empty());
}

TEST_F(DesktopTest, AnalyticsEventsCarryTheirMaps) {
    MakeDesktop();
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* key;
        // The expected entries in order, without the "hex" marker, which the loop adds.
        std::vector<std::pair<std::string, std::string>> map;
    };
    auto& sdk = *manager->sdkModule;
    using P = std::vector<std::pair<std::string, std::string>>;
    // In these cases "uid" and "versionCode" follow the event's own entries; with no player logged
    // in they are "" and "NULL". Types 0, 1 and 2 select the begin, success and error events. The
    // unknown status 7 also uses the error name but leaves out the error entries, even though a
    // code and a message were passed.
    const Case cases[] = {
        {"res req error without code",
         [&] { sdk.analyticsSdk.halcorGameResReqEvent(2, "u", std::nullopt, std::nullopt); },
         "gameResReqError",
         P{{"url", "u"}, {"errorCode", "NULL"}, {"errorMsg", "NULL"}, {"uid", ""}, {"versionCode", "NULL"}}},
        {"unknown status", [&] { sdk.analyticsSdk.halcorGameResReqEvent(7, "u", "c", "m"); },
         "gameResReqError", P{{"url", "u"}, {"uid", ""}, {"versionCode", "NULL"}}},
        {"envelope res req",
         [&] {
             // Error members missing from this envelope become empty texts, whereas the direct
             // call in the first case turns std::nullopt into "NULL".
             win->CallPlatformInterface(
                 Envelope("sdkModule.GameResReqEvent", Json{{"type", 2}, {"url", "u"}}));
         },
         "gameResReqError",
         P{{"url", "u"}, {"errorCode", ""}, {"errorMsg", ""}, {"uid", ""}, {"versionCode", "NULL"}}},
        {"update begin",
         [&] {
             win->CallPlatformInterface(
                 Envelope("sdkModule.GameUpdateAssetEvent", Json{{"type", 0}, {"url", "a"}}));
         },
         "gameUpdateAssetBegin", P{{"url", "a"}, {"uid", ""}, {"versionCode", "NULL"}}},
        {"server list success",
         [&] {
             win->CallPlatformInterface(
                 Envelope("sdkModule.GameGetServerListEvent", Json{{"type", 1}, {"url", "s"}}));
         },
         "gameGetServerListSuccess", P{{"url", "s"}, {"uid", ""}, {"versionCode", "NULL"}}},
        {"res dec error",
         [&] {
             // Here the members missing from the envelope do become "NULL", so the two resource
             // events treat absence differently. The envelope's "errMsg" is sent as "errorMsg".
             win->CallPlatformInterface(
                 Envelope("sdkModule.GameResDecEvent", Json{{"type", 2}, {"errMsg", "bad"}}));
         },
         "gameResDecError",
         P{{"url", "NULL"},
           {"errorCode", "NULL"},
           {"errorMsg", "bad"},
           {"uid", ""},
           {"versionCode", "NULL"}}},
        {"login error",
         [&] {
             // The role entries are sent even though the envelope has none of them, each as
             // "NULL".
             win->CallPlatformInterface(
                 Envelope("sdkModule.TrackEventRoleLoginError",
                          Json{{"ip", "1.2.3.4"}, {"port", "99"}, {"errCode", "5"}, {"errMsg", "x"}}));
         },
         "roleLoginErrorSDK",
         P{{"roleid", "NULL"},
           {"serverid", "NULL"},
           {"level", "NULL"},
           {"vip", "NULL"},
           {"ip", "1.2.3.4"},
           {"port", "99"},
           {"errorCode", "5"},
           {"errorMsg", "x"},
           {"uid", ""},
           {"versionCode", "NULL"}}},
        {"level up", [&] { win->SdkRoleLevelUp(R"({"roleId":7,"gameServerId":"s1","lv":30,"vip":0})"); },
         "roleUpdateSDK",
         P{{"roleid", "7"},
           {"serverid", "s1"},
           {"level", "30"},
           {"vip", "0"},
           {"uid", ""},
           {"versionCode", "NULL"}}},
        {"record event",
         [&] {
             // The caller's entries come first and in the caller's order, k2 before k1, and the
             // common ones are added after them.
             win->RecordEvent("custom_evt", TextMap{{"k2", "v2"}, {"k1", "v1"}});
         },
         "custom_evt", P{{"k2", "v2"}, {"k1", "v1"}, {"uid", ""}, {"versionCode", "NULL"}}},
    };
    for (const Case& c : cases) {
        // Clears the calls of the case before, since exactly one event is expected for each.
        Fake<void()>("FakeSdk_ClearCalls")();
        c.send();
        auto events = CallsStartingWith("Tarvo_halcorTrackEvent(");
        ASSERT_EQ(events.size(), 1u) << c.name;
        std::string line = events[0].substr(std::strlen("Tarvo_halcorTrackEvent("));
        std::string key = line.substr(0, line.find(','));
        // A recorded call reads name(key,map,null). The map is JSON with commas of its own, so its
        // start is found from the first comma and its end from the last. The length leaves out the
        // key and the comma after it.
        std::string hex = line.substr(key.size() + 1, line.rfind(',') - key.size() - 1);
        EXPECT_EQ(key, c.key) << c.name;
        auto map = DecodeHexJson(hex);
        auto want = c.map;
        // The marker comes last in the map that is sent, after "uid" and "versionCode".
        want.emplace_back("hex", "1");
        EXPECT_EQ(Pairs(map), want) << c.name;
        EXPECT_EQ(line.substr(line.rfind(',') + 1), "null)") << c.name;
    }
    EXPECT_TRUE(CallsStartingWith("Tarvo_SetGameCurrentVersion").empty());
}

TEST_F(DesktopTest, RoleReportsSendEventThenRecord) {
    MakeDesktop();
    win->SdkRoleCreate(
        R"({"roleId":11,"gameServerId":3,"lv":1,"vip":0,"ip":"h","port":80,"roleName":"Ann","gameServerName":"S"})");
    auto calls = Calls();
    // Starting up has made calls of its own, so only the last two are looked at. Their order
    // matters: first the event, then the player record.
    std::vector<std::string> tail(calls.end() - 2, calls.end());
    EXPECT_EQ(tail[0].rfind("Tarvo_halcorTrackEvent(Create_role,", 0), 0u);
    ASSERT_EQ(tail[1].rfind("Tarvo_SetCurrentPlayerRoleInfo(", 0), 0u);
    std::string hex = tail[1].substr(std::strlen("Tarvo_SetCurrentPlayerRoleInfo("));
    // Removes the closing bracket of the recorded call, which is not part of the JSON.
    hex.pop_back();
    // The record takes its entries from differently named members: "lv" becomes "level",
    // "gameServerId" becomes "zoneId" and "gameServerName" becomes "zoneName". Numbers such as 11
    // are sent as text.
    EXPECT_EQ(Pairs(DecodeHexJson(hex)),
              (std::vector<std::pair<std::string, std::string>>{{"nickName", "Ann"},
                                                                {"level", "1"},
                                                                {"zoneId", "3"},
                                                                {"zoneName", "S"},
                                                                {"roleId", "11"},
                                                                {"hex", "1"}}));
    // Without a role name the event is already sent, and no record follows.
    Fake<void()>("FakeSdk_ClearCalls")();
    EXPECT_THROW(win->SdkRoleLogin(R"({"roleId":1,"gameServerId":2,"lv":3,"vip":4,"ip":"i","port":"p"})"),
                 std::exception);
    EXPECT_EQ(CallsStartingWith("Tarvo_halcorTrackEvent(roleLoginSDK,").size(), 1u);
    EXPECT_TRUE(CallsStartingWith("Tarvo_SetCurrentPlayerRoleInfo").empty());
    // Text that is not JSON raises to the caller too, so callers of the role reports must expect
    // exceptions.
    EXPECT_THROW(win->SdkRoleLogin("not json"), std::exception);

    // Role logout without a role id clears the record only.
    Fake<void()>("FakeSdk_ClearCalls")();
    win->CallPlatformInterface(Envelope("sdkModule.TrackEventRoleLogout", Json::object()));
    EXPECT_TRUE(CallsStartingWith("Tarvo_halcorTrackEvent").empty());
    // The record call is made even though no role was named, while the event is left out.
    ASSERT_EQ(CallsStartingWith("Tarvo_SetCurrentPlayerRoleInfo").size(), 1u);
    win->CallPlatformInterface(Envelope("sdkModule.TrackEventRoleLogout",
                                        Json{{"roleId", "1"}, {"gameServerId", "2"}, {"lv", 3}, {"vip", 0}}));
    EXPECT_EQ(CallsStartingWith("Tarvo_halcorTrackEvent(roleLogoutSDK,").size(), 1u);
}

TEST_F(DesktopTest, CurrentPlayerRecordParsing) {
    MakeDesktop();
    auto setRecord = Fake<void(const InternalPlayerInfo*)>("FakeSdk_SetPlayerRecord");
    FennicGamePcSdkWrapper sdk;

    InternalPlayerInfo none{};
    std::strcpy(none.token, "tok");  // No uid: no player, whatever the token holds.
    setRecord(&none);
    EXPECT_FALSE(sdk.GetCurrentPlayer().has_value());
    EXPECT_EQ(sdk.tarvoUid(), "");

    InternalPlayerInfo full{};
    // The field is filled to its last byte with no terminator, so reading it as a C string would
    // run on into what follows. The uid must stop at the 32 bytes of the field.
    std::memset(full.uid, 'u', sizeof full.uid);  // Unterminated: cut at the field's end.
    std::strcpy(full.token, "t0k");
    full.platform = 3;
    full.channelId = 42;
    setRecord(&full);
    auto p = sdk.GetCurrentPlayer();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->uid, std::string(32, 'u'));
    EXPECT_EQ(p->token, "t0k");
    EXPECT_EQ(p->platform, 3);
    EXPECT_EQ(p->channelId, 42);
    EXPECT_EQ(sdk.tarvoUid(), std::string(32, 'u'));
    // Events now carry the uid.
    manager->sdkModule->analyticsSdk.halcorGameResReqEvent(0, "x", std::nullopt, std::nullopt);
    auto ev = CallsStartingWith("Tarvo_halcorTrackEvent(gameResReqBegin,");
    ASSERT_EQ(ev.size(), 1u);
    // The uid travels inside the hex map, so it has to be searched for in its hex form.
    EXPECT_NE(ev[0].find(StringToHex(std::string(32, 'u'))), std::string::npos);

    // Before Init (and after UnInit) there is no uid.
    world.ApplicationQuit();
    EXPECT_EQ(sdk.tarvoUid(), "");
}

TEST_F(DesktopTest, DeviceTokenFromQuery) {
    MakeDesktop();
    auto set = Fake<void(const char*, SdkResult)>("FakeSdk_SetDeviceUuid");
    set("dev-9", 0);
    EXPECT_EQ(win->GetDeviceToken(), "dev-9");
    EXPECT_EQ(CallsStartingWith("Tarvo_QueryDeviceUuid").back(), "Tarvo_QueryDeviceUuid(4660,256)");
    set("dev-9", FennicGamePcTarvo::CC_ERR_HANDLE_INVALID);
    // The fake was given the same id along with an error result. The result decides: the text is
    // dropped and the token is empty.
    EXPECT_EQ(win->GetDeviceToken(), "");
}

TEST(DesktopWindow, ProcessWindowLookup) {
    using namespace Platform::WinModule;
    auto wf = std::make_shared<HeadlessWindowFunctions>();
    WindowFunctions::Install(wf);
    EXPECT_EQ(SDKModule::GetProcessWnd(), 0u);  // An empty desktop.
    wf->processId = 7;
    // The third value is compared with processId and the second must be zero. Window 10 fails the
    // first test and 11 the second; 12 and 13 pass both, and the first of them is the answer.
    wf->windows = {{10, 0, 3}, {11, 10, 7}, {12, 0, 7}, {13, 0, 7}};
    EXPECT_EQ(SDKModule::GetProcessWnd(), 12u);
    wf->errorAfterEnum = 5;  // The enumeration left an error behind.
    // Window 12 still matches, but an error after the enumeration makes the lookup report no
    // window.
    EXPECT_EQ(SDKModule::GetProcessWnd(), 0u);
    // The installed functions outlive this test, so the fake is taken out before other tests run.
    WindowFunctions::Install(nullptr);
}

TEST(DesktopText, WideAndNarrowConversions) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // Outside the basic plane: a surrogate pair.
    };
    for (const Case& c : cases) {
        // Each pair is checked in both directions, so a conversion that loses something one way is
        // noticed.
        EXPECT_EQ(ToWide(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(FromWide(c.utf16.c_str()), c.utf8) << c.utf8;
    }
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one: written together, \xFFb would be a single escape.
    EXPECT_EQ(ToWide("a\xFF"
                     "b"),
              u"a\uFFFDb");                           // A stray byte.
    // Two bytes of a three-byte character give one replacement character, not one for each byte.
    EXPECT_EQ(ToWide("\xE4\xB8"), u"\uFFFD");         // Cut short.
    // A braced list gets no terminator of its own, so the 0 is needed for FromWide to find the
    // end.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};  // A lone surrogate.
    EXPECT_EQ(FromWide(lone), "x\xEF\xBF\xBDy");
    // Null is accepted and gives empty text in both functions.
    EXPECT_EQ(FromWide(nullptr), "");
    EXPECT_EQ(FromNarrow(nullptr), "");
}
