#pragma once
// Platform.RealtimeVoice: the single facade over the real-time voice
// client. The app id comes from the setting "platform.RTC_APPID" at
// construction (never compiled in, never logged) and can be replaced.

#include <memory>
#include <string>

#include "platform/voice/VoiceClients.h"

namespace Platform {

class RealtimeVoice {
public:
    static constexpr const char* kAppIdSetting = "platform.RTC_APPID";

    // The client; unset, a recording stand-in is used.
    static inline std::shared_ptr<RealtimeVoiceClient> client;

    static inline std::unique_ptr<RealtimeVoice> instance;  // The single instance.
    static inline bool isDebug = false;                     // Set by setDebug; unused by the host.

    std::string RTC_APPID;                                    // App id of the service.
    std::shared_ptr<RtcEngine> mRtcEngine;                    // Set between createEngine and destroyEngine.
    std::shared_ptr<AudioEffectManager> mAudioEffectManager;  // The engine's audio effects.

    static RealtimeVoice& getRealtimeVoice();
    static void setDebug(bool debug) { isDebug = debug; }

    void setAppId(const std::string& appId) { RTC_APPID = appId; }
    // Asks the client for its engine unless one is held.
    void createEngine();
    void destroyEngine();

private:
    RealtimeVoice();
    static RealtimeVoiceClient& Client();
};

}  // namespace Platform
