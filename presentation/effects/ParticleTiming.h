#pragma once
// Particle timing helpers on effect objects: fast-forwarding an effect so
// that it ends after a requested time, and stopping emission while the
// effect is off screen.

#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameBehaviour.h"

class ParticleSysTimeModifier : public engine::GameBehaviour {
public:
    float myIniDuration = 6.0f;   // The effect's authored length, seconds.
    float fastFowardTime = 0.0f;  // Seconds to skip when next enabled.
    std::vector<engine::Ref<engine::ParticleSystem>> mParticles;  // Systems of the object and its active children.

    // The effect should end after targetDuration seconds; negative is ignored.
    // A duration longer than myIniDuration gives a negative fast-forward,
    // handed to the systems as it is.
    void SetDuration(float targetDuration);

    void Awake() override;
    void OnEnable() override;
};

class ParticleHideOnInvisible : public engine::GameBehaviour {
public:
    engine::Ref<engine::ParticleSystem> ps;  // Its own particle system.

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};
