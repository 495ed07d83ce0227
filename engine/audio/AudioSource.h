#pragma once
// Audio sources. Headless: nothing plays; the settings are kept for the
// game and for tests, and each one-shot play is recorded (the latest
// kMaxOneShots of them).

#include <cstddef>
#include <deque>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioClip;

// One PlayOneShot call.
struct OneShotPlay {
    std::string clip;          // The clip's name.
    float volumeScale = 1.0f;  // Scale of the source's volume for this play.
};

class AudioSource : public Behaviour {
public:
    static constexpr std::size_t kMaxOneShots = 256;

    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend) { spatialBlend_ = blend; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d; }
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool isPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    // Whether the source starts playing by itself when its object is created.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // Plays the clip once over whatever the source plays; a missing clip
    // plays nothing.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);
    // Oldest first.
    const std::deque<OneShotPlay>& oneShots() const { return oneShots_; }

private:
    float spatialBlend_ = 0.0f;                                     // 0 = 2D, 1 = fully 3D.
    float minDistance_ = 1.0f;                                      // Full volume inside this distance.
    float maxDistance_ = 500.0f;                                    // Attenuation stops here.
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;  // Attenuation curve.
    float volume_ = 1.0f;                                           // 0..1.
    bool loop_ = false;                                             // Restart at the end.
    bool playing_ = false;                                          // Play called, Stop not since.
    bool playOnAwake_ = true;                                       // Plays by itself when created.
    std::deque<OneShotPlay> oneShots_;                              // Recorded one-shot plays.
};

// Registers "AudioSource" by name. Safe to call more than once.
void RegisterAudioSourceType();

}  // namespace engine
