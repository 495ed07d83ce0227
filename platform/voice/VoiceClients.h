#pragma once
// The two voice clients the voice facades wrap. Neither exists on this
// machine: the interfaces below carry what the facades and the scripts use,
// and the recording stand-ins serve the desktop build and the tests. A
// stand-in operation only records the call and answers its configured
// result; it never pretends to record, send or play sound.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/Delegate.h"

namespace Platform {

// One call a recording stand-in received.
struct VoiceCall {
    std::string op;                 // Operation name.
    std::vector<std::string> args;  // Arguments as text, in order.
};

// What one completion notification of the voice-message client carried, as
// a value scripts can make and read.
struct VoiceMessageNotice {
    int kind = 0;          // Which notification (the message client's notice kinds).
    int code = 0;          // The completion code.
    std::string room;      // Room text, where the notification has one.
    int member = 0;        // Member id, where it has one.
    std::string filePath;  // Voice file path, where it has one.
    std::string text;      // File id or recognised text, where it has one.

    // "kind code room member filePath text", for logs.
    std::string ToString() const;
};

// The voice-message client's engine object: rooms, recording, upload,
// download and playback of voice messages, speech to text. Every operation
// but the subscription returns the client's result code.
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

    // Life and notification delivery (Poll delivers pending notifications).
    virtual int Init() = 0;
    virtual int Poll() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    virtual int SetMode(int mode) = 0;
    virtual int SetLogLevel(int level) = 0;
    // Rooms.
    virtual int JoinRoom(const std::string& room, int roomKind, int timeoutMs) = 0;
    virtual int QuitRoom(const std::string& room, int timeoutMs) = 0;
    virtual int ChangeRole(int role) = 0;
    virtual int OpenMic() = 0;
    virtual int CloseMic() = 0;
    virtual int OpenSpeaker() = 0;
    virtual int CloseSpeaker() = 0;
    virtual int SetMicVolume(int volume) = 0;
    virtual int SetSpeakerVolume(int volume) = 0;
    // Voice messages.
    virtual int ApplyMessageKey(int timeoutMs) = 0;
    virtual int SetMaxMessageLength(int ms) = 0;
    virtual int StartRecording(const std::string& filePath) = 0;
    virtual int StopRecording() = 0;
    virtual int CancelRecording() = 0;
    virtual int UploadRecordedFile(const std::string& filePath, int timeoutMs) = 0;
    virtual int DownloadRecordedFile(const std::string& fileId, const std::string& filePath, int timeoutMs) = 0;
    virtual int PlayRecordedFile(const std::string& filePath) = 0;
    virtual int StopPlayFile() = 0;
    // Speech to text.
    virtual int SpeechToText(const std::string& fileId, int language, int timeoutMs) = 0;
    virtual int StartStreamingRecognition(const std::string& filePath, int language) = 0;
};

class AudioEffectManager {
public:
    virtual ~AudioEffectManager() = default;
};

// ---- The real-time voice client's values ----

enum class RtcChannelKind { Call, Broadcast, Game };
enum class RtcQuality { Unknown, Excellent, Good, Poor, Bad, Down };
enum class RtcRole { Speaker, Listener };
enum class RtcAudioRoute { Earpiece, Speakerphone };
enum class RtcLogLevel { Error, Warning, Info };
enum class RtcConnectionState { Disconnected, Connecting, Connected, Reconnecting, Failed };

// Statistics of the channel the engine is in.
struct RtcChannelStats {
    unsigned seconds = 0;             // Time in the channel.
    unsigned sentBytes = 0;           // Bytes sent.
    unsigned receivedBytes = 0;       // Bytes received.
    unsigned sentAudioBytes = 0;      // Audio bytes sent.
    unsigned receivedAudioBytes = 0;  // Audio bytes received.
    uint16_t sentKbps = 0;            // Send rate.
    uint16_t receivedKbps = 0;        // Receive rate.
    uint16_t sentAudioKbps = 0;       // Audio send rate.
    uint16_t receivedAudioKbps = 0;   // Audio receive rate.
    unsigned users = 0;               // Users in the channel.
    double appCpu = 0;                // This app's CPU use, percent.
    double totalCpu = 0;              // The device's CPU use, percent.
    uint16_t delayMs = 0;             // Delay to the service.
};

// How loud one speaker is.
struct RtcVolumeInfo {
    unsigned uid = 0;     // The speaker; 0 is the local user.
    unsigned volume = 0;  // 0 to 255.
};

using RtcVolumes = std::shared_ptr<std::vector<RtcVolumeInfo>>;

// The real-time voice client's engine. The event slots are raised by the
// client on the main thread; the operations return its result code.
class RtcEngine {
public:
    template <class Tag, class Sig>
    using Event = engine::lua::Delegate<Tag, Sig>;

    using ConnectionLostHandler = Event<struct RtcConnectionLostTag, void()>;
    using ConnectionInterruptedHandler = Event<struct RtcConnectionInterruptedTag, void()>;
    using TokenExpiredHandler = Event<struct RtcTokenExpiredTag, void()>;
    using EngineLoadedHandler = Event<struct RtcEngineLoadedTag, void()>;
    using EngineStartedHandler = Event<struct RtcEngineStartedTag, void()>;
    using JoinedChannelHandler = Event<struct RtcJoinedChannelTag, void(const std::string&, unsigned, int)>;
    using RejoinedChannelHandler = Event<struct RtcRejoinedChannelTag, void(const std::string&, unsigned, int)>;
    using LeftChannelHandler = Event<struct RtcLeftChannelTag, void(const RtcChannelStats&)>;
    using WarningHandler = Event<struct RtcWarningTag, void(int, const std::string&)>;
    using ErrorHandler = Event<struct RtcErrorTag, void(int, const std::string&)>;
    using UserJoinedHandler = Event<struct RtcUserJoinedTag, void(unsigned, int)>;
    using UserLeftHandler = Event<struct RtcUserLeftTag, void(unsigned, int)>;
    using UserMutedHandler = Event<struct RtcUserMutedTag, void(unsigned, bool)>;
    using VolumesHandler = Event<struct RtcVolumesTag, void(RtcVolumes, int, int)>;
    using ActiveSpeakerHandler = Event<struct RtcActiveSpeakerTag, void(unsigned)>;
    using ChannelStatsHandler = Event<struct RtcChannelStatsTag, void(const RtcChannelStats&)>;
    using NetworkQualityHandler = Event<struct RtcNetworkQualityTag, void(unsigned, RtcQuality, RtcQuality)>;
    using ProbeQualityHandler = Event<struct RtcProbeQualityTag, void(RtcQuality)>;
    using AudioQualityHandler = Event<struct RtcAudioQualityTag, void(unsigned, int, uint16_t, uint16_t)>;
    using ConnectionStateHandler = Event<struct RtcConnectionStateTag, void(RtcConnectionState, int)>;
    using RoleChangedHandler = Event<struct RtcRoleChangedTag, void(int, int)>;
    using AudioRouteChangedHandler = Event<struct RtcAudioRouteChangedTag, void(int)>;
    using FirstRemoteAudioHandler = Event<struct RtcFirstRemoteAudioTag, void(unsigned, int)>;
    using LocalAudioStateHandler = Event<struct RtcLocalAudioStateTag, void(int, int)>;
    using RemoteAudioStateHandler = Event<struct RtcRemoteAudioStateTag, void(unsigned, int, int, int)>;
    using StreamMessageErrorHandler = Event<struct RtcStreamMessageErrorTag, void(unsigned, int, int, int, int)>;
    using StreamMessageHandler = Event<struct RtcStreamMessageTag, void(unsigned, int, const std::string&)>;
    using TokenExpiringHandler = Event<struct RtcTokenExpiringTag, void(const std::string&)>;
    using CallDoneHandler = Event<struct RtcCallDoneTag, void(int, const std::string&, const std::string&)>;
    using EffectFinishedHandler = Event<struct RtcEffectFinishedTag, void(int)>;
    using MicrophoneEnabledHandler = Event<struct RtcMicrophoneEnabledTag, void(bool)>;

    virtual ~RtcEngine() = default;
    virtual std::shared_ptr<AudioEffectManager> GetAudioEffectManager() = 0;

    // Channel.
    virtual int JoinChannel(const std::string& token, const std::string& channel, const std::string& info,
                            unsigned uid) = 0;
    virtual int LeaveChannel() = 0;
    virtual int RenewToken(const std::string& token) = 0;
    virtual int SetChannelKind(RtcChannelKind kind) = 0;
    virtual int SetRole(RtcRole role) = 0;
    virtual RtcConnectionState GetConnectionState() = 0;
    // Audio.
    virtual int EnableAudio() = 0;
    virtual int DisableAudio() = 0;
    virtual int MuteLocalAudio(bool mute) = 0;
    virtual int MuteRemoteAudio(unsigned uid, bool mute) = 0;
    virtual int MuteAllRemoteAudio(bool mute) = 0;
    virtual int SetRecordingVolume(int volume) = 0;
    virtual int SetPlaybackVolume(int volume) = 0;
    virtual int EnableVolumeReports(int intervalMs, int smooth) = 0;
    virtual int SetAudioRoute(RtcAudioRoute route) = 0;
    // Sound effects.
    virtual int PlayEffect(int soundId, const std::string& filePath, int loops, int volume) = 0;
    virtual int StopEffect(int soundId) = 0;
    virtual int StopAllEffects() = 0;
    virtual int SetEffectsVolume(int volume) = 0;
    // Diagnostics.
    virtual int SetLogLevel(RtcLogLevel level) = 0;
    virtual int SetLogFile(const std::string& filePath) = 0;

    // Events.
    ConnectionLostHandler onConnectionLost;                // The connection is gone for good.
    ConnectionInterruptedHandler onConnectionInterrupted;  // The connection dropped; retrying.
    TokenExpiredHandler onTokenExpired;                    // The token ran out.
    EngineLoadedHandler onEngineLoaded;                    // The audio engine is loaded.
    EngineStartedHandler onEngineStarted;                  // The audio engine started.
    JoinedChannelHandler onJoinedChannel;                  // channel, uid, elapsed ms.
    RejoinedChannelHandler onRejoinedChannel;              // channel, uid, elapsed ms.
    LeftChannelHandler onLeftChannel;                      // The channel's statistics.
    WarningHandler onWarning;                              // code, message.
    ErrorHandler onError;                                  // code, message.
    UserJoinedHandler onUserJoined;                        // uid, elapsed ms.
    UserLeftHandler onUserLeft;                            // uid, reason.
    UserMutedHandler onUserMuted;                          // uid, muted.
    VolumesHandler onVolumes;                              // speakers, their count, total volume.
    ActiveSpeakerHandler onActiveSpeaker;                  // uid.
    ChannelStatsHandler onChannelStats;                    // Periodic statistics.
    NetworkQualityHandler onNetworkQuality;                // uid, send quality, receive quality.
    ProbeQualityHandler onProbeQuality;                    // The network probe's quality.
    AudioQualityHandler onAudioQuality;                    // uid, quality, delay ms, lost packets.
    ConnectionStateHandler onConnectionStateChanged;       // state, reason.
    RoleChangedHandler onRoleChanged;                      // old role, new role.
    AudioRouteChangedHandler onAudioRouteChanged;          // route.
    FirstRemoteAudioHandler onFirstRemoteAudio;            // uid, elapsed ms.
    LocalAudioStateHandler onLocalAudioStateChanged;       // state, error.
    RemoteAudioStateHandler onRemoteAudioStateChanged;     // uid, state, reason, elapsed ms.
    StreamMessageErrorHandler onStreamMessageError;        // uid, stream, code, missed, cached.
    StreamMessageHandler onStreamMessage;                  // uid, stream, data.
    TokenExpiringHandler onTokenExpiring;                  // The token about to run out.
    CallDoneHandler onCallDone;                            // code, operation, result.
    EffectFinishedHandler onEffectFinished;                // sound id.
    MicrophoneEnabledHandler onMicrophoneEnabled;          // enabled.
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

    int Init() override { return Record("Init", {}); }
    int Poll() override { return Record("Poll", {}); }
    int Pause() override { return Record("Pause", {}); }
    int Resume() override { return Record("Resume", {}); }
    int SetMode(int mode) override { return Record("SetMode", {std::to_string(mode)}); }
    int SetLogLevel(int level) override { return Record("SetLogLevel", {std::to_string(level)}); }
    int JoinRoom(const std::string& room, int roomKind, int timeoutMs) override;
    int QuitRoom(const std::string& room, int timeoutMs) override;
    int ChangeRole(int role) override { return Record("ChangeRole", {std::to_string(role)}); }
    int OpenMic() override { return Record("OpenMic", {}); }
    int CloseMic() override { return Record("CloseMic", {}); }
    int OpenSpeaker() override { return Record("OpenSpeaker", {}); }
    int CloseSpeaker() override { return Record("CloseSpeaker", {}); }
    int SetMicVolume(int volume) override { return Record("SetMicVolume", {std::to_string(volume)}); }
    int SetSpeakerVolume(int volume) override { return Record("SetSpeakerVolume", {std::to_string(volume)}); }
    int ApplyMessageKey(int timeoutMs) override { return Record("ApplyMessageKey", {std::to_string(timeoutMs)}); }
    int SetMaxMessageLength(int ms) override { return Record("SetMaxMessageLength", {std::to_string(ms)}); }
    int StartRecording(const std::string& filePath) override { return Record("StartRecording", {filePath}); }
    int StopRecording() override { return Record("StopRecording", {}); }
    int CancelRecording() override { return Record("CancelRecording", {}); }
    int UploadRecordedFile(const std::string& filePath, int timeoutMs) override;
    int DownloadRecordedFile(const std::string& fileId, const std::string& filePath, int timeoutMs) override;
    int PlayRecordedFile(const std::string& filePath) override { return Record("PlayRecordedFile", {filePath}); }
    int StopPlayFile() override { return Record("StopPlayFile", {}); }
    int SpeechToText(const std::string& fileId, int language, int timeoutMs) override;
    int StartStreamingRecognition(const std::string& filePath, int language) override;

    int resultCode = 0;                     // What every operation answers.
    std::vector<AppInfoCall> appInfoCalls;  // Every SetAppInfo call.
    std::vector<VoiceCall> calls;           // Every other call, in order.
    int subscriptions = 0;                  // Subscribe calls.
    Notifications handlers;                 // The last handlers subscribed; tests raise them.

private:
    int Record(const char* op, std::initializer_list<std::string> args);
};

class RecordingRtcEngine : public RtcEngine {
public:
    std::shared_ptr<AudioEffectManager> GetAudioEffectManager() override { return effects; }

    int JoinChannel(const std::string& token, const std::string& channel, const std::string& info,
                    unsigned uid) override;
    int LeaveChannel() override { return Record("LeaveChannel", {}); }
    int RenewToken(const std::string& token) override { return Record("RenewToken", {token}); }
    int SetChannelKind(RtcChannelKind kind) override { return Record("SetChannelKind", {Text(kind)}); }
    int SetRole(RtcRole role) override { return Record("SetRole", {Text(role)}); }
    RtcConnectionState GetConnectionState() override;
    int EnableAudio() override { return Record("EnableAudio", {}); }
    int DisableAudio() override { return Record("DisableAudio", {}); }
    int MuteLocalAudio(bool mute) override { return Record("MuteLocalAudio", {Text(mute)}); }
    int MuteRemoteAudio(unsigned uid, bool mute) override;
    int MuteAllRemoteAudio(bool mute) override { return Record("MuteAllRemoteAudio", {Text(mute)}); }
    int SetRecordingVolume(int volume) override { return Record("SetRecordingVolume", {std::to_string(volume)}); }
    int SetPlaybackVolume(int volume) override { return Record("SetPlaybackVolume", {std::to_string(volume)}); }
    int EnableVolumeReports(int intervalMs, int smooth) override;
    int SetAudioRoute(RtcAudioRoute route) override { return Record("SetAudioRoute", {Text(route)}); }
    int PlayEffect(int soundId, const std::string& filePath, int loops, int volume) override;
    int StopEffect(int soundId) override { return Record("StopEffect", {std::to_string(soundId)}); }
    int StopAllEffects() override { return Record("StopAllEffects", {}); }
    int SetEffectsVolume(int volume) override { return Record("SetEffectsVolume", {std::to_string(volume)}); }
    int SetLogLevel(RtcLogLevel level) override { return Record("SetLogLevel", {Text(level)}); }
    int SetLogFile(const std::string& filePath) override { return Record("SetLogFile", {filePath}); }

    std::shared_ptr<AudioEffectManager> effects = std::make_shared<AudioEffectManager>();  // Given out.
    int resultCode = 0;                                                  // What every operation answers.
    RtcConnectionState connectionState = RtcConnectionState::Disconnected;  // What GetConnectionState answers.
    std::vector<VoiceCall> calls;                                        // Every call, in order.

private:
    int Record(const char* op, std::initializer_list<std::string> args);
    template <class E>
    static std::string Text(E v) {
        return std::to_string(static_cast<int>(v));
    }
};

class RecordingRealtimeVoiceClient : public RealtimeVoiceClient {
public:
    std::shared_ptr<RtcEngine> GetEngine(const std::string& appId) override;
    void DestroyEngine() override { ++destroyCalls; }

    bool givesEngine = true;                       // False: GetEngine answers null.
    std::vector<std::string> engineRequests;       // App ids asked for, in order.
    int destroyCalls = 0;                          // DestroyEngine calls.
    std::shared_ptr<RecordingRtcEngine> lastEngine;  // The engine given out last.
};

}  // namespace Platform
