// The desktop web-activity module: opening a page, page requests from the
// library's threads to the game scripts and their answers back, and page
// events handed to the main thread.

#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "engine/log/Log.h"

using namespace Platform;
using engine::LogCapture;

namespace {

class WebActivityTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeDesktop();
        // Starting up makes library calls, and the tests compare the complete list from Calls(),
        // so the list has to start empty.
        Fake<void()>("FakeSdk_ClearCalls")();
    }
    // Plays the part of the game scripts. The action is the function name that a waiting page
    // request was stored under.
    void Respond(const std::string& action, const Json& params) {
        win->CallPlatformInterface(Envelope("ResponseToJs", Json{{"action", action}, {"params", params}}));
    }
    std::vector<Json> Requests() {
        std::vector<Json> out;
        // Other envelopes may be relayed as well, so only page requests are kept. Their parameters
        // are JSON text that has to be parsed again.
        for (auto& e : Envelopes())
            if (e["_FUNC_NAME_"] == "webactivity.JsRequestToClient") {
                EXPECT_EQ(e["_USE_PLATFORM_PARAMS_"], false);
                out.push_back(Json::parse(e["_PARAMS_"].get<std::string>()));
            }
        return out;
    }
};

}  // namespace

TEST_F(WebActivityTest, ShowWebViewDrivesThePage) {
    win->CallPlatformInterface(Envelope("ShowWebView", Json{{"url", "u"}}));
    // The whole sequence is compared, so the page must be loaded, placed and styled before it is
    // shown, with no other call in between.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"WebPageSdk_Load(1,u)", "WebPageSdk_SetPositon(1,0,0,-1,-1)",
                                                 "WebPageSdk_InitPageStyle(1,0,1)", "WebPageSdk_Show(1,1)"}));
    // The same function can be called with or without the module's name in front.
    win->CallPlatformInterface(Envelope("webActivityModule.ShowWebView", Json{{"url", "v"}}));
    EXPECT_EQ(CallsStartingWith("WebPageSdk_Load").back(), "WebPageSdk_Load(1,v)");
    manager->webActivityModule->uniPCWebView.ClearCookies();
    EXPECT_EQ(Calls().back(), "WebPageSdk_ClearCookies(0)");
    LogCapture log;
    win->CallPlatformInterface(Envelope("ShowWebView", Json::object()));
    EXPECT_FALSE(log.Texts(engine::LogType::Error).empty());
}

TEST_F(WebActivityTest, UserInfoRequestAndAnswerCycle) {
    // The 17 identifies the page's request and has to come back with the completion, so that the
    // right request is answered.
    Fake<void(int)>("FakeSdk_RequestUserInfo")(17);
    EXPECT_TRUE(Requests().empty());
    Frame();
    auto req = Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0], Json::parse(R"({"funcname":"getUserMes"})"));
    Respond("getUserMes", Json{{"a", 1}});
    EXPECT_EQ(CallsStartingWith("completion"), std::vector<std::string>{"completion(17,{\"a\":1})"});
    LogCapture log;
    // An answer uses up the stored callback. A second one finds nothing under the name, is logged
    // and does not reach the library.
    Respond("getUserMes", Json{{"a", 2}});
    EXPECT_TRUE(log.Contains("WebActivityModul has not response callback func by funcname getUserMes"));
    EXPECT_EQ(CallsStartingWith("completion").size(), 1u);
}

TEST_F(WebActivityTest, CustomEventsWaitUnderTheirFunctionName) {
    auto custom = Fake<void(int, const char*)>("FakeSdk_RequestCustomEvent");
    custom(1, R"({"funcname":"share","x":2})");
    custom(2, R"({"y":3})");
    custom(3, R"({"funcname":"share","x":4})");  // Replaces the first: it never completes.
    custom(4, "not json");
    custom(5, R"({"funcname":""})");
    LogCapture log;
    Frame();
    auto req = Requests();
    // Five events give three requests. The text that is not JSON and the one with an empty
    // function name are dropped.
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0], Json::parse(R"({"funcname":"share","x":2})"));
    // An event without a function name is filed under "custom", and the name is added after its
    // own members.
    EXPECT_EQ(req[1], Json::parse(R"({"y":3,"funcname":"custom"})"));
    EXPECT_EQ(req[2], Json::parse(R"({"funcname":"share","x":4})"));
    EXPECT_TRUE(log.Contains("WebActivityModul funcname is null at RequestToClient"));
    // The capture began after the events were fired, so both errors come from work done in the
    // frame and not on the library's thread.
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);
    Respond("share", Json{{"ok", true}});
    Respond("custom", Json("plain"));
    // Completions follow the order of the answers: request 3, then 2. An answer need not be an
    // object: the text "plain" is passed on as a quoted JSON string.
    EXPECT_EQ(CallsStartingWith("completion"),
              (std::vector<std::string>{"completion(3,{\"ok\":true})", "completion(2,\"plain\")"}));
}

TEST_F(WebActivityTest, PageEventsReachTheModuleOnTheMainThread) {
    win->CallPlatformInterface(Envelope("ShowWebView", Json{{"url", "u"}}));
    auto& view = manager->webActivityModule->uniPCWebView;
    LogCapture log;
    Fake<void(int, const char*, int, int)>("FakeSdk_FirePageChanged")(1, "http://p/2", 1, 0);
    EXPECT_EQ(view.Url(), "u");  // Not yet: the event waits for the main thread.
    Frame();
    EXPECT_EQ(view.Url(), "http://p/2");
    EXPECT_TRUE(view.CanGoBack());
    EXPECT_FALSE(view.CanGoForward());
    EXPECT_TRUE(
        log.Contains("WebActivityModul onWebPagePropertyChanged url = http://p/2, bCanGoback = True, "
                     "bCanGoForward = False"));

    relayed.clear();
    auto closed = Fake<void(int)>("FakeSdk_FirePageClosed");
    closed(5);  // Not a registered page.
    closed(1);
    closed(1);  // Already unregistered.
    Frame();
    auto env = Envelopes();
    // Three closings give one message to the scripts, because only the first closing of page 1
    // finds it registered.
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0]["_FUNC_NAME_"], "webactivity.OnWebClose");
    EXPECT_TRUE(log.Contains("WebActivityModul onWebPageClosed"));
}

TEST_F(WebActivityTest, RequestToJsOnlyLogs) {
    LogCapture log;
    win->CallPlatformInterface(Envelope("RequestToJs", Json{{"type", "t"}, {"data", Json{{"k", 1}}}}));
    EXPECT_TRUE(log.Contains("WebActivityModul RequestToJs type = t, dataJsonObj = {\"k\":1}"));
    // Despite its name, this request makes no library call, so nothing reaches a page.
    EXPECT_TRUE(Calls().empty());
}
