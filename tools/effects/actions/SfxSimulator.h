#pragma once
// Keeps the particle systems and animators of an effect object in step with
// the effect's timeline. With the tool toggle SimulateParticleSystem on, it
// samples them at the running time (every root system simulated from the
// start, every animator played back from a recording made when the
// simulator was built); off, the systems play in real time at the
// cutscene's playback speed and only follow pause and play changes.

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "tools/effects/settings/Helper.h"

namespace engine {
class Animator;
class Cutscene;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace Effector {

class Helper::SfxSimulator {
public:
    // The step of an animator recording: 1/30 s as a float.
    static constexpr float kFrameStep = 0.033333335f;
    // A recording holds at most ten minutes of steps, whatever a clip claims.
    static constexpr int kMaxRecordedFrames = 30 * 600;

    engine::Ref<engine::GameObject> sfxObject;                  // The effect object.
    std::vector<engine::Ref<engine::ParticleSystem>> particleList;  // Every system below it.
    std::vector<engine::Ref<engine::ParticleSystem>> particleRoots;  // Their roots, in first-seen order.
    std::vector<engine::Ref<engine::Animator>> animatorList;     // Every animator below it.
    engine::Ref<engine::Cutscene> cutscene;                      // The effect's cutscene.
    float duration = 5.0f;
    bool pauseWhenLastUpdate = false;

    // Collects the systems and their roots and records every animator's
    // current state (layer 0) in 1/30 s steps, then switches it to
    // playback. The path is not read.
    SfxSimulator(engine::Cutscene* cutscene, engine::GameObject* sfxObject, const std::string& sfxPath);

    // The topmost system above ps through objects that all carry one.
    static engine::ParticleSystem* GetRoot(engine::ParticleSystem* ps);
    // The tool toggle SimulateParticleSystem.
    static bool IsUseSimulate();

    // Toggle off: every system at the cutscene's playback speed, the roots
    // playing with their children.
    void Trigger();
    // Toggle on: sample at `time`. Off: pause or play the roots when
    // `paused` changed since the last update.
    void Update(float time, bool paused);
    // Toggle off: the roots that still exist stop with their children.
    void End();
    float Duration() const { return duration; }
    // Destroys the effect object at once.
    void Dispose();
};

}  // namespace Effector
