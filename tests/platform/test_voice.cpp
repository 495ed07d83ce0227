// The voice facades: single instances, the app-info call with keys from
// the settings, relayed notifications, and the real-time engine's life.

#include <gtest/gtest.h>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "platform/voice/MessageVoice.h"
#include "platform/voice/RealtimeVoice.h"

using namespace Platform;

namespace {

class VoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageVoice::instance.reset();
        RealtimeVoice::instance.reset();
        MessageVoice::engineProvider = [this] {
            ++provided;
            return voiceEngine;
        };
        RealtimeVoice::client = rtc;
    }
    void TearDown() override {
        MessageVoice::instance.reset();
        RealtimeVoice::instance.reset();
        // The provider captures this fixture by pointer, so it must be cleared before the fixture
        // is destroyed.
        MessageVoice::engineProvider = nullptr;
        RealtimeVoice::client = nullptr;
        for (const char* key :
             {MessageVoice::kAppIdSetting, MessageVoice::kAppKeySetting, RealtimeVoice::kAppIdSetting})
            engine::Settings::Remove(key);
    }

    std::shared_ptr<RecordingVoiceMessageEngine> voiceEngine =
        std::make_shared<RecordingVoiceMessageEngine>();
    std::shared_ptr<RecordingRealtimeVoiceClient> rtc = std::make_shared<RecordingRealtimeVoiceClient>();
    int provided = 0;  // Engine objects handed to the facade.
};

}  // namespace

TEST_F(VoiceTest, MessageVoiceIsOneInstanceSubscribedOnce) {
    MessageVoice& first = MessageVoice::getMessageVoiceEngine();
    MessageVoice& second = MessageVoice::getMessageVoiceEngine();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, MessageVoice::instance.get());
    // The second get reuses the first instance: neither the provider nor the subscription runs
    // again, otherwise each notification could be relayed twice.
    EXPECT_EQ(provided, 1);
    EXPECT_EQ(voiceEngine->subscriptions, 1);
    EXPECT_EQ(first.mVoiceEngine, voiceEngine);
}

TEST_F(VoiceTest, AppInfoComesFromTheSettingsAndIsNeverLogged) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    engine::Settings::Set(MessageVoice::kAppIdSetting, "1234567890");
    engine::Settings::Set(MessageVoice::kAppKeySetting, key);
    // An arbitrary code, used to show that SetAppInfo returns the engine's own result.
    voiceEngine->resultCode = 7;
    // Capturing begins before the facade is created, so lines logged while it is set up are
    // searched for the key too.
    engine::LogCapture log;
    MessageVoice& voice = MessageVoice::getMessageVoiceEngine();
    EXPECT_EQ(voice.SetAppInfo("open-42"), 7);
    ASSERT_EQ(voiceEngine->appInfoCalls.size(), 1u);
    EXPECT_EQ(voiceEngine->appInfoCalls[0].appId, "1234567890");
    EXPECT_EQ(voiceEngine->appInfoCalls[0].appKey, key);
    EXPECT_EQ(voiceEngine->appInfoCalls[0].openId, "open-42");
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find(key), std::string::npos) << line;

    // Without configuration nothing built in is sent.
    engine::Settings::Remove(MessageVoice::kAppKeySetting);
    // The same instance is used again, so the empty key below shows that the setting is read at
    // each call and not kept from the first.
    voice.SetAppInfo("open-42");
    EXPECT_EQ(voiceEngine->appInfoCalls[1].appKey, "");
}

TEST_F(VoiceTest, TheTenNotificationsReachTheScriptsWithTheirValues) {
    // Getting the facade subscribes it to the engine, so this has to come before the handlers are
    // called.
    MessageVoice& voice = MessageVoice::getMessageVoiceEngine();
    auto& n = voiceEngine->handlers;
    n.OnJoinRoomComplete(0, "room", 5);  // callback unset: dropped
    std::vector<std::pair<std::string, Json>> got;
    // The callback refers to the local list, so no notification may be fired after this test body
    // ends.
    voice.callback = [&](const std::string& name, const Json& values) { got.emplace_back(name, values); };
    n.OnJoinRoomComplete(1, "room-a", 11);
    n.OnQuitRoomComplete(2, "room-a", 12);
    // The member list stays one nested array: {3, 4} and 2 become [[3, 4], 2], not [3, 4, 2].
    n.OnMemberVoice({3, 4}, 2);
    n.OnApplyMessageKeyComplete(5);
    n.OnUploadReccordFileComplete(6, "/v.dat", "fid-1");
    n.OnDownloadRecordFileComplete(7, "/w.dat", "fid-2");
    n.OnPlayRecordFilComplete(8, "/w.dat");
    n.OnSpeechToText(9, "fid-3", "hello");
    n.OnStreamSpeechToText(10, 3, "part", "/s.dat");
    n.OnStatusUpdate(11, "room-b", 13);
    // Names, values and order must all match. The early call with room id 5 is absent because it
    // came before the callback was set.
    std::vector<std::pair<std::string, Json>> expected = {
        {"OnJoinRoomComplete", Json::array({1, "room-a", 11})},
        {"OnQuitRoomComplete", Json::array({2, "room-a", 12})},
        {"OnMemberVoice", Json::array({Json::array({3, 4}), 2})},
        {"OnApplyMessageKeyComplete", Json::array({5})},
        {"OnUploadReccordFileComplete", Json::array({6, "/v.dat", "fid-1"})},
        {"OnDownloadRecordFileComplete", Json::array({7, "/w.dat", "fid-2"})},
        {"OnPlayRecordFilComplete", Json::array({8, "/w.dat"})},
        {"OnSpeechToText", Json::array({9, "fid-3", "hello"})},
        {"OnStreamSpeechToText", Json::array({10, 3, "part", "/s.dat"})},
        {"OnStatusUpdate", Json::array({11, "room-b", 13})},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(VoiceTest, RealtimeEngineIsAskedForOncePerLifeWithTheCurrentAppId) {
    // Stored before the instance is first obtained, because RTC_APPID is checked before an engine
    // is created.
    engine::Settings::Set(RealtimeVoice::kAppIdSetting, "aaaabbbbccccddddeeeeffff00001111");
    RealtimeVoice& voice = RealtimeVoice::getRealtimeVoice();
    EXPECT_EQ(&voice, &RealtimeVoice::getRealtimeVoice());
    EXPECT_EQ(voice.RTC_APPID, "aaaabbbbccccddddeeeeffff00001111");
    EXPECT_EQ(voice.mRtcEngine, nullptr);

    voice.createEngine();
    // With an engine already held, this second call makes no request, so the list below has a
    // single entry.
    voice.createEngine();
    EXPECT_EQ(rtc->engineRequests, std::vector<std::string>{"aaaabbbbccccddddeeeeffff00001111"});
    ASSERT_NE(voice.mRtcEngine, nullptr);
    EXPECT_NE(voice.mAudioEffectManager, nullptr);

    voice.destroyEngine();
    EXPECT_EQ(rtc->destroyCalls, 1);
    EXPECT_EQ(voice.mRtcEngine, nullptr);
    EXPECT_EQ(voice.mAudioEffectManager, nullptr);
    // Changed while no engine exists; the next createEngine sends the new id.
    voice.setAppId("new-app");
    voice.createEngine();
    EXPECT_EQ(rtc->engineRequests.back(), "new-app");

    // A client that gives no engine leaves both unset; the next call tries again.
    voice.destroyEngine();
    rtc->givesEngine = false;
    voice.createEngine();
    EXPECT_EQ(voice.mRtcEngine, nullptr);
    EXPECT_EQ(voice.mAudioEffectManager, nullptr);
    rtc->givesEngine = true;
    voice.createEngine();
    EXPECT_NE(voice.mRtcEngine, nullptr);
    // The four requests are the first engine, the one for "new-app", the one the client refused
    // and the retry. The repeated call at the start is not among them.
    EXPECT_EQ(rtc->engineRequests.size(), 4u);
}
