#include "engine/particles/ParticleSystem.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

namespace engine {

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    simulateCalls_.push_back({t, withChildren, restart});
    if (!playing_) paused_ = true;
}

void ParticleSystem::Play() {
    playing_ = true;
    paused_ = false;
    ++playCount_;
}

void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    playing_ = false;
    paused_ = true;
}

void RegisterParticleTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<ParticleSystem>("ParticleSystem");
        ComponentTypes::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    });
}

}  // namespace engine
