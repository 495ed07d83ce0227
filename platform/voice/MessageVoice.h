#pragma once
// Platform.MessageVoice: the single facade over the voice-message client.
// It turns the client's ten completion notifications into calls of one
// script callback with the notification's values as a JSON array.
//
// The app id and key come from the settings "platform.VOICE_APPID" and
// "platform.VOICE_KEY"; none is compiled in and neither is ever logged.

#include <functional>
#include <memory>
#include <string>

#include "platform/facade/Json.h"
#include "platform/voice/VoiceClients.h"

namespace Platform {

class MessageVoice {
public:
    using ScriptCallback = std::function<void(const std::string& name, const Json& values)>;

    static constexpr const char* kAppIdSetting = "platform.VOICE_APPID";
    static constexpr const char* kAppKeySetting = "platform.VOICE_KEY";

    // Where the client's engine object comes from; unset, a recording
    // stand-in is used.
    static inline std::function<std::shared_ptr<VoiceMessageEngine>()> engineProvider;

    static inline std::unique_ptr<MessageVoice> instance;  // The single instance.
    static inline bool isDebug = false;                    // Set by setDebug; unused by the host.

    std::shared_ptr<VoiceMessageEngine> mVoiceEngine;  // The client's engine object.
    ScriptCallback callback;                           // Set by the scripts; unset drops notifications.

    // The single instance, created (and subscribed) on first use.
    static MessageVoice& getMessageVoiceEngine();
    static void setDebug(bool debug) { isDebug = debug; }

    void RegisterCallback();
    // The client's app-info call with the app id, the app key and the open id.
    int SetAppInfo(const std::string& openid);
    void CallLua(const std::string& func, const Json& args);

private:
    explicit MessageVoice(std::shared_ptr<VoiceMessageEngine> engine);
};

}  // namespace Platform
