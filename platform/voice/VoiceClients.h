#pragma once
// The two voice clients the voice facades wrap. Neither exists on this
// machine: the interfaces below carry just what the facades use, and the
// recording stand-ins serve the desktop build and the tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// The voice-message client's engine object: rooms, recording, upload,
// download and playback of voice messages, speech to text.
class VoiceMessageEngine {
public:
    // The client's completion notifications; `code` is its result value.
    struct Notifications {
        std::function<void(int code, const std::string& room, int member)> OnJoinRoomComplete;
        std::function<void(int code, const std::string& room, int member)> OnQuitRoomComplete;
        std::function<void(const std::vector<int>& members, int count)> OnMemberVoice;
        std::function<void(int code)> OnApplyMessageKeyComplete;
        std::function<void(int code, const std::string& filePath, const std::string& fileId)>
            OnUploadReccordFileComplete;
        std::function<void(int code, const std::string& filePath, const std::string& fileId)>
            OnDownloadRecordFileComplete;
        std::function<void(int code, const std::string& filePath)> OnPlayRecordFilComplete;
        std::function<void(int code, const std::string& fileId, const std::string& text)> OnSpeechToText;
        std::function<void(int code, int error, const std::string& text, const std::string& voicePath)>
            OnStreamSpeechToText;
        std::function<void(int code, const std::string& room, int member)> OnStatusUpdate;
    };

    virtual ~VoiceMessageEngine() = default;
    // The client's app-info call; returns its result code.
    virtual int SetAppInfo(const std::string& appId, const std::string& appKey,
                           const std::string& openId) = 0;
    virtual void Subscribe(Notifications handlers) = 0;
};

class AudioEffectManager {
public:
    virtual ~AudioEffectManager() = default;
};

class RtcEngine {
public:
    virtual ~RtcEngine() = default;
    virtual std::shared_ptr<AudioEffectManager> GetAudioEffectManager() = 0;
};

// The real-time voice client.
class RealtimeVoiceClient {
public:
    virtual ~RealtimeVoiceClient() = default;
    // Its engine for that app id; null when it gives none.
    virtual std::shared_ptr<RtcEngine> GetEngine(const std::string& appId) = 0;
    virtual void DestroyEngine() = 0;
};

// ---- Recording stand-ins ----

class RecordingVoiceMessageEngine : public VoiceMessageEngine {
public:
    struct AppInfoCall {
        std::string appId;   // First argument.
        std::string appKey;  // Second argument.
        std::string openId;  // Third argument.
    };

    int SetAppInfo(const std::string& appId, const std::string& appKey, const std::string& openId) override;
    void Subscribe(Notifications handlers) override;

    int resultCode = 0;                     // What SetAppInfo answers.
    std::vector<AppInfoCall> appInfoCalls;  // Every SetAppInfo call.
    int subscriptions = 0;                  // Subscribe calls.
    Notifications handlers;                 // The last handlers subscribed; tests raise them.
};

class RecordingRtcEngine : public RtcEngine {
public:
    std::shared_ptr<AudioEffectManager> GetAudioEffectManager() override { return effects; }
    std::shared_ptr<AudioEffectManager> effects = std::make_shared<AudioEffectManager>();  // Given out.
};

class RecordingRealtimeVoiceClient : public RealtimeVoiceClient {
public:
    std::shared_ptr<RtcEngine> GetEngine(const std::string& appId) override;
    void DestroyEngine() override { ++destroyCalls; }

    bool givesEngine = true;                  // False: GetEngine answers null.
    std::vector<std::string> engineRequests;  // App ids asked for, in order.
    int destroyCalls = 0;                     // DestroyEngine calls.
};

}  // namespace Platform
