#include "platform/voice/VoiceClients.h"

namespace Platform {

int RecordingVoiceMessageEngine::SetAppInfo(const std::string& appId, const std::string& appKey,
                                            const std::string& openId) {
    appInfoCalls.push_back(AppInfoCall{appId, appKey, openId});
    return resultCode;
}

void RecordingVoiceMessageEngine::Subscribe(Notifications h) {
    ++subscriptions;
    handlers = std::move(h);
}

std::shared_ptr<RtcEngine> RecordingRealtimeVoiceClient::GetEngine(const std::string& appId) {
    engineRequests.push_back(appId);
    if (!givesEngine) return nullptr;
    return std::make_shared<RecordingRtcEngine>();
}

}  // namespace Platform
