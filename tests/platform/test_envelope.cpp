// The call envelope: request keys and order, callback keys and their
// counter, reply routing, the reply and notification builders, and the
// named calls the host makes.

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "engine/log/Log.h"
#include "platform/android/AndroidHelper.h"
#include "platform/facade/EditorHelper.h"
#include "platform/facade/PlatformError.h"

using namespace Platform;
using engine::LogCapture;

namespace {

// The envelopes that went out through the fire-and-forget bridge.
std::vector<std::string> SentEnvelopes(const RecordingShell& shell) {
    // Keeps the order of the calls. Synchronous calls and other shell methods are left out, so a
    // test that makes those must look at shell.calls() itself.
    std::vector<std::string> out;
    for (const auto& c : shell.calls())
        if (c.bridge == RecordingShell::Bridge::Async && c.name() == "CallPlatformInterface")
            out.push_back(c.json());
    return out;
}

}  // namespace

// A key is the function name, "_CS_" and the counter, which goes up only when a callback is
// passed. Three calls, two of them with a callback, give a.B_CS_0 and a.B_CS_1 and leave the
// counter at 2.
TEST_F(PlatformTest, RequestsCarryCallbackKeysFromOneCounter) {
    MakePlatform<AndroidHelper>();
    std::vector<Json> answers;
    auto keep = [&](const Json& j) { answers.push_back(j); };
    PlatformHelper::CSCallPlatformInterface("a.B", Json(), keep);
    PlatformHelper::CSCallPlatformInterface("a.B", Json{{"x", 1}});  // no callback: counter unchanged
    PlatformHelper::CSCallPlatformInterface("a.B", Json(), keep);
    // A null Json() goes out as {}, so a receiver gets an object even when no parameters were
    // given.
    EXPECT_EQ(SentEnvelopes(*shell),
              (std::vector<std::string>{R"({"_FUNC_NAME_":"a.B","_CALL_BACK_":"a.B_CS_0","_PARAMS_":{}})",
                                        R"({"_FUNC_NAME_":"a.B","_CALL_BACK_":"","_PARAMS_":{"x":1}})",
                                        R"({"_FUNC_NAME_":"a.B","_CALL_BACK_":"a.B_CS_1","_PARAMS_":{}})"}));
    EXPECT_EQ(PlatformHelper::resultCallBackIndex, 2);
    // No reply has come in, so both callbacks are still waiting in the map.
    EXPECT_EQ(PlatformHelper::resultCallBackMap.size(), 2u);
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.count("a.B_CS_0"));
}

// No MakePlatform here, so the calls stop before a key is made. Otherwise the map would hold
// callbacks for requests that were never sent.
TEST_F(PlatformTest, WithoutAFacadeNothingIsBuiltOrRegistered) {
    PlatformHelper::CSCallPlatformInterface("a.B", Json(), [](const Json&) {});
    EXPECT_EQ(PlatformHelper::CSCallPlatformInterfaceWithReturnValue("a.B", Json(), [](const Json&) {}),
              std::nullopt);
    EXPECT_EQ(PlatformHelper::resultCallBackIndex, 0);
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.empty());
    EXPECT_TRUE(shell->calls().empty());
}

TEST_F(PlatformTest, RepliesReachTheRegisteredHostCallbackOnceThenTheScripts) {
    auto* f = MakePlatform<AndroidHelper>();
    std::vector<Json> answers;
    PlatformHelper::CSCallPlatformInterface("a.B", Json(), [&](const Json& j) { answers.push_back(j); });
    // The key must match the one the call above was given: first callback, so number 0. The
    // parameters are text and are parsed before the callback sees them as {"ok":1}.
    const std::string reply =
        R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"a.B_CS_0","_PARAMS_":"{\"ok\":1}"})";

    f->gameObject()->SendMessage("OnCallbackFromPlatform", reply);
    EXPECT_EQ(answers, (std::vector<Json>{Json{{"ok", 1}}}));
    // The entry is removed once the callback has run, which is why the same reply sent again is
    // treated as one for the scripts.
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.empty());
    EXPECT_TRUE(relayed.empty());

    f->gameObject()->SendMessage("OnCallbackFromPlatform", reply);  // already answered
    EXPECT_EQ(answers.size(), 1u);
    // The scripts get the message text unchanged, so they can do their own lookup of the key.
    EXPECT_EQ(relayed, (std::vector<Relay>{{"OnCallbackFromPlatform", reply}}));
}

// An OnInvokeCallBack message with an empty or absent key logs an error, but is relayed all the
// same. An unknown key is no error, since it may belong to the scripts, and any other function
// name is passed on without looking at a key.
TEST_F(PlatformTest, RoutingOfMessagesThatNoHostCallbackTakes) {
    auto* f = MakePlatform<AndroidHelper>();
    struct Case {
        std::string message;
        bool errorLine;  // "_CALL_BACK_ can not be null ..."
    } cases[] = {
        {R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"","_PARAMS_":""})", true},
        {R"({"_FUNC_NAME_":"OnInvokeCallBack","_PARAMS_":""})", true},
        {R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"script_CS_9","_PARAMS_":""})", false},
        {R"({"_FUNC_NAME_":"someModule.Notice","_PARAMS_":"{}"})", false},
    };
    for (const auto& c : cases) {
        relayed.clear();
        LogCapture log;
        // Called directly and not through SendMessage, so an exception here would fail the test
        // instead of ending up in the log.
        f->OnCallbackFromPlatform(c.message);
        EXPECT_EQ(relayed, (std::vector<Relay>{{"OnCallbackFromPlatform", c.message}})) << c.message;
        EXPECT_EQ(log.Contains("_CALL_BACK_ can not be null at OnInvokeCallBack"), c.errorLine) << c.message;
    }

    // Text that is not JSON, or lacks the function name, is lost with an
    // error in the log.
    for (const char* bad : {"not json", R"({"_PARAMS_":""})"}) {
        relayed.clear();
        LogCapture log;
        // SendMessage turns the handler's exception into one log entry of type Exception, so the
        // caller does not see it. The explicit std::string gives the message argument the type
        // that handlers take.
        f->gameObject()->SendMessage("OnCallbackFromPlatform", std::string(bad));
        EXPECT_TRUE(relayed.empty()) << bad;
        EXPECT_EQ(log.Texts(engine::LogType::Exception).size(), 1u) << bad;
    }
}

// The entry is erased after the callback returns, so one that throws stays registered, and a
// repeated reply would call it again.
TEST_F(PlatformTest, AHostCallbackThatFailsKeepsItsEntry) {
    auto* f = MakePlatform<AndroidHelper>();
    PlatformHelper::CSCallPlatformInterface("a.B", Json(),
                                            [](const Json&) { throw std::runtime_error("boom"); });
    LogCapture log;
    // The message has no _PARAMS_ at all, yet the callback is still invoked: the "boom" in the log
    // comes from inside it.
    f->gameObject()->SendMessage(
        "OnCallbackFromPlatform",
        std::string(R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"a.B_CS_0"})"));
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.count("a.B_CS_0"));
    EXPECT_TRUE(log.Contains("boom"));
}

// Two kinds of nothing are kept apart: {"_RESULT_":null} gives an optional holding a JSON null,
// while an empty text, a null text or JSON without _RESULT_ gives nullopt. "[1,2]" is valid JSON
// but not an object, so it also has no result.
TEST_F(PlatformTest, SynchronousCallsReturnTheResultOrNoneAndRaiseOnlyForNonJson) {
    MakePlatform<AndroidHelper>();
    struct Case {
        std::optional<std::string> answer;
        std::optional<Json> result;
    } cases[] = {
        {R"({"_RESULT_":{"a":1}})", Json{{"a", 1}}},
        {R"({"_RESULT_":false})", Json(false)},
        {R"({"_RESULT_":null})", Json()},
        {"", std::nullopt},            // an empty answer is a missing service
        {std::nullopt, std::nullopt},  // so is a null text
        {R"({"other":1})", std::nullopt},
        {"[1,2]", std::nullopt},
    };
    for (const auto& c : cases) {
        // Sets the shell's answer for this method name; each pass replaces the one before.
        shell->Answer("CallPlatformInterface", c.answer);
        EXPECT_EQ(PlatformHelper::CSCallPlatformInterfaceWithReturnValue("m.F"), c.result)
            << c.answer.value_or("<null>");
    }
    // back() on an empty list is undefined, so the test must stop here if no call was recorded.
    ASSERT_FALSE(shell->calls().empty());
    EXPECT_EQ(shell->calls().back().bridge, RecordingShell::Bridge::Sync);
    EXPECT_EQ(shell->calls().back().json(), R"({"_FUNC_NAME_":"m.F","_CALL_BACK_":"","_PARAMS_":{}})");

    shell->Answer("CallPlatformInterface", "<html>");
    EXPECT_THROW(PlatformHelper::CSCallPlatformInterfaceWithReturnValue("m.F"), PlatformError);
}

// Member order is part of the expected text: _CALL_BACK_ or _NOTIFICATION_NAME_ comes first, then
// _PARAMS_, _FUNC_NAME_ and _USE_PLATFORM_PARAMS_. The last is false for OnCallbackFromCS, and
// true for notifications and callback replies.
TEST_F(PlatformTest, RepliesBuiltInTheHostKeepTheirMemberOrder) {
    MakePlatform<EditorHelper>();
    EditorHelper::OnCallbackFromCS("");
    EditorHelper::OnCallbackFromCS("", Json{{"a", 1}});
    EXPECT_TRUE(relayed.empty());  // no function name: nothing is sent

    EditorHelper::OnCallbackFromCS("h5guide.OpenH5Guide", ValueMap{{"h5guideid", 12}});
    EditorHelper::OnCallbackFromCS("plain");
    EditorHelper::OnCallbackFromCS("text", "{\"b\":2}");
    {
        LogCapture log;
        // Parameter text that does not parse does not stop the message: it goes out with empty
        // _PARAMS_ and one error is logged.
        EditorHelper::OnCallbackFromCS("broken", "{\"b\":");
        EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    }
    EditorHelper::OnInvokeCallBackByNotification("Ready");
    EditorHelper::OnInvokeCallBackByNotification("Level", ValueMap{{"lv", 3}});
    // No host callback is registered under this key, so the reply goes on to the scripts. "z"
    // stays ahead of "a", which shows that members keep the order they were added in and are not
    // sorted.
    PlatformCallBack("k_CS_5").onComplete(Json{{"z", 1}, {"a", 2}});
    PlatformCallBack("k_CS_6").onComplete();

    std::vector<std::string> texts;
    for (const auto& r : relayed) {
        EXPECT_EQ(r.first, "OnCallbackFromPlatform");
        texts.push_back(r.second);
    }
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            R"({"_PARAMS_":"{\"h5guideid\":12}","_FUNC_NAME_":"h5guide.OpenH5Guide","_USE_PLATFORM_PARAMS_":false})",
            R"({"_PARAMS_":"","_FUNC_NAME_":"plain","_USE_PLATFORM_PARAMS_":false})",
            R"({"_PARAMS_":"{\"b\":2}","_FUNC_NAME_":"text","_USE_PLATFORM_PARAMS_":false})",
            R"({"_PARAMS_":"","_FUNC_NAME_":"broken","_USE_PLATFORM_PARAMS_":false})",
            R"({"_NOTIFICATION_NAME_":"Ready","_PARAMS_":"","_FUNC_NAME_":"OnInvokeCallBackByNotification","_USE_PLATFORM_PARAMS_":true})",
            R"({"_NOTIFICATION_NAME_":"Level","_PARAMS_":"{\"lv\":3}","_FUNC_NAME_":"OnInvokeCallBackByNotification","_USE_PLATFORM_PARAMS_":true})",
            R"({"_CALL_BACK_":"k_CS_5","_PARAMS_":"{\"z\":1,\"a\":2}","_FUNC_NAME_":"OnInvokeCallBack","_USE_PLATFORM_PARAMS_":true})",
            R"({"_CALL_BACK_":"k_CS_6","_PARAMS_":"","_FUNC_NAME_":"OnInvokeCallBack","_USE_PLATFORM_PARAMS_":true})",
        }));
}

TEST_F(PlatformTest, AHostReplyWithEmptyParametersAnswersTheCallbackWithNone) {
    MakePlatform<EditorHelper>();
    std::vector<Json> answers;
    // Called for its side effect: building the text registers the callback as m.F_CS_0, and
    // nothing is sent. The returned text is not needed.
    PlatformHelper::GenerateCallPlatformInterfacePlatformJsonStr(
        "m.F", Json(), [&](const Json& j) { answers.push_back(j); });
    PlatformCallBack("m.F_CS_0").onComplete();
    // Empty parameter text reaches the callback as a JSON null, so a callback must not expect an
    // object each time.
    EXPECT_EQ(answers, (std::vector<Json>{Json()}));
    EXPECT_TRUE(relayed.empty());
}

TEST_F(PlatformTest, NamedCallsOfTheHostTravelAsEnvelopes) {
    auto* f = MakePlatform<AndroidHelper>();
    int terms = 0;
    // The empty error texts are still written as members, so the envelope has the same four keys
    // on success and on failure.
    f->GameResReqEvent(0, "http://cdn/app_res.version", "", "");
    f->GameUpdateAssetEvent(2, "http://cdn/a.ab", "404", "404");
    f->GameResDecEvent(1, "");
    f->SDKInit();
    // The only one of the five calls with a callback, so it alone has a key, and the counter is
    // still at 0 for it.
    f->OpenUserTerm([&](const Json&) { ++terms; });
    EXPECT_EQ(
        SentEnvelopes(*shell),
        (std::vector<std::string>{
            R"({"_FUNC_NAME_":"sdkModule.GameResReqEvent","_CALL_BACK_":"","_PARAMS_":{"type":0,"url":"http://cdn/app_res.version","errCode":"","errMsg":""}})",
            R"({"_FUNC_NAME_":"sdkModule.GameUpdateAssetEvent","_CALL_BACK_":"","_PARAMS_":{"type":2,"url":"http://cdn/a.ab","errCode":"404","errMsg":"404"}})",
            R"({"_FUNC_NAME_":"sdkModule.GameResDecEvent","_CALL_BACK_":"","_PARAMS_":{"type":1,"errMsg":""}})",
            R"({"_FUNC_NAME_":"sdkModule.SDKInit","_CALL_BACK_":"","_PARAMS_":{}})",
            R"({"_FUNC_NAME_":"fatigueModule.OpenUserTerm","_CALL_BACK_":"fatigueModule.OpenUserTerm_CS_0","_PARAMS_":{}})",
        }));
    // The shell answers the terms request on a later frame.
    AndroidShell::SendToPlatform(
        "OnCallbackFromPlatform",
        R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"fatigueModule.OpenUserTerm_CS_0","_PARAMS_":"{}"})");
    // SendToPlatform just queues the message; the callback runs during the Tick below, not inside
    // the call.
    EXPECT_EQ(terms, 0);
    world.Tick(0.02f);
    EXPECT_EQ(terms, 1);
}

// Text from outside (a file name, an error that quotes the bytes it met) may
// be any bytes: every envelope writes U+FFFD for what is not UTF-8, and the
// call still goes out.
TEST_F(PlatformTest, TextThatIsNotUtf8IsReplacedInEveryEnvelope) {
    auto* f = MakePlatform<AndroidHelper>();
    // The bytes ff and fe cannot occur in UTF-8. The quotes around them show that normal escaping
    // still happens beside the replacement.
    const std::string bad = "lua/cfg.z, entry \"\xff\xfe\" is cut short";
    // Each bad byte becomes its own U+FFFD, bytes EF BF BD, so two bad bytes give two of them. The
    // quotes carry a backslash because this is looked for inside JSON text.
    const std::string replaced = "lua/cfg.z, entry \\\"\xEF\xBF\xBD\xEF\xBF\xBD\\\" is cut short";
    EXPECT_NO_THROW(f->GameResDecEvent(2, bad));
    EXPECT_NO_THROW(f->GameUpdateAssetEvent(2, "http://cdn/\xc3.ab", bad, bad));
    EXPECT_NO_THROW(f->RecordEvent("luazipend1", TextMap{{"why", bad}}));
    EXPECT_NO_THROW(f->AddAFEvent("update", "why", bad));
    // Checks that each of the four calls reached the shell, and guards the index used below.
    ASSERT_EQ(shell->calls().size(), 4u);
    for (const auto& c : shell->calls())
        EXPECT_NE(c.json().find(replaced), std::string::npos) << c.name() << ": " << c.json();
    // c3 opens a two-byte sequence, but the dot after it cannot continue one. Only c3 is replaced
    // and the dot stays, so the rest of the address is kept. Index 1 is the GameUpdateAssetEvent
    // call.
    EXPECT_NE(shell->calls()[1].json().find("http://cdn/\xEF\xBF\xBD.ab"), std::string::npos);

    // The replies the host builds for the scripts.
    EXPECT_NO_THROW(EditorHelper::OnCallbackFromCS("m.F", ValueMap{{"why", bad}}));
    ASSERT_EQ(relayed.size(), 1u);
    // Looks just for the replacement bytes: here the parameters are JSON text inside a JSON
    // string, so the quotes are escaped twice and the longer text above would not match.
    EXPECT_NE(relayed[0].second.find("\xEF\xBF\xBD"), std::string::npos) << relayed[0].second;
}
