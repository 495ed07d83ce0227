/*
 * Holds the real-time voice engine between createEngine and destroyEngine, reaching it through a
 * lazily created client.
 */
#include "platform/voice/RealtimeVoice.h"

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"

namespace Platform {

RealtimeVoice::RealtimeVoice() : RTC_APPID(engine::GetSetting<"platform.RTC_APPID">()) {}

RealtimeVoice& RealtimeVoice::getRealtimeVoice() {
    if (!instance) instance.reset(new RealtimeVoice());
    return *instance;
}

RealtimeVoiceClient& RealtimeVoice::Client() {
    if (!client) client = std::make_shared<RecordingRealtimeVoiceClient>();
    return *client;
}

void RealtimeVoice::createEngine() {
    // A held engine is kept, so a changed app id takes effect only after destroyEngine.
    if (mRtcEngine) return;
    mRtcEngine = Client().GetEngine(RTC_APPID);
    if (mRtcEngine) mAudioEffectManager = mRtcEngine->GetAudioEffectManager();
}

void RealtimeVoice::destroyEngine() {
    // The client is told even when no engine is held.
    Client().DestroyEngine();
    mRtcEngine.reset();
    mAudioEffectManager.reset();
}

}  // namespace Platform
