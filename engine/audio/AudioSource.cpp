/*
 * Records one-shot plays per source, dropping the oldest at the limit, and registers the component
 * type.
 */
#include "engine/audio/AudioSource.h"

#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/scene/ComponentTypes.h"

namespace engine {

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    if (!clip || clip->IsDestroyed()) return;
    if (oneShots_.size() == kMaxOneShots) oneShots_.pop_front();
    oneShots_.push_back({clip->name(), volumeScale});
}

void RegisterAudioSourceType() {
    static std::once_flag once;
    // call_once keeps repeated or concurrent calls from registering the type twice.
    std::call_once(once, [] { ComponentTypes::Register<AudioSource>("AudioSource"); });
}

}  // namespace engine
