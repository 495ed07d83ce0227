// The two voice clients as scripts use them: the constant tables, the
// records, the engines reached through the facades with calls landing on
// the recording stand-ins, and the real-time engine's event slots fired by
// the stand-in with their arguments converted.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "platform/voice/MessageVoice.h"
#include "platform/voice/RealtimeVoice.h"
#include "platform/wrap_Platform.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "tests/support/ScriptProbe.h"

using namespace Platform;

namespace {

// Both voice facades keep their state in static members, so the fixture installs recording clients
// before each test and removes them afterwards. Calls from scripts end up in the calls lists of
// the recording engines, and events go the other way when a test invokes an engine's slot from
// C++.
class VoiceScriptTest : public ::testing::Test {
protected:
    VoiceScriptTest() {
        // Drops any facade object left from before, so the next use has to ask the provider and
        // client installed below.
        MessageVoice::instance.reset();
        RealtimeVoice::instance.reset();
        // Captures the fixture, so it must be cleared before the fixture goes. Every engine made
        // is also kept in messageEngines, which lets a test inspect what a script did and count
        // how many engines were requested.
        MessageVoice::engineProvider = [this] {
            auto made = std::make_shared<RecordingVoiceMessageEngine>();
            // A result of 13 read back in Lua shows that the recording engine's own answer came
            // through the binding.
            made->resultCode = 13;
            messageEngines.push_back(made);
            return made;
        };
        // rtc is declared further down but already holds its client here, since member
        // initialisers run before the constructor's body.
        RealtimeVoice::client = rtc;
        lua_State* L = rt.State();
        engine::lua::RegisterNow(L, engine::lua::GetEngineBindList());
        engine::lua::RegisterNow(L, scriptapi::VoiceClientBindList());
        scriptapi::BindVoiceMessageNotice(L);
        BindMessageVoice(L);
        BindRealtimeVoice(L);
    }
    // Runs before any member is destroyed, so the facade objects are released while the Lua state
    // still exists. Clearing the provider and client keeps later tests from reaching this fixture
    // through the statics.
    ~VoiceScriptTest() override {
        MessageVoice::instance.reset();
        RealtimeVoice::instance.reset();
        MessageVoice::engineProvider = nullptr;
        RealtimeVoice::client = nullptr;
    }
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // The real-time engine the facade holds, made from a script.
    RecordingRtcEngine& ScriptRtcEngine() {
        // Leaves the globals rtc and engine behind for later scripts. The returned reference is
        // the C++ side of that same engine, so a test can call from Lua and check here, or fire a
        // slot here and check in Lua.
        Run("rtc = Platform.RealtimeVoice.getRealtimeVoice(); rtc:createEngine(); engine = rtc.mRtcEngine");
        EXPECT_NE(rtc->lastEngine, nullptr);
        return *rtc->lastEngine;
    }

    std::shared_ptr<RecordingRealtimeVoiceClient> rtc = std::make_shared<RecordingRealtimeVoiceClient>();
    std::vector<std::shared_ptr<RecordingVoiceMessageEngine>> messageEngines;  // Every engine handed out.
    // Declared after the clients and engines, so it is destroyed before them and Lua lets go of
    // its references first.
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(VoiceScriptTest, RegistryStaysSound) {
    // Pins the length of the bind list; adding or removing a binding means changing this number
    // too.
    EXPECT_EQ(scriptapi::VoiceClientBindList().size(), 20u);
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems)
        ADD_FAILURE() << p;
}

TEST_F(VoiceScriptTest, EnumerationsHoldTheirConstantCountsWithDistinctValues) {
    const std::vector<std::pair<std::string, int>> tables = {
        {"VoiceMessage.RoomStatus", 7},       {"VoiceMessage.MemberRole", 2},
        {"VoiceMessage.Mode", 4},             {"VoiceMessage.NoticeKind", 10},
        {"VoiceMessage.Language", 16},        {"VoiceMessage.RoomKind", 3},
        {"VoiceMessage.ErrorCode", 47},       {"VoiceMessage.CompleteCode", 58},
        {"VoiceMessage.DeviceEvent", 18},     {"VoiceMessage.LogLevel", 3},
        {"RealtimeVoice.ChannelKind", 3},     {"RealtimeVoice.Quality", 6},
        {"RealtimeVoice.Role", 2},            {"RealtimeVoice.AudioRoute", 2},
        {"RealtimeVoice.LogLevel", 3},        {"RealtimeVoice.ConnectionState", 5},
    };
    // census returns the number of entries and raises an error on a key that is not a string, a
    // value that is not a number, or a value used twice. A mistyped constant that collides with
    // another one therefore fails here even if the count is right.
    Run(R"(
        function census(t)
            local n, seen = 0, {}
            for k, v in pairs(t) do
                assert(type(k) == 'string' and type(v) == 'number', k)
                assert(not seen[v], 'value used twice: ' .. v)
                seen[v] = true
                n = n + 1
            end
            return n
        end
    )");
    for (const auto& [name, count] : tables)
        EXPECT_EQ(Eval("census(" + name + ")"), std::to_string(count)) << name;
    // The census checks counts and distinctness but not which name has which value, so a few
    // values are pinned here.
    EXPECT_EQ(Eval("VoiceMessage.ErrorCode.Success"), "0");
    EXPECT_EQ(Eval("RealtimeVoice.ConnectionState.Connected"), "2");
    EXPECT_EQ(Eval("RealtimeVoice.Quality.Down"), "5");
}

TEST_F(VoiceScriptTest, RecordsAndTheMessageEngineAreMadeFromScripts) {
    // fresh is put together before any field is written, so it records the defaults of a new
    // record.
    Run(R"(
        stats = RealtimeVoice.ChannelStats()
        fresh = stats.users .. ',' .. stats.delayMs .. ',' .. stats.appCpu
        stats.users = 3
        stats.totalCpu = 12.5
        volume = RealtimeVoice.VolumeInfo()
        volume.uid = 7
        volume.volume = 200
        notice = VoiceMessage.Notice()
        notice.kind = VoiceMessage.NoticeKind.UploadFileComplete
        notice.code = VoiceMessage.CompleteCode.UploadSucceeded
        notice.filePath = '/v.dat'
        notice.text = 'fid-1'
        own = VoiceMessage.Engine()
    )");
    EXPECT_EQ(Eval("fresh"), "0,0,0");
    EXPECT_EQ(Eval("stats.users .. ',' .. stats.totalCpu"), "3,12.5");
    EXPECT_EQ(Eval("volume.uid .. ',' .. volume.volume"), "7,200");
    // The parts are joined by single spaces: kind 4, code 25, an empty room name, 0, the path and
    // the text. The empty room name is what makes the double space after 25.
    EXPECT_EQ(Eval("notice:ToString()"), "4 25  0 /v.dat fid-1");
    // Here the path and the text are both empty, which leaves two spaces after 11.
    EXPECT_EQ(Eval("VoiceMessage.Notice(0, 7, 'room-a', 11, '', ''):ToString()"), "0 7 room-a 11  ");
    EXPECT_NE(lua.ErrorOf("VoiceMessage.Notice(0, 7)").find("New object failed."), std::string::npos);
    // A 16-bit field refuses what does not fit.
    EXPECT_NE(lua.ErrorOf("stats.sentKbps = 70000").find("range"), std::string::npos);

    // A spare engine comes from the client like the facade's and answers
    // the stand-in's result.
    EXPECT_EQ(Eval("own:StartRecording('/tmp/v.dat')"), "13");
    // Exactly one engine was requested, the one made for own; making the records requests none.
    ASSERT_EQ(messageEngines.size(), 1u);
    ASSERT_EQ(messageEngines[0]->calls.size(), 1u);
    EXPECT_EQ(messageEngines[0]->calls[0].op, "StartRecording");
    EXPECT_EQ(messageEngines[0]->calls[0].args, std::vector<std::string>{"/tmp/v.dat"});

    // A client that gives no engine says so.
    MessageVoice::engineProvider = [] { return std::shared_ptr<VoiceMessageEngine>(); };
    EXPECT_NE(lua.ErrorOf("VoiceMessage.Engine()").find("gives no engine"), std::string::npos);
}

TEST_F(VoiceScriptTest, CallsThroughTheFacadesReachTheRecordingStandIns) {
    Run(R"(
        voice = Platform.MessageVoice.getMessageVoiceEngine().mVoiceEngine
        joined = voice:JoinRoom('team-1', VoiceMessage.RoomKind.Nearby, 5000)
        voice:DownloadRecordedFile('fid-9', '/tmp/w.dat', 3000)
        voice:SpeechToText('fid-9', VoiceMessage.Language.Korean, 2000)
    )");
    ASSERT_EQ(messageEngines.size(), 1u);
    RecordingVoiceMessageEngine& msg = *messageEngines[0];
    EXPECT_EQ(Eval("joined"), "13");
    ASSERT_EQ(msg.calls.size(), 3u);
    EXPECT_EQ(msg.calls[0].op, "JoinRoom");
    // Arguments are recorded as text, so the enum constant Nearby shows up as its number, 2.
    EXPECT_EQ(msg.calls[0].args, (std::vector<std::string>{"team-1", "2", "5000"}));
    EXPECT_EQ(msg.calls[1].args, (std::vector<std::string>{"fid-9", "/tmp/w.dat", "3000"}));
    EXPECT_EQ(msg.calls[2].args, (std::vector<std::string>{"fid-9", "3", "2000"}));

    RecordingRtcEngine& engine = ScriptRtcEngine();
    // A negative result checks that the sign survives the way back to Lua.
    engine.resultCode = -2;
    engine.connectionState = RtcConnectionState::Reconnecting;
    // The user id 4000000000 is above 2147483647, the largest signed 32-bit value, but fits in an
    // unsigned one. It would come out negative or be refused if it passed through a signed
    // integer.
    Run(R"(
        rc = engine:JoinChannel('token', 'guild-7', '', 4000000000)
        engine:SetRole(RealtimeVoice.Role.Listener)
        engine:MuteRemoteAudio(9, true)
        engine:PlayEffect(3, 'sfx/bell.ogg', 1, 80)
        state = engine:GetConnectionState()
    )");
    EXPECT_EQ(Eval("rc"), "-2");
    EXPECT_EQ(Eval("state == RealtimeVoice.ConnectionState.Reconnecting"), "true");
    // The state query is recorded like the other calls, which makes five.
    ASSERT_EQ(engine.calls.size(), 5u);
    EXPECT_EQ(engine.calls[0].args, (std::vector<std::string>{"token", "guild-7", "", "4000000000"}));
    EXPECT_EQ(engine.calls[1].args, std::vector<std::string>{"1"});
    EXPECT_EQ(engine.calls[2].args, (std::vector<std::string>{"9", "1"}));
    EXPECT_EQ(engine.calls[3].args, (std::vector<std::string>{"3", "sfx/bell.ogg", "1", "80"}));

    // A negative user id is no user id; the call does not reach the client.
    EXPECT_NE(lua.ErrorOf("engine:JoinChannel('t', 'c', '', -1)").find("range"), std::string::npos);
    // Still five, so the argument was refused during conversion, before the engine was called.
    EXPECT_EQ(engine.calls.size(), 5u);
}

TEST_F(VoiceScriptTest, EventSlotsSetFromScriptsAreFiredByTheStandInWithConvertedArguments) {
    RecordingRtcEngine& engine = ScriptRtcEngine();
    // Each handler writes what it received into got, in most cases joined into one string, so one
    // comparison checks both the values and their order.
    Run(R"(
        got = {}
        engine.onConnectionLost = function() got.lost = (got.lost or 0) + 1 end
        engine.onAudioQuality = function(uid, quality, delay, lost)
            got.audio = uid .. ',' .. quality .. ',' .. delay .. ',' .. lost
        end
        engine.onNetworkQuality = function(uid, tx, rx)
            got.net = uid .. ',' .. tx .. ',' .. rx
            got.netIsDown = rx == RealtimeVoice.Quality.Down
        end
        engine.onConnectionStateChanged = function(state, reason) got.state = state .. ',' .. reason end
        engine.onLeftChannel = function(stats) got.left = stats.seconds .. ',' .. stats.sentKbps; got.stats = stats end
        engine.onVolumes = function(speakers, count, total)
            local parts = {}
            for i = 0, speakers.Length - 1 do
                local v = speakers:getItem(i)
                parts[#parts + 1] = v.uid .. ':' .. v.volume
            end
            got.volumes = table.concat(parts, ' ') .. '|' .. count .. '|' .. total
        end
        engine.onJoinedChannel = function(channel, uid, elapsed) got.joined = channel .. ',' .. uid .. ',' .. elapsed end
        engine.onMicrophoneEnabled = function(on) got.mic = on end
        engine.onStreamMessageError = function(a, b, c, d, e) got.streamError = table.concat({a, b, c, d, e}, ',') end
    )");
    engine.onConnectionLost();
    // Uses a user id above the signed 32-bit range and 65535, the largest 16-bit value, to show
    // that neither turns negative on the way to Lua.
    engine.onAudioQuality(4000000000u, 2, 65535, 12);
    engine.onNetworkQuality(5, RtcQuality::Good, RtcQuality::Down);
    engine.onConnectionStateChanged(RtcConnectionState::Failed, 3);
    RtcChannelStats stats;
    stats.seconds = 61;
    stats.sentKbps = 48;
    engine.onLeftChannel(stats);
    // The handler sees this vector as an object with Length and a getItem that counts from 0, so
    // its loop runs from 0 to Length - 1.
    auto speakers = std::make_shared<std::vector<RtcVolumeInfo>>(
        std::vector<RtcVolumeInfo>{{0, 120}, {42, 255}});
    // The total of 190 is deliberately not the sum of the two volumes (375), so it has to be the
    // argument passed here.
    engine.onVolumes(speakers, 2, 190);
    engine.onJoinedChannel("guild-7", 42, 350);
    engine.onMicrophoneEnabled(true);
    // Five different values reveal any two arguments that were swapped.
    engine.onStreamMessageError(1, 2, 3, 4, 5);

    EXPECT_EQ(Eval("got.lost"), "1");
    EXPECT_EQ(Eval("got.audio"), "4000000000,2,65535,12");
    EXPECT_EQ(Eval("got.net"), "5,2,5");
    EXPECT_EQ(Eval("got.netIsDown"), "true");
    EXPECT_EQ(Eval("got.state"), "4,3");
    EXPECT_EQ(Eval("got.left"), "61,48");
    EXPECT_EQ(Eval("got.volumes"), "0:120 42:255|2|190");
    EXPECT_EQ(Eval("got.joined"), "guild-7,42,350");
    EXPECT_EQ(Eval("got.mic"), "true");
    EXPECT_EQ(Eval("got.streamError"), "1,2,3,4,5");

    // The script's record is its own copy.
    Run("got.stats.seconds = 1");
    stats.seconds = 99;
    EXPECT_EQ(Eval("got.stats.seconds"), "1");
    // Slots are write-only.
    EXPECT_EQ(Eval("engine.onVolumes"), "nil");
}

TEST_F(VoiceScriptTest, AddingTwiceAndRemovingOnceLeavesTheFunctionOnce) {
    RecordingRtcEngine& engine = ScriptRtcEngine();
    // onJoin is a global so that the later scripts can name the same function; a removal has to be
    // given the function that was added.
    Run(R"(
        joins = 0
        function onJoin(uid, elapsed) joins = joins + 1 end
        engine.onUserJoined = {'+=', onJoin}
        engine.onUserJoined = {'+=', onJoin}
        engine.onUserJoined = {'-=', onJoin}
    )");
    engine.onUserJoined(8, 10);
    EXPECT_EQ(Eval("joins"), "1");
    // Removes the last entry. Firing the emptied slot from C++ is harmless and leaves joins at 1.
    Run("engine.onUserJoined = {'-=', onJoin}");
    engine.onUserJoined(8, 10);
    EXPECT_EQ(Eval("joins"), "1");
    EXPECT_TRUE(engine.onUserJoined.Empty());

    // Each event is a callback type of its own, even where two have the same
    // arguments: while the function serves user joins it serves nothing else.
    Run("engine.onUserJoined = onJoin");
    EXPECT_FALSE(engine.onUserJoined.Empty());
    std::string err = lua.ErrorOf("engine.onFirstRemoteAudio = onJoin");
    // The error names both the type the function already serves and the type it was refused for.
    EXPECT_NE(err.find("RealtimeVoice.Engine.UserJoinedHandler"), std::string::npos) << err;
    EXPECT_NE(err.find("RealtimeVoice.Engine.FirstRemoteAudioHandler"), std::string::npos) << err;
    // The refused assignment left the slot as it was, empty.
    EXPECT_TRUE(engine.onFirstRemoteAudio.Empty());

    // Nil clears a slot.
    Run("engine.onUserJoined = nil");
    EXPECT_TRUE(engine.onUserJoined.Empty());
}

TEST_F(VoiceScriptTest, TheRealtimeEngineHasNoConstructor) {
    std::string err = lua.ErrorOf("RealtimeVoice.Engine()");
    EXPECT_NE(err.find("RealtimeVoice.Engine has no constructor"), std::string::npos) << err;
    // Before createEngine the facade holds none.
    EXPECT_EQ(Eval("Platform.RealtimeVoice.getRealtimeVoice().mRtcEngine"), "nil");
}
