#pragma once
// A video player component. Headless: no picture is decoded. It keeps the
// state game code sets and reads (address, render target, playing, paused,
// playback time) and raises its prepared and error events the way a real
// player does, on a later frame: preparing a file that exists completes on
// the next frame, one that is missing (or an address that is not a local
// file) raises the error event instead.

#include <string>

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class VideoPlayer : public GameBehaviour {
public:
    std::string url;                // Plain path or file:// address of the video.
    std::string targetTexture;      // Name of the render target the picture goes to; empty: none.
    bool playOnAwake = true;        // Play when the player first runs.
    bool waitForFirstFrame = true;  // Recorded only.
    bool isLooping = false;         // Recorded only.

    UIEvent<VideoPlayer*> prepareCompleted;            // Raised once a preparation succeeds.
    UIEvent<VideoPlayer*, std::string> errorReceived;  // Raised when a preparation fails.

    // Starts preparing the video at `url`; the outcome arrives on a later frame.
    void Prepare();
    // Plays a prepared video; an unprepared one is prepared first and plays
    // when that succeeds.
    void Play();
    void Pause();
    // Stops playback and forgets the preparation.
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPreparing() const { return preparing_; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }               // Seconds played since the last start.
    int prepareCount() const { return prepareCount_; }  // Preparations started.

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool prepared_ = false;          // A preparation succeeded and no Stop since.
    bool preparing_ = false;         // Waiting for the outcome.
    bool playing_ = false;           // Playing (not paused, not stopped).
    bool paused_ = false;            // Paused after playing.
    bool playWhenPrepared_ = false;  // Play asked before the preparation ended.
    int prepareFrame_ = 0;           // Frame in which the preparation began.
    int prepareCount_ = 0;           // Preparations started.
    double time_ = 0;                // Playback time.
};

// Registers "VideoPlayer" for AddComponent by name.
void RegisterVideoPlayerType();

}  // namespace engine
