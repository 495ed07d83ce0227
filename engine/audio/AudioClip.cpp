/*
 * Keeps one history of plays for the whole process, storing names instead of pointers so that an
 * entry can outlive its clip.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

std::deque<PlayedClip>& Log() {
    static std::deque<PlayedClip> played;
    return played;
}

}  // namespace

void AudioPlayback::PlayClipAtPoint(const AudioClip* clip, const Vec3& position, float volume) {
    if (!clip || clip->IsDestroyed()) return;
    std::deque<PlayedClip>& played = Log();
    // Dropping before adding keeps the size within the limit.
    if (played.size() == kMaxPlayedClips) played.pop_front();
    played.push_back({clip->name(), position, volume});
}

const std::deque<PlayedClip>& AudioPlayback::Played() {
    return Log();
}

void AudioPlayback::ClearPlayed() {
    Log().clear();
}

}  // namespace engine
