/*
 * Starts child particle systems part of the way into their effect, using an offset that is read
 * only in OnEnable and so must be set before it, and ties a system's emission to its renderer's
 * visibility.
 */
#include "presentation/effects/ParticleTiming.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

void ParticleSysTimeModifier::SetDuration(float targetDuration) {
    if (targetDuration < 0.0f) return;
    // An initial duration of 5 and a target of 3 give an offset of 2.
    fastFowardTime = myIniDuration - targetDuration;
}

void ParticleSysTimeModifier::Awake() {
    mParticles.clear();
    for (auto* p : GetComponentsInChildren<engine::ParticleSystem>())
        mParticles.emplace_back(p);
}

void ParticleSysTimeModifier::OnEnable() {
    for (auto& ref : mParticles)
        if (engine::ParticleSystem* p = ref.Get()) {
            p->Simulate(fastFowardTime, false, false);
            p->Play();
        }
}

void ParticleHideOnInvisible::Start() {
    ps = GetComponent<engine::ParticleSystem>();
    auto* r = GetComponent<engine::Renderer>();
    // A system that starts with emission off is left that way, and the component disables itself.
    if (ps && r && ps->emissionEnabled)
        ps->emissionEnabled = r->isVisible();
    else
        SetEnabled(false);
}

void ParticleHideOnInvisible::OnBecameVisible() {
    if (engine::ParticleSystem* p = ps.Get()) p->emissionEnabled = true;
}

void ParticleHideOnInvisible::OnBecameInvisible() {
    if (engine::ParticleSystem* p = ps.Get()) p->emissionEnabled = false;
}
