#pragma once
// Audio sources. Headless: nothing plays; the settings are kept for the
// game and for tests.

#include "engine/scene/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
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

private:
    float spatialBlend_ = 0.0f;                                     // 0 = 2D, 1 = fully 3D.
    float minDistance_ = 1.0f;                                      // Full volume inside this distance.
    float maxDistance_ = 500.0f;                                    // Attenuation stops here.
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;  // Attenuation curve.
    float volume_ = 1.0f;                                           // 0..1.
    bool loop_ = false;                                             // Restart at the end.
    bool playing_ = false;                                          // Play called, Stop not since.
};

// Registers "AudioSource" by name. Safe to call more than once.
void RegisterAudioSourceType();

}  // namespace engine
