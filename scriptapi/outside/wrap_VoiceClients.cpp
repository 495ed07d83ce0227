// The two voice clients as the scripts see them. Scripts reach the engine
// objects through the voice facades that hold them
// (`Platform.MessageVoice.getMessageVoiceEngine().mVoiceEngine`,
// `Platform.RealtimeVoice.getRealtimeVoice().mRtcEngine` after
// `createEngine`), so the facade stays the one owner of each client's engine
// and its subscriptions. A script may also make a spare message engine of its
// own; the real-time client hands out its engine only through the facade.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/lua/Class.h"
#include "platform/voice/MessageVoice.h"
#include "platform/voice/VoiceClients.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "scriptapi/outside/VoiceEnums.h"

namespace scriptapi {

namespace {

using engine::lua::Args;
using engine::lua::Class;
using engine::lua::NameCallback;
using Platform::RtcChannelStats;
using Platform::RtcEngine;
using Platform::RtcVolumeInfo;
using Platform::VoiceMessageEngine;
using Platform::VoiceMessageNotice;

// A message engine from the same source the facade takes its own from. A
// client that gives none is an error here rather than a nil the script
// would only trip over later.
std::shared_ptr<VoiceMessageEngine> NewMessageEngine() {
    // With no provider set, each call makes a separate RecordingVoiceMessageEngine, so the script
    // factory still gives an engine where no client has been installed. The test has to come
    // first, because the next line calls the provider and an unset one cannot be called.
    if (!Platform::MessageVoice::engineProvider) return std::make_shared<Platform::RecordingVoiceMessageEngine>();
    // The provider is called once and its result kept, so the engine that is tested is the one
    // that is returned. A second call could give a different engine, or null after a good one.
    auto made = Platform::MessageVoice::engineProvider();
    if (!made) throw std::runtime_error("the voice-message client gives no engine");
    return made;
}

// The factory entry, in place of a constructor, sends script-made engines through
// NewMessageEngine. That function reads engineProvider at each call, not at registration, so a
// provider set after the bindings are in place counts for engines made from then on. The methods
// are taken from VoiceMessageEngine, the type the factory returns, so a script gets the same set
// whichever concrete engine is behind it; a member found only on a derived engine cannot be listed
// here.
void BindMessageEngine(lua_State* L) {
    using E = VoiceMessageEngine;
    // Each method is given twice, as a member pointer and as the name a script calls. The compiler
    // checks the pointer but not the string, so a misspelt string builds and the method is then
    // missing under the name scripts use. The pointer must also stay unambiguous: if the engine
    // gains an overload of, say, JoinRoom, then &E::JoinRoom no longer picks one function by
    // itself and the line needs a cast.
    Class<E>(L, "VoiceMessage.Engine")
        .factory<&NewMessageEngine>()
        .method<&E::SetAppInfo>("SetAppInfo")
        .method<&E::Init>("Init")
        .method<&E::Poll>("Poll")
        .method<&E::Pause>("Pause")
        .method<&E::Resume>("Resume")
        .method<&E::SetMode>("SetMode")
        .method<&E::SetLogLevel>("SetLogLevel")
        .method<&E::JoinRoom>("JoinRoom")
        .method<&E::QuitRoom>("QuitRoom")
        .method<&E::ChangeRole>("ChangeRole")
        .method<&E::OpenMic>("OpenMic")
        .method<&E::CloseMic>("CloseMic")
        .method<&E::OpenSpeaker>("OpenSpeaker")
        .method<&E::CloseSpeaker>("CloseSpeaker")
        .method<&E::SetMicVolume>("SetMicVolume")
        .method<&E::SetSpeakerVolume>("SetSpeakerVolume")
        .method<&E::ApplyMessageKey>("ApplyMessageKey")
        .method<&E::SetMaxMessageLength>("SetMaxMessageLength")
        .method<&E::StartRecording>("StartRecording")
        .method<&E::StopRecording>("StopRecording")
        .method<&E::CancelRecording>("CancelRecording")
        .method<&E::UploadRecordedFile>("UploadRecordedFile")
        .method<&E::DownloadRecordedFile>("DownloadRecordedFile")
        .method<&E::PlayRecordedFile>("PlayRecordedFile")
        .method<&E::StopPlayFile>("StopPlayFile")
        .method<&E::SpeechToText>("SpeechToText")
        .method<&E::StartStreamingRecognition>("StartStreamingRecognition")
        .finish();
}

// NameCallback gets the handler type as a template argument and the name as its only value, so a
// name belongs to the C++ type, not to a slot or a Lua state. Two aliases of one function type
// would be the same type here, so handlers need distinct types to keep distinct names. The list
// runs one for one, in the same order, with the slots in BindRtcEngine; a new event needs a line
// in both.
void NameRtcEvents() {
    NameCallback<RtcEngine::ConnectionLostHandler>("RealtimeVoice.Engine.ConnectionLostHandler");
    NameCallback<RtcEngine::ConnectionInterruptedHandler>("RealtimeVoice.Engine.ConnectionInterruptedHandler");
    NameCallback<RtcEngine::TokenExpiredHandler>("RealtimeVoice.Engine.TokenExpiredHandler");
    NameCallback<RtcEngine::EngineLoadedHandler>("RealtimeVoice.Engine.EngineLoadedHandler");
    NameCallback<RtcEngine::EngineStartedHandler>("RealtimeVoice.Engine.EngineStartedHandler");
    NameCallback<RtcEngine::JoinedChannelHandler>("RealtimeVoice.Engine.JoinedChannelHandler");
    NameCallback<RtcEngine::RejoinedChannelHandler>("RealtimeVoice.Engine.RejoinedChannelHandler");
    NameCallback<RtcEngine::LeftChannelHandler>("RealtimeVoice.Engine.LeftChannelHandler");
    NameCallback<RtcEngine::WarningHandler>("RealtimeVoice.Engine.WarningHandler");
    NameCallback<RtcEngine::ErrorHandler>("RealtimeVoice.Engine.ErrorHandler");
    NameCallback<RtcEngine::UserJoinedHandler>("RealtimeVoice.Engine.UserJoinedHandler");
    NameCallback<RtcEngine::UserLeftHandler>("RealtimeVoice.Engine.UserLeftHandler");
    NameCallback<RtcEngine::UserMutedHandler>("RealtimeVoice.Engine.UserMutedHandler");
    NameCallback<RtcEngine::VolumesHandler>("RealtimeVoice.Engine.VolumesHandler");
    NameCallback<RtcEngine::ActiveSpeakerHandler>("RealtimeVoice.Engine.ActiveSpeakerHandler");
    NameCallback<RtcEngine::ChannelStatsHandler>("RealtimeVoice.Engine.ChannelStatsHandler");
    NameCallback<RtcEngine::NetworkQualityHandler>("RealtimeVoice.Engine.NetworkQualityHandler");
    NameCallback<RtcEngine::ProbeQualityHandler>("RealtimeVoice.Engine.ProbeQualityHandler");
    NameCallback<RtcEngine::AudioQualityHandler>("RealtimeVoice.Engine.AudioQualityHandler");
    // A handler name is not always the slot name with Handler added. This one goes with
    // onConnectionStateChanged and drops Changed, as the local and remote audio state handlers do,
    // while RoleChangedHandler and AudioRouteChangedHandler keep it.
    NameCallback<RtcEngine::ConnectionStateHandler>("RealtimeVoice.Engine.ConnectionStateHandler");
    NameCallback<RtcEngine::RoleChangedHandler>("RealtimeVoice.Engine.RoleChangedHandler");
    NameCallback<RtcEngine::AudioRouteChangedHandler>("RealtimeVoice.Engine.AudioRouteChangedHandler");
    NameCallback<RtcEngine::FirstRemoteAudioHandler>("RealtimeVoice.Engine.FirstRemoteAudioHandler");
    NameCallback<RtcEngine::LocalAudioStateHandler>("RealtimeVoice.Engine.LocalAudioStateHandler");
    NameCallback<RtcEngine::RemoteAudioStateHandler>("RealtimeVoice.Engine.RemoteAudioStateHandler");
    NameCallback<RtcEngine::StreamMessageErrorHandler>("RealtimeVoice.Engine.StreamMessageErrorHandler");
    NameCallback<RtcEngine::StreamMessageHandler>("RealtimeVoice.Engine.StreamMessageHandler");
    NameCallback<RtcEngine::TokenExpiringHandler>("RealtimeVoice.Engine.TokenExpiringHandler");
    NameCallback<RtcEngine::CallDoneHandler>("RealtimeVoice.Engine.CallDoneHandler");
    NameCallback<RtcEngine::EffectFinishedHandler>("RealtimeVoice.Engine.EffectFinishedHandler");
    NameCallback<RtcEngine::MicrophoneEnabledHandler>("RealtimeVoice.Engine.MicrophoneEnabledHandler");
}

void BindRtcEngine(lua_State* L) {
    // Runs before the class chain, so the handler types have their names by the time the slots are
    // bound. It does not take L, so binding a second state repeats the same pairs.
    NameRtcEvents();
    using E = RtcEngine;
    Class<E>(L, "RealtimeVoice.Engine")  // the client makes it; no constructor
        .method<&E::JoinChannel>("JoinChannel")
        .method<&E::LeaveChannel>("LeaveChannel")
        .method<&E::RenewToken>("RenewToken")
        .method<&E::SetChannelKind>("SetChannelKind")
        .method<&E::SetRole>("SetRole")
        .method<&E::GetConnectionState>("GetConnectionState")
        .method<&E::EnableAudio>("EnableAudio")
        .method<&E::DisableAudio>("DisableAudio")
        .method<&E::MuteLocalAudio>("MuteLocalAudio")
        .method<&E::MuteRemoteAudio>("MuteRemoteAudio")
        .method<&E::MuteAllRemoteAudio>("MuteAllRemoteAudio")
        .method<&E::SetRecordingVolume>("SetRecordingVolume")
        .method<&E::SetPlaybackVolume>("SetPlaybackVolume")
        .method<&E::EnableVolumeReports>("EnableVolumeReports")
        .method<&E::SetAudioRoute>("SetAudioRoute")
        .method<&E::PlayEffect>("PlayEffect")
        .method<&E::StopEffect>("StopEffect")
        .method<&E::StopAllEffects>("StopAllEffects")
        .method<&E::SetEffectsVolume>("SetEffectsVolume")
        .method<&E::SetLogLevel>("SetLogLevel")
        .method<&E::SetLogFile>("SetLogFile")
        .slot<&E::onConnectionLost>("onConnectionLost")
        .slot<&E::onConnectionInterrupted>("onConnectionInterrupted")
        .slot<&E::onTokenExpired>("onTokenExpired")
        .slot<&E::onEngineLoaded>("onEngineLoaded")
        .slot<&E::onEngineStarted>("onEngineStarted")
        .slot<&E::onJoinedChannel>("onJoinedChannel")
        .slot<&E::onRejoinedChannel>("onRejoinedChannel")
        .slot<&E::onLeftChannel>("onLeftChannel")
        .slot<&E::onWarning>("onWarning")
        .slot<&E::onError>("onError")
        .slot<&E::onUserJoined>("onUserJoined")
        .slot<&E::onUserLeft>("onUserLeft")
        .slot<&E::onUserMuted>("onUserMuted")
        .slot<&E::onVolumes>("onVolumes")
        .slot<&E::onActiveSpeaker>("onActiveSpeaker")
        .slot<&E::onChannelStats>("onChannelStats")
        .slot<&E::onNetworkQuality>("onNetworkQuality")
        .slot<&E::onProbeQuality>("onProbeQuality")
        .slot<&E::onAudioQuality>("onAudioQuality")
        .slot<&E::onConnectionStateChanged>("onConnectionStateChanged")
        .slot<&E::onRoleChanged>("onRoleChanged")
        .slot<&E::onAudioRouteChanged>("onAudioRouteChanged")
        .slot<&E::onFirstRemoteAudio>("onFirstRemoteAudio")
        .slot<&E::onLocalAudioStateChanged>("onLocalAudioStateChanged")
        .slot<&E::onRemoteAudioStateChanged>("onRemoteAudioStateChanged")
        .slot<&E::onStreamMessageError>("onStreamMessageError")
        .slot<&E::onStreamMessage>("onStreamMessage")
        .slot<&E::onTokenExpiring>("onTokenExpiring")
        .slot<&E::onCallDone>("onCallDone")
        .slot<&E::onEffectFinished>("onEffectFinished")
        .slot<&E::onMicrophoneEnabled>("onMicrophoneEnabled")
        .finish();
}

// Args<> offers only the form without arguments, so a script that makes its own record fills the
// fields one by one afterwards; VolumeInfo below works the same way. A new member of
// RtcChannelStats stays out of reach of scripts until it has a field line here.
void BindChannelStats(lua_State* L) {
    using S = RtcChannelStats;
    Class<S>(L, "RealtimeVoice.ChannelStats")
        .record()
        .ctor<Args<>>()
        .field<&S::seconds>("seconds")
        .field<&S::sentBytes>("sentBytes")
        .field<&S::receivedBytes>("receivedBytes")
        .field<&S::sentAudioBytes>("sentAudioBytes")
        .field<&S::receivedAudioBytes>("receivedAudioBytes")
        .field<&S::sentKbps>("sentKbps")
        .field<&S::receivedKbps>("receivedKbps")
        .field<&S::sentAudioKbps>("sentAudioKbps")
        .field<&S::receivedAudioKbps>("receivedAudioKbps")
        .field<&S::users>("users")
        .field<&S::appCpu>("appCpu")
        .field<&S::totalCpu>("totalCpu")
        .field<&S::delayMs>("delayMs")
        .finish();
}

void BindVolumeInfo(lua_State* L) {
    using V = RtcVolumeInfo;
    Class<V>(L, "RealtimeVoice.VolumeInfo")
        .record()
        .ctor<Args<>>()
        .field<&V::uid>("uid")
        .field<&V::volume>("volume")
        .finish();
}

}  // namespace

// Only collects the bind functions; nothing is registered until the caller runs the list against a
// Lua state. BindVoiceMessageNotice is not pushed here, so whoever wants VoiceMessage.Notice has
// to add it separately.
engine::lua::BindList VoiceClientBindList() {
    engine::lua::BindList list = VoiceMessageEnumerations();  // VoiceMessage.RoomStatus ... VoiceMessage.LogLevel
    list.push_back(&BindMessageEngine);                      // VoiceMessage.Engine
    list.push_back(&BindRtcEngine);                          // RealtimeVoice.Engine
    list.push_back(&BindChannelStats);                       // RealtimeVoice.ChannelStats
    // This enumeration is pushed by itself, apart from the loop below. Registered names have to be
    // unique, so it must not also be in the list that RealtimeVoiceEnumerations returns.
    list.push_back(&BindRealtimeChannelKind);                // RealtimeVoice.ChannelKind
    list.push_back(&BindVolumeInfo);                         // RealtimeVoice.VolumeInfo
    // The loop keeps a list returned by value alive until it ends, and the non-const reference
    // lets std::move take each entry out of it. This holds only while RealtimeVoiceEnumerations
    // returns a fresh list: moving out of a shared one would spoil its entries for the next
    // caller.
    for (auto& bind : RealtimeVoiceEnumerations())           // RealtimeVoice.Quality ... ConnectionState
        list.push_back(std::move(bind));
    return list;
}

// Stands outside the unnamed namespace, unlike the other bind functions here, so that other source
// files can link to it.
void BindVoiceMessageNotice(lua_State* L) {
    using N = VoiceMessageNotice;
    // A script passes either nothing or all six values. The argument types do not catch a swap of
    // kind with code, or of filePath with text, so the order matters: (1, 0, 'r', 5, 'f', 't')
    // means kind 1, code 0, room 'r', member 5, file path 'f' and text 't'.
    Class<N>(L, "VoiceMessage.Notice")
        .record()
        .ctor<Args<>, Args<int, int, std::string, int, std::string, std::string>>()  // kind, code, room, member, filePath, text
        .field<&N::kind>("kind")
        .field<&N::code>("code")
        .field<&N::room>("room")
        .field<&N::member>("member")
        .field<&N::filePath>("filePath")
        .field<&N::text>("text")
        .method<&N::ToString>("ToString")
        .finish();
}

}  // namespace scriptapi
