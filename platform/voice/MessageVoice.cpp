/*
 * Forwards the voice engine's notifications to one script callback. First use of the singleton
 * obtains an engine and its constructor subscribes a lambda per notification; each packs its
 * values into a JSON array and goes through CallLua. App information travels the other way, from
 * settings to the engine.
 */
#include "platform/voice/MessageVoice.h"

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"

namespace Platform {

MessageVoice& MessageVoice::getMessageVoiceEngine() {
    // The provider is consulted only while no instance exists, so it must be set before first use.
    if (!instance) {
        std::shared_ptr<VoiceMessageEngine> engine =
            engineProvider ? engineProvider() : std::make_shared<RecordingVoiceMessageEngine>();
        instance.reset(new MessageVoice(std::move(engine)));
    }
    return *instance;
}

MessageVoice::MessageVoice(std::shared_ptr<VoiceMessageEngine> engine) : mVoiceEngine(std::move(engine)) {
    RegisterCallback();
}

// The lambdas capture this, so the object must stay alive for as long as the engine can raise
// them.
void MessageVoice::RegisterCallback() {
    if (!mVoiceEngine) return;
    VoiceMessageEngine::Notifications n;
    n.OnJoinRoomComplete = [this](int code, const std::string& room, int member) {
        CallLua("OnJoinRoomComplete", Json::array({code, room, member}));
    };
    n.OnQuitRoomComplete = [this](int code, const std::string& room, int member) {
        CallLua("OnQuitRoomComplete", Json::array({code, room, member}));
    };
    n.OnMemberVoice = [this](const std::vector<int>& members, int count) {
        // The member list stays one nested value: members 3 and 5 with count 2 arrive as
        // [[3,5],2].
        CallLua("OnMemberVoice", Json::array({Json(members), count}));
    };
    n.OnApplyMessageKeyComplete = [this](int code) {
        CallLua("OnApplyMessageKeyComplete", Json::array({code}));
    };
    n.OnUploadReccordFileComplete = [this](int code, const std::string& path, const std::string& id) {
        // The callback receives this name exactly as spelled, so scripts must match it.
        CallLua("OnUploadReccordFileComplete", Json::array({code, path, id}));
    };
    n.OnDownloadRecordFileComplete = [this](int code, const std::string& path, const std::string& id) {
        CallLua("OnDownloadRecordFileComplete", Json::array({code, path, id}));
    };
    n.OnPlayRecordFilComplete = [this](int code, const std::string& path) {
        CallLua("OnPlayRecordFilComplete", Json::array({code, path}));
    };
    n.OnSpeechToText = [this](int code, const std::string& id, const std::string& text) {
        CallLua("OnSpeechToText", Json::array({code, id, text}));
    };
    n.OnStreamSpeechToText = [this](int code, int error, const std::string& text, const std::string& path) {
        // Here the text comes before the path, and an extra error value follows the code.
        CallLua("OnStreamSpeechToText", Json::array({code, error, text, path}));
    };
    n.OnStatusUpdate = [this](int code, const std::string& room, int member) {
        CallLua("OnStatusUpdate", Json::array({code, room, member}));
    };
    mVoiceEngine->Subscribe(std::move(n));
}

int MessageVoice::SetAppInfo(const std::string& openid) {
    // A provider may return null; -1 then reports that no engine was called.
    if (!mVoiceEngine) return -1;
    return mVoiceEngine->SetAppInfo(engine::GetSetting<"platform.VOICE_APPID">(),
                                    engine::GetSetting<"platform.VOICE_KEY">(), openid);
}

void MessageVoice::CallLua(const std::string& func, const Json& args) {
    // The callback is looked up at each notification, so scripts can set or replace it after the
    // subscription.
    if (callback) callback(func, args);
}

}  // namespace Platform
