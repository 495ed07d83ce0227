/*
 * Keeps each system's play flags and call log: a request changes the system itself first, then
 * goes to the systems Children() lists with withChildren off, so none passes it on again.
 */
#include "engine/particles/ParticleSystem.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Children() const {
    std::vector<ParticleSystem*> below = GetComponentsInChildren<ParticleSystem>(true);
    // Drops every system on this same object, so the loops below never call back into the caller.
    std::erase_if(below, [this](ParticleSystem* ps) { return ps->gameObject() == gameObject(); });
    return below;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    // A child's entry holds withChildren false even when the parent's holds true.
    simulateCalls_.push_back({t, withChildren, restart});
    // A playing system keeps playing; a stopped one no longer counts as stopped.
    if (!playing_) paused_ = true;
    if (withChildren)
        for (ParticleSystem* ps : Children())
            ps->Simulate(t, false, restart);
}

void ParticleSystem::Play(bool withChildren) {
    playing_ = true;
    paused_ = false;
    // Counts repeats too: two Plays without a Stop give 2.
    ++playCount_;
    if (withChildren)
        for (ParticleSystem* ps : Children())
            ps->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    playing_ = false;
    paused_ = false;
    if (withChildren)
        for (ParticleSystem* ps : Children())
            ps->Stop(false);
}

void ParticleSystem::Pause(bool withChildren) {
    playing_ = false;
    paused_ = true;
    if (withChildren)
        for (ParticleSystem* ps : Children())
            ps->Pause(false);
}

void RegisterParticleTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<ParticleSystem>("ParticleSystem");
        ComponentTypes::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    });
}

}  // namespace engine
