#include "platform/voice/VoiceClients.h"

namespace Platform {

std::string VoiceMessageNotice::ToString() const {
    // Empty fields keep their separators: kind 2, code 0, room "r", member 7, no path and text
    // "hi" give "2 0 r 7  hi", with two spaces before the text.
    return std::to_string(kind) + " " + std::to_string(code) + " " + room + " " + std::to_string(member) + " " +
           filePath + " " + text;
}

int RecordingVoiceMessageEngine::SetAppInfo(const std::string& appId, const std::string& appKey,
                                            const std::string& openId) {
    // Kept in a list of its own, so this call does not appear in calls.
    appInfoCalls.push_back(AppInfoCall{appId, appKey, openId});
    return resultCode;
}

void RecordingVoiceMessageEngine::Subscribe(Notifications h) {
    ++subscriptions;
    // Replaces the whole earlier set; a handler left empty in the new set is not carried over from
    // the old one.
    handlers = std::move(h);
}

// QuitRoom("a", 5000) is stored as operation "QuitRoom" with arguments "a" and "5000".
int RecordingVoiceMessageEngine::Record(const char* op, std::initializer_list<std::string> args) {
    calls.push_back(VoiceCall{op, args});
    return resultCode;
}

int RecordingVoiceMessageEngine::JoinRoom(const std::string& room, int roomKind, int timeoutMs) {
    return Record("JoinRoom", {room, std::to_string(roomKind), std::to_string(timeoutMs)});
}

int RecordingVoiceMessageEngine::QuitRoom(const std::string& room, int timeoutMs) {
    return Record("QuitRoom", {room, std::to_string(timeoutMs)});
}

int RecordingVoiceMessageEngine::UploadRecordedFile(const std::string& filePath, int timeoutMs) {
    return Record("UploadRecordedFile", {filePath, std::to_string(timeoutMs)});
}

int RecordingVoiceMessageEngine::DownloadRecordedFile(const std::string& fileId, const std::string& filePath,
                                                      int timeoutMs) {
    return Record("DownloadRecordedFile", {fileId, filePath, std::to_string(timeoutMs)});
}

int RecordingVoiceMessageEngine::SpeechToText(const std::string& fileId, int language, int timeoutMs) {
    return Record("SpeechToText", {fileId, std::to_string(language), std::to_string(timeoutMs)});
}

int RecordingVoiceMessageEngine::StartStreamingRecognition(const std::string& filePath, int language) {
    return Record("StartStreamingRecognition", {filePath, std::to_string(language)});
}

int RecordingRtcEngine::Record(const char* op, std::initializer_list<std::string> args) {
    calls.push_back(VoiceCall{op, args});
    return resultCode;
}

int RecordingRtcEngine::JoinChannel(const std::string& token, const std::string& channel, const std::string& info,
                                    unsigned uid) {
    return Record("JoinChannel", {token, channel, info, std::to_string(uid)});
}

RtcConnectionState RecordingRtcEngine::GetConnectionState() {
    // The result code is dropped here, because this operation answers a state that is configured
    // separately.
    Record("GetConnectionState", {});
    return connectionState;
}

int RecordingRtcEngine::MuteRemoteAudio(unsigned uid, bool mute) {
    // Text converts through int, so true is recorded as "1" and false as "0"; enum values likewise
    // appear as their numbers.
    return Record("MuteRemoteAudio", {std::to_string(uid), Text(mute)});
}

int RecordingRtcEngine::EnableVolumeReports(int intervalMs, int smooth) {
    return Record("EnableVolumeReports", {std::to_string(intervalMs), std::to_string(smooth)});
}

int RecordingRtcEngine::PlayEffect(int soundId, const std::string& filePath, int loops, int volume) {
    return Record("PlayEffect", {std::to_string(soundId), filePath, std::to_string(loops), std::to_string(volume)});
}

std::shared_ptr<RtcEngine> RecordingRealtimeVoiceClient::GetEngine(const std::string& appId) {
    // Recorded before the check, so a refused request is still listed.
    engineRequests.push_back(appId);
    if (!givesEngine) return nullptr;
    // Each granted request makes a fresh engine with an empty call list; a refused one leaves
    // lastEngine as it was.
    lastEngine = std::make_shared<RecordingRtcEngine>();
    return lastEngine;
}

}  // namespace Platform
