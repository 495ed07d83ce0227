/*
 * Runs the states of a video player without decoding anything. Prepare notes the current frame,
 * and a later Update checks that the file exists, then either raises the error event or marks the
 * player prepared, starts a waiting Play and raises the completed event. Playback time is the sum
 * of frame times while playing.
 */
#include "engine/media/VideoPlayer.h"

#include <filesystem>
#include <system_error>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {

// The local file an address names, or empty when it names none.
std::string LocalPath(const std::string& url) {
    constexpr std::string_view kFile = "file://";
    if (url.starts_with(kFile)) return url.substr(kFile.size());
    if (url.find("://") != std::string::npos) return {};
    return url;
}

}  // namespace

void VideoPlayer::Prepare() {
    if (preparing_ || prepared_) return;
    preparing_ = true;
    prepareFrame_ = Time::frameCount();
    ++prepareCount_;
}

void VideoPlayer::Play() {
    if (!prepared_) {
        playWhenPrepared_ = true;
        Prepare();
        return;
    }
    // Resuming from a pause, or calling Play while already playing, keeps the time; any other
    // start begins at 0.
    if (!playing_ && !paused_) time_ = 0;
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void VideoPlayer::Stop() {
    playing_ = paused_ = preparing_ = prepared_ = playWhenPrepared_ = false;
    time_ = 0;
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (playing_) time_ += Time::deltaTime();
    // The outcome waits for a higher frame number, so listeners can still be attached in the frame
    // that called Prepare.
    if (!preparing_ || Time::frameCount() <= prepareFrame_) return;
    preparing_ = false;
    const std::string path = LocalPath(url);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        playWhenPrepared_ = false;
        errorReceived.Invoke(this, "cannot open the video '" + url + "'");
        return;
    }
    prepared_ = true;
    // Play runs before the event, so listeners already see the player playing if that was
    // requested.
    if (playWhenPrepared_) {
        playWhenPrepared_ = false;
        Play();
    }
    prepareCompleted.Invoke(this);
}

void VideoPlayer::OnDisable() {
    // A disabled player stops, as a real one does when its object goes away.
    playing_ = false;
}

void RegisterVideoPlayerType() {
    ComponentTypes::Register<VideoPlayer>("VideoPlayer");
}

}  // namespace engine
