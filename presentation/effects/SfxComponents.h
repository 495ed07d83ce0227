#pragma once
// Small effect helpers: a delayed showing, a particle wrapper with a speed
// factor, and a wireframe look.

#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"

// An effect shown becomes visible only delayTime seconds later, every time
// it is shown: enabling hides the object and a delayed call shows it again.
class SfxDelay : public engine::GameBehaviour {
public:
    float delayTime = 1.0f;  // Seconds before the effect shows.
    bool ready = true;       // The next enable starts a delay.

    SfxDelay();
    void OnEnable() override;
    // The delayed half: shows the object again (that enable does nothing).
    void DelayFunc();
};

// Copies a particle template under itself and speeds its systems up by
// speedFactor; the copy goes with the wrapper.
class SfxWrapper : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> particleSource;              // Template.
    engine::Ref<engine::GameObject> particleInstance;            // Its copy.
    std::vector<engine::Ref<engine::ParticleSystem>> psArray;    // Active systems of the copy.
    float speedFactor = 1.0f;                                    // Multiplies their simulation speed.
    int particleSysCount = 0;                                    // Number of them.

    void Awake() override;
    void OnDestroy() override;
};

// Draws its object as a red wireframe ("Quenta/WireFrame").
class ShowLineOnly : public engine::GameBehaviour {
public:
    void Start() override;
};
