/*
 * Records movie and vibration requests in file-level state instead of performing them. One mutex
 * guards both the playback list and the counter, and each function holds it for its whole body.
 */
#include "engine/media/MoviePlayer.h"

#include <mutex>

namespace engine {

namespace {

std::mutex mediaMutex;
std::vector<MoviePlayback> played;  // Recorded playbacks.
int vibrations = 0;                 // Recorded vibrations.

}  // namespace

void MoviePlayer::PlayFullScreen(std::string_view path, const Color& background, MovieControlMode mode) {
    std::lock_guard lock(mediaMutex);
    played.push_back(MoviePlayback{std::string(path), background, mode});
}

std::vector<MoviePlayback> MoviePlayer::Played() {
    std::lock_guard lock(mediaMutex);
    // The copy is made under the lock, so later requests do not change the caller's list.
    return played;
}

void MoviePlayer::Reset() {
    std::lock_guard lock(mediaMutex);
    played.clear();
}

void Vibration::Vibrate() {
    std::lock_guard lock(mediaMutex);
    ++vibrations;
}

int Vibration::Count() {
    std::lock_guard lock(mediaMutex);
    return vibrations;
}

void Vibration::Reset() {
    std::lock_guard lock(mediaMutex);
    vibrations = 0;
}

}  // namespace engine
