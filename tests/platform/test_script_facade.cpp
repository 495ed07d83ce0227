// The facade from a script: the scripts set the platform callback, call
// the envelope with a callback function and get the shell's answer on a
// later frame; JSON values cross as plain tables.

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/android/AndroidHelper.h"
#include "platform/voice/MessageVoice.h"
#include "platform/voice/RealtimeVoice.h"
#include "platform/wrap_Platform.h"
#include "tests/support/ScriptProbe.h"

using namespace Platform;

namespace {

// Checks both directions of the facade from Lua chunks: what a script call hands to the recording
// shell, and what a shell message or voice notification hands back to script functions. The chunks
// of one test share a runtime, so a global stored by one chunk can be asserted by a later one.
// Messages sent through SendToPlatform are looked at only after a world tick, while direct calls
// are compared with the shell's recorded calls at once. Voice instances, providers and flags are
// statics outside the fixture, so a test that changes them puts them back itself.
class ScriptFacadeTest : public PlatformTest {
protected:
    // The bindings go into the runtime here because the chunks look up names such as Platform as
    // globals. The facade has to exist as well, since scripts fetch it through GetHelper().
    void SetUp() override {
        PlatformTest::SetUp();
        testsupport::RegisterEngineLists(runtime.State());
        BindPlatform(runtime.State());
        facade = MakePlatform<AndroidHelper>();
        facade->callback = nullptr;  // the script sets its own
    }
    // A failed Lua assert or another script error comes back as false, which is how checks written
    // inside a chunk reach gtest.
    bool Run(const std::string& chunk) { return runtime.RunChunk(chunk); }

    engine::lua::ScriptRuntime runtime;
    // A plain pointer that the fixture never deletes. Once the switcher test has destroyed its
    // game object it must not be dereferenced.
    AndroidHelper* facade = nullptr;
};

}  // namespace

TEST_F(ScriptFacadeTest, AScriptCallReceivesTheAsynchronousReplyThroughItsCallback) {
    // messages and answer are globals on purpose: a local would be gone when the later chunks look
    // for it.
    ASSERT_TRUE(Run(R"(
        local helper = Platform.PlatformHelper.GetHelper()
        messages = {}
        helper.callback = function(func, param) messages[#messages + 1] = func .. "|" .. param end
        Platform.PlatformHelper.CSCallPlatformInterface("fatigueModule.OpenUserTerm", {page = 2, tags = {"a", "b"}},
            function(reply) answer = reply end)
    )"));
    ASSERT_EQ(shell->calls().size(), 1u);
    EXPECT_EQ(shell->calls()[0].name(), "CallPlatformInterface");
    // The callback key is the function name followed by "_CS_0". The reply below has to repeat it
    // exactly to find the stored Lua function.
    EXPECT_EQ(
        shell->calls()[0].json(),
        R"({"_FUNC_NAME_":"fatigueModule.OpenUserTerm","_CALL_BACK_":"fatigueModule.OpenUserTerm_CS_0","_PARAMS_":{"page":2,"tags":["a","b"]}})");

    // Here "_PARAMS_" is JSON text inside JSON, so its quotes are escaped twice over. The reply
    // function still gets a decoded table, as the answer.list checks show.
    AndroidShell::SendToPlatform(
        "OnCallbackFromPlatform",
        R"({"_FUNC_NAME_":"OnInvokeCallBack","_CALL_BACK_":"fatigueModule.OpenUserTerm_CS_0","_PARAMS_":"{\"accepted\":true,\"list\":[1,2]}"})");
    // An ordinary message for contrast: it goes to helper.callback with its parameter as undecoded
    // text. That messages ends up with one entry shows that the reply went to its own function
    // instead.
    AndroidShell::SendToPlatform("OnSdkLoginSucceed", "{\"uid\":7}");
    ASSERT_TRUE(Run("assert(answer == nil)"));  // not within the call
    world.Tick(0.02f);
    EXPECT_TRUE(Run(R"(
        assert(answer.accepted == true)
        assert(answer.list[1] == 1 and answer.list[2] == 2)
        assert(#messages == 1 and messages[1] == 'OnSdkLoginSucceed|{"uid":7}', messages[1])
    )"));
    // The entry made by the call is gone once its reply has been delivered, so a callback key
    // serves for one reply.
    EXPECT_TRUE(PlatformHelper::resultCallBackMap.empty());
}

TEST_F(ScriptFacadeTest, ScriptsReachTheFacadeStaticsAndTheBackEnd) {
    // Canned answers must be in place before the chunk runs, because these calls return their
    // result directly. The brightness text "51" reaches the script as 0.2, that is 51 / 255.
    shell->Answer("CallPlatformInterface", R"({"_RESULT_":{"ok":1}})");
    shell->Answer("getBrightness", "51");
    EXPECT_TRUE(Run(R"(
        local P = Platform.PlatformHelper
        assert(P.BUNDLE_RES_VERSION == "999.999.999")
        P.PATCH_RES_VERSION = "12"
        local helper = P.GetHelper()
        assert(helper:GetVersion() == "999.999.999.12")
        assert(math.abs(helper:GetBrightness() - 0.2) < 1e-6)
        local result = P.CSCallPlatformInterfaceWithReturnValue("m.F", {})
        assert(result.ok == 1)
        helper:RecordEvent("login", {server = "s1"})
        assert(Platform.AndroidHelper.PLATFORM_CLASS == "com.Tovu.Stavo.Brisel.PlatformHelper")
        Platform.PushNotification.NotifyMessage("n", "0-0-0-9-0-0", "2026-1-1-0-0-0", "", 1, "UTC")
    )"));
    // The script's assignment wrote the C++ static itself, not a copy held in the Lua table.
    EXPECT_EQ(PlatformHelper::PATCH_RES_VERSION, "12");
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // around.
    ASSERT_GE(shell->calls().size(), 3u);
    // The event name is merged into the script's table as one more member rather than wrapped
    // around it.
    EXPECT_EQ(shell->calls()[shell->calls().size() - 2].json(), R"({"event":"login","server":"s1"})");
    EXPECT_EQ(shell->calls().back().name(), "notification");
}

TEST_F(ScriptFacadeTest, HostRepliesAndVoiceNotificationsReachScriptFunctions) {
    auto engineObject = std::make_shared<RecordingVoiceMessageEngine>();
    // The old instance is dropped first so that the script's getMessageVoiceEngine() builds a new
    // one, which asks the provider set on the next line.
    MessageVoice::instance.reset();
    MessageVoice::engineProvider = [engineObject] { return engineObject; };
    EXPECT_TRUE(Run(R"(
        local helper = Platform.PlatformHelper.GetHelper()
        replies = {}
        helper.callback = function(func, param) replies[#replies + 1] = param end
        Platform.EditorHelper.OnCallbackFromCS("h5guide.OpenH5Guide", {h5guideid = 12})
        Platform.EditorHelper.OnInvokeCallBackByNotification("Ready")
        local voice = Platform.MessageVoice.getMessageVoiceEngine()
        voice.callback = function(name, values) voiceName = name; voiceValues = values end
        assert(voice.mVoiceEngine ~= nil and Platform.MessageVoice.instance == voice)
        Platform.MessageVoice.isDebug = true
        assert(Platform.MessageVoice.isDebug == true)
        local rtc = Platform.RealtimeVoice.getRealtimeVoice()
        assert(rtc.mRtcEngine == nil)
        rtc:createEngine()
        assert(rtc.mRtcEngine ~= nil and rtc.mAudioEffectManager ~= nil)
        rtc:destroyEngine()
        assert(rtc.mRtcEngine == nil)
    )"));
    // Fires the notification as the voice engine would. The arguments arrive in Lua as one
    // sequence, so the room name is values[2].
    engineObject->handlers.OnJoinRoomComplete(1, "room-a", 11);
    // No world tick comes before these checks, so both host replies were delivered within their
    // calls. The Lua long brackets leave backslashes alone, which keeps the escaped inner JSON
    // comparable as it stands.
    EXPECT_TRUE(Run(R"(
        assert(replies[1] == [[{"_PARAMS_":"{\"h5guideid\":12}","_FUNC_NAME_":"h5guide.OpenH5Guide","_USE_PLATFORM_PARAMS_":false}]], replies[1])
        assert(#replies == 2)
        assert(voiceName == "OnJoinRoomComplete")
        assert(voiceValues[1] == 1 and voiceValues[2] == "room-a" and voiceValues[3] == 11)
    )"));
    // Reads the C++ static to show that the script's assignment went through; it is then cleared
    // because it would outlive this test.
    EXPECT_TRUE(MessageVoice::isDebug);
    MessageVoice::isDebug = false;
    MessageVoice::instance.reset();
    MessageVoice::engineProvider = nullptr;
    RealtimeVoice::instance.reset();
    RealtimeVoice::client = nullptr;
}

TEST_F(ScriptFacadeTest, ScriptTablesBecomeJsonValues) {
    // A table with keys 1..n becomes an array; one with a gap, such as keys 1 and 3, becomes an
    // object with text keys. An empty table has nothing to tell the two apart and becomes {}, at
    // the top and nested alike, and so does a nil at the top. Object members are expected in key
    // order, whatever order the script wrote.
    struct Case {
        const char* lua;     // The parameters as a script writes them.
        const char* params;  // The "_PARAMS_" member sent.
    } cases[] = {
        {"nil", "{}"},
        {"{}", "{}"},
        {"{1, 2, 'x'}", R"([1,2,"x"])"},
        {"{b = 1, a = {true, false}}", R"({"a":[true,false],"b":1})"},
        {"{[1] = 'a', [3] = 'c'}", R"({"1":"a","3":"c"})"},
        {"{1.5, -2}", "[1.5,-2]"},
        {"{x = {y = {}}}", R"({"x":{"y":{}}})"},
        {"'text'", R"("text")"},
    };
    for (const auto& c : cases) {
        shell->ClearCalls();
        ASSERT_TRUE(Run(std::string("Platform.PlatformHelper.CSCallPlatformInterface('t', ") + c.lua + ")"))
            << c.lua;
        ASSERT_EQ(shell->calls().size(), 1u) << c.lua;
        EXPECT_EQ(Json::parse(shell->calls()[0].json())["_PARAMS_"].dump(), c.params) << c.lua;
    }
    // Values JSON has no form for are script errors, and nothing is sent.
    shell->ClearCalls();
    // A boolean key, a function value, and a chain of 40 tables below the top one, which is more
    // nesting than the conversion takes.
    for (const char* bad : {"{[true] = 1}", "{f = print}",
                            "(function() local t = {} local top = t for i = 1, 40 do t.n = {} t = t.n end "
                            "return top end)()"})
        EXPECT_FALSE(Run(std::string("Platform.PlatformHelper.CSCallPlatformInterface('t', ") + bad + ")"))
            << bad;
    EXPECT_TRUE(shell->calls().empty());
}

TEST_F(ScriptFacadeTest, AScriptBuildsThePlatformObjectWithTheSwitcher) {
    // The fixture's own facade has to go first, so that the helper found below can only be the one
    // the switcher added.
    engine::Object::DestroyImmediate(facade->gameObject());
    EXPECT_TRUE(Run(R"(
        local go = GameObject("Platform")
        local switcher = go:AddComponent("PlatformSwitcher")
        assert(switcher ~= nil)
        local helper = Platform.PlatformHelper.GetHelper()
        assert(helper ~= nil and helper:GetChannelId() == "4")
        assert(go:GetComponent("Platform.AndroidHelper") ~= nil)
        local trigger = go:AddComponent("ApplicationTrigger")
        trigger.onApplicationPause = function(paused) pausedSeen = paused end
    )"));
    // The pause travels from the world through the trigger component into the Lua function the
    // script assigned.
    world.ApplicationPause(true);
    EXPECT_TRUE(Run("assert(pausedSeen == true)"));
}

TEST_F(ScriptFacadeTest, RegistrationsAreSound) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(runtime.State());
    // The first problem is printed on failure; the empty() test is needed because front() on an
    // empty list is undefined.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    // The sample services and the builders' plumbing stay out of reach.
    EXPECT_TRUE(Run(R"(
        assert(Platform.EditorHelper.test1 == nil)
        assert(Platform.PlatformHelper.GenerateCallPlatformInterfacePlatformJsonStr == nil)
        local ok = pcall(function() return Platform.MessageVoice() end)
        assert(not ok)
    )"));
}

TEST_F(ScriptFacadeTest, TheAndroidBackEndShowsItsOwnOverrides) {
    // Its own operations: the three shell statics and every override.
    std::size_t ownOperations = 0;
    // If the class is not registered under this name the count stays 0 and the check below fails.
    for (const auto& entry : engine::lua::RegistryStats(runtime.State()))
        if (entry.name == "Platform.AndroidHelper") ownOperations = entry.operations;
    // Binding or removing an operation on this class changes the total of 66, so the numbers here
    // must be changed with it.
    EXPECT_EQ(ownOperations, 3u + 63u);

    // The script is to see this divided by 1000 and cut towards zero: -12345.678 gives -12345,
    // where rounding down would give -12346.
    shell->Answer("GetTimeZoneOffset", "-12345678");
    shell->Answer("IsScreenRecording", "1");
    shell->Answer("getPhoneTail", "0042");
    struct Case {
        const char* lua;    // A call on the back-end and what it must give.
        const char* name;   // The shell call it makes.
        const char* json;   // Its argument text.
    } cases[] = {
        {"assert(helper:GetTimeZoneOffset('Asia/X') == -12345)", "GetTimeZoneOffset", "Asia/X"},
        {"assert(helper:IsScreenRecording() == true)", "IsScreenRecording", ""},
        {"assert(helper:GetPhoneTail() == '0042')", "getPhoneTail", ""},
        {"helper:StopRecordScreen(true)", "StopRecordScreen", "1"},
        {"helper:SetAvatarUrl('qq', 'http://a/b')", "SetAvatarUrl", R"({"Type":"qq","Address":"http://a/b"})"},
        {"helper:RecordEvent('login', {server = 's1'})", "recordEvent", R"({"event":"login","server":"s1"})"},
    };
    for (const auto& c : cases) {
        // Each row counts its own calls, so the previous row's call must not remain in the list.
        shell->ClearCalls();
        ASSERT_TRUE(Run(std::string("local helper = Platform.PlatformHelper.GetHelper() ") + c.lua)) << c.lua;
        ASSERT_EQ(shell->calls().size(), 1u) << c.lua;
        EXPECT_EQ(shell->calls()[0].name(), c.name) << c.lua;
        EXPECT_EQ(shell->calls()[0].json(), c.json) << c.lua;
    }
    // An override that sends nothing for an empty payment, and one that is
    // overridden to do nothing at all.
    shell->ClearCalls();
    // GetMediaID is asked here as well: it gives 2 without a shell call, so the list stays empty
    // after all three.
    ASSERT_TRUE(Run(R"(
        local helper = Platform.PlatformHelper.GetHelper()
        helper:DoPay("")
        helper:SetGameInfoWithRoleId("r", "n", "s", "sn")
        assert(helper:GetMediaID() == 2)
    )"));
    EXPECT_TRUE(shell->calls().empty());
}
