#include "engine/audio/AudioSource.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

namespace engine {

void RegisterAudioSourceType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<AudioSource>("AudioSource"); });
}

}  // namespace engine
