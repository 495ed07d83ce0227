#pragma once
// Sound clips and the fire-and-forget way of playing one at a point.
// Headless: nothing is heard; each play is recorded (the latest
// kMaxPlayedClips of them) so tests and tools can see what would sound.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

namespace engine {

// A data asset, so the project's asset store can hold clips by path.
class AudioClip : public Asset {
public:
    explicit AudioClip(std::string name = "AudioClip", float length = 0.0f)
        : Asset(std::move(name)), length(length) {}

    float length;  // Seconds.
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// One play of a clip at a point.
struct PlayedClip {
    std::string clip;          // The clip's name.
    Vec3 position{0.0f};       // Where it was played, world space.
    float volume = 1.0f;       // 0..1.
};

class AudioPlayback {
public:
    static constexpr std::size_t kMaxPlayedClips = 1024;

    // Plays the clip once at a world position; a missing clip plays nothing.
    static void PlayClipAtPoint(const AudioClip* clip, const Vec3& position, float volume = 1.0f);
    // Oldest first.
    static const std::deque<PlayedClip>& Played();
    static void ClearPlayed();
};

}  // namespace engine
