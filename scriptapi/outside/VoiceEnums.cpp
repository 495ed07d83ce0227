/*
 * Builds the binding functions that give scripts named constants for two voice clients. Constants
 * of the voice-message client are numbered purely by their position in a list, through Sequential,
 * while those of the real-time client take their values from the platform's own enumerators. Each
 * list entry is a function that does its work only when it is later called with a Lua state.
 * Reordering names in the first group therefore changes numbers, whereas reordering them in the
 * second does not.
 */
#include "scriptapi/outside/VoiceEnums.h"

#include <initializer_list>
#include <string>

#include "engine/lua/Class.h"
#include "platform/voice/VoiceClients.h"

namespace scriptapi {

namespace {

using engine::lua::BindFn;
using engine::lua::Enum;

// A table whose constants count up from 0 in the order given.
BindFn Sequential(const char* name, std::initializer_list<const char*> constants) {
    // The names are copied because the array behind an initializer_list is gone once the calling
    // expression ends, while the returned function runs later. Only the pointers are copied, so
    // callers must pass strings that outlive the function, as the literals below do.
    std::vector<const char*> names(constants);
    // Both captures are by value for the same reason: name and names are locals of a call that has
    // already returned when this body runs.
    return [name, names](lua_State* L) {
        Enum e(L, name);
        // Counting restarts for every table, so the same label can stand for different numbers:
        // "Disconnected" is 3 in VoiceMessage.RoomStatus but 16 in VoiceMessage.CompleteCode.
        int value = 0;
        for (const char* c : names)
            e.value(c, value++);
        // Called once, after the last constant has been added.
        e.finish();
    };
}

}  // namespace

engine::lua::BindList VoiceMessageEnumerations() {
    // Position is the value throughout this list. In ErrorCode, "Success" is 0 and "NotInRoom" is
    // 9; a name inserted or removed in the middle shifts every later number in its table, so
    // scripts and native code comparing plain numbers would disagree. Nothing here checks the
    // lists against the client's own definitions.
    return {
        Sequential("VoiceMessage.RoomStatus",  // the status update's states
                   {"Joined", "JoinFailed", "Left", "Disconnected", "Reconnecting", "Reconnected", "MembersChanged"}),
        Sequential("VoiceMessage.MemberRole", {"Speaker", "Listener"}),
        Sequential("VoiceMessage.Mode", {"RealTime", "Messages", "Translation", "StreamingText"}),
        // One per notification the message facade relays, in its order.
        Sequential("VoiceMessage.NoticeKind",
                   {"JoinRoomComplete", "QuitRoomComplete", "MemberVoice", "ApplyMessageKeyComplete",
                    "UploadFileComplete", "DownloadFileComplete", "PlayFileComplete", "SpeechToText",
                    "StreamSpeechToText", "StatusUpdate"}),
        Sequential("VoiceMessage.Language",
                   {"Chinese", "English", "Japanese", "Korean", "German", "French", "Spanish", "Italian", "Turkish",
                    "Russian", "Portuguese", "Hindi", "Indonesian", "Malay", "Thai", "Vietnamese"}),
        Sequential("VoiceMessage.RoomKind", {"Team", "Broadcast", "Nearby"}),
        // What the engine's operations answer.
        Sequential("VoiceMessage.ErrorCode",
                   {"Success",           "Failed",          "NullArgument",     "BadArgument",
                    "NotInitialised",    "AlreadyInitialised", "WrongMode",     "PollFailed",
                    "NoPendingNotice",   "NotInRoom",       "AlreadyInRoom",    "RoomNameTooLong",
                    "TooManyRooms",      "JoinFailed",      "QuitFailed",       "MicUnavailable",
                    "SpeakerUnavailable", "MicOpenFailed",  "SpeakerOpenFailed", "VolumeOutOfRange",
                    "NoMessageKey",      "MessageKeyPending", "RecordingBusy",  "NotRecording",
                    "RecordFileBad",     "RecordTooShort",  "RecordTooLong",    "FileNotFound",
                    "FileAccessDenied",  "UploadBusy",      "DownloadBusy",     "PlayBusy",
                    "NotPlaying",        "PlayFailed",      "SpeechBusy",       "LanguageUnsupported",
                    "NetworkUnavailable", "Timeout",        "ServiceRefused",   "AuthFailed",
                    "AppInfoMissing",    "PermissionDenied", "OutOfMemory",     "DeviceBusy",
                    "Paused",            "Unsupported",     "Internal"}),
        // The completion code the notifications carry.
        Sequential("VoiceMessage.CompleteCode",
                   {"Success",          "Failed",          "Timeout",          "NetworkError",
                    "ServiceError",     "AuthFailed",      "Cancelled",        "JoinSucceeded",
                    "JoinTimeout",      "JoinSocketError", "JoinServiceError", "JoinUnknown",
                    "RoomFull",         "RoomClosed",      "QuitSucceeded",    "QuitFailed",
                    "Disconnected",     "Reconnected",     "MemberJoined",     "MemberLeft",
                    "KeyApplied",       "KeyTimeout",      "KeyRefused",       "KeyExpired",
                    "KeyUnknown",       "UploadSucceeded", "UploadFileMissing", "UploadTimeout",
                    "UploadRefused",    "UploadTooLarge",  "UploadUnknown",    "DownloadSucceeded",
                    "DownloadPathBad",  "DownloadTimeout", "DownloadRefused",  "DownloadNotFound",
                    "DownloadUnknown",  "PlaySucceeded",   "PlayFileBad",      "PlayDeviceError",
                    "PlayInterrupted",  "PlayUnknown",     "TextSucceeded",    "TextFileMissing",
                    "TextTimeout",      "TextRefused",     "TextLanguageUnsupported", "TextEmpty",
                    "TextNetworkError", "TextUnknown",     "StreamSucceeded",  "StreamPartial",
                    "StreamTimeout",    "StreamRefused",   "StreamRecordError", "StreamUnknown",
                    "StatusChanged",    "StatusUnknown"}),
        Sequential("VoiceMessage.DeviceEvent",
                   {"MicAvailable", "MicUnavailable", "SpeakerAvailable", "SpeakerUnavailable", "HeadsetPlugged",
                    "HeadsetUnplugged", "BluetoothConnected", "BluetoothDisconnected", "MicOpened", "MicClosed",
                    "MicOpenFailed", "SpeakerOpened", "SpeakerClosed", "SpeakerOpenFailed", "AudioInterrupted",
                    "AudioResumed", "RecordPermissionGranted", "RecordPermissionDenied"}),
        Sequential("VoiceMessage.LogLevel", {"None", "Error", "Debug"}),
    };
}

void BindRealtimeChannelKind(lua_State* L) {
    using Platform::RtcChannelKind;
    // The enumerator supplies the number, so a change of its value in the platform header reaches
    // scripts once this code is rebuilt. An enumerator without a line here has no name in this
    // table.
    Enum(L, "RealtimeVoice.ChannelKind")
        .value("Call", RtcChannelKind::Call)
        .value("Broadcast", RtcChannelKind::Broadcast)
        .value("Game", RtcChannelKind::Game)
        .finish();
}

// The entries capture nothing and refer to the enumerators directly, so unlike Sequential they
// have no lifetime to look after. Their order is the order of registration, and
// BindRealtimeChannelKind stays outside because it is placed separately.
engine::lua::BindList RealtimeVoiceEnumerations() {
    using namespace Platform;
    return {
        [](lua_State* L) {
            // Label and enumerator are paired by hand on each line, and a mismatched pair would
            // still compile.
            Enum(L, "RealtimeVoice.Quality")
                .value("Unknown", RtcQuality::Unknown)
                .value("Excellent", RtcQuality::Excellent)
                .value("Good", RtcQuality::Good)
                .value("Poor", RtcQuality::Poor)
                .value("Bad", RtcQuality::Bad)
                .value("Down", RtcQuality::Down)
                .finish();
        },
        [](lua_State* L) {
            // These labels also occur in VoiceMessage.MemberRole, where they are 0 and 1. Here the
            // numbers come from RtcRole, so a script should take the constant from the table of
            // the client it is calling.
            Enum(L, "RealtimeVoice.Role").value("Speaker", RtcRole::Speaker).value("Listener", RtcRole::Listener).finish();
        },
        [](lua_State* L) {
            Enum(L, "RealtimeVoice.AudioRoute")
                .value("Earpiece", RtcAudioRoute::Earpiece)
                .value("Speakerphone", RtcAudioRoute::Speakerphone)
                .finish();
        },
        [](lua_State* L) {
            // This is a different set from VoiceMessage.LogLevel, which has "None", "Error" and
            // "Debug"; only "Error" occurs in both.
            Enum(L, "RealtimeVoice.LogLevel")
                .value("Error", RtcLogLevel::Error)
                .value("Warning", RtcLogLevel::Warning)
                .value("Info", RtcLogLevel::Info)
                .finish();
        },
        [](lua_State* L) {
            // Some labels match those of VoiceMessage.RoomStatus, "Reconnecting" for instance, but
            // that table numbers them by position and this one by RtcConnectionState.
            Enum(L, "RealtimeVoice.ConnectionState")
                .value("Disconnected", RtcConnectionState::Disconnected)
                .value("Connecting", RtcConnectionState::Connecting)
                .value("Connected", RtcConnectionState::Connected)
                .value("Reconnecting", RtcConnectionState::Reconnecting)
                .value("Failed", RtcConnectionState::Failed)
                .finish();
        },
    };
}

}  // namespace scriptapi
