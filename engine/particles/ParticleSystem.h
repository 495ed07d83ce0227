#pragma once
// Particle systems. Headless, nothing is emitted or simulated: a system
// keeps the settings game code changes (start colour, simulation speed,
// emission on or off), whether it plays, and every Simulate call in order,
// so tests can read back how an effect was fast-forwarded. Its renderer is
// an ordinary renderer with the visible flag.

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct SimulateCall {
        float t;            // Seconds simulated ahead.
        bool withChildren;  // Child systems too.
        bool restart;       // From the beginning instead of from now.
    };

    Color startColor = Color::white();  // Colour particles are born with.
    float simulationSpeed = 1.0f;       // Playback speed factor.
    bool emissionEnabled = true;        // New particles are emitted.

    // Records the call; a system that was not playing is paused afterwards
    // (isPaused), as the engine leaves a simulated system.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    // With children, the systems on the objects below (inactive ones
    // included) get the same call, each recording it as its own.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    const std::vector<SimulateCall>& simulateCalls() const { return simulateCalls_; }
    int playCount() const { return playCount_; }

private:
    // The systems on the objects below this one's.
    std::vector<ParticleSystem*> Children() const;

    std::vector<SimulateCall> simulateCalls_;  // Every Simulate, in order.
    bool playing_ = false;                     // Play was called since the last Stop/Pause.
    bool paused_ = false;                      // Held at a simulated time.
    int playCount_ = 0;                        // Play calls so far.
};

// Draws a particle system's particles.
class ParticleSystemRenderer : public Renderer {};

// Registers "ParticleSystem" and "ParticleSystemRenderer". Safe to call more than once.
void RegisterParticleTypes();

}  // namespace engine
