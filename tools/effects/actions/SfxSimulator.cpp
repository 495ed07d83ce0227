/*
 * Drives the particle systems and animators of an effect object from the timeline, in one of two
 * modes picked by a settings toggle that is read again on each call. The constructor gathers the
 * objects and records the animators. In sampling mode Update does the work, and Trigger and End
 * return at once; in real-time mode Trigger starts the root systems, Update passes on pause
 * changes and End stops the roots.
 */
#include "tools/effects/actions/SfxSimulator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tools/effects/settings/Settings.h"

namespace Effector {

Helper::SfxSimulator::SfxSimulator(engine::Cutscene* cutscene_, engine::GameObject* sfxObject_, const std::string&)
    : sfxObject(sfxObject_), cutscene(cutscene_) {
    if (!sfxObject_) return;
    for (engine::ParticleSystem* ps : sfxObject_->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particleList.emplace_back(ps);
        engine::ParticleSystem* root = GetRoot(ps);
        if (std::find(particleRoots.begin(), particleRoots.end(), root) == particleRoots.end())
            particleRoots.emplace_back(root);
    }
    for (engine::Animator* animator : sfxObject_->GetComponentsInChildren<engine::Animator>(true)) {
        animatorList.emplace_back(animator);
        const float length = animator->GetCurrentAnimatorStateInfo(0).length;
        // Lengths that are no number, or absurd, record nothing more than the first frame.
        const double frames = std::isfinite(length) ? static_cast<double>(length) * 30.0 : 0.0;
        // The clip length in seconds becomes whole steps: 1.5 s gives 45, and 3600 s gives 108000,
        // cut to 18000. An infinite or NaN length was turned into 0 above, as the clamp would let
        // NaN through to the integer cast.
        const int n = static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(kMaxRecordedFrames)));
        animator->StartRecording(n + 1);
        for (int i = 0; i < n; ++i)
            animator->Update(kFrameStep);
        animator->StopRecording();
        animator->StartPlayback();
    }
}

engine::ParticleSystem* Helper::SfxSimulator::GetRoot(engine::ParticleSystem* ps) {
    engine::ParticleSystem* root = ps;
    // Stops at the first parent without a system: with A over a plain object over B, the root of B
    // is B itself.
    for (engine::Transform* up = ps ? ps->transform()->parent() : nullptr; up; up = up->parent()) {
        engine::ParticleSystem* above = up->gameObject()->GetComponent<engine::ParticleSystem>();
        if (!above) break;
        root = above;
    }
    return root;
}

bool Helper::SfxSimulator::IsUseSimulate() { return Settings::SimulateParticleSystem; }

void Helper::SfxSimulator::Trigger() {
    if (IsUseSimulate()) return;
    const float speed = cutscene ? cutscene->playbackSpeed : 1.0f;
    for (const engine::Ref<engine::ParticleSystem>& ps : particleList)
        if (ps) ps->simulationSpeed = speed;
    for (const engine::Ref<engine::ParticleSystem>& root : particleRoots)
        if (root) root->Play(true);
    // The roots play now, so the next Update with paused false does nothing and one with true
    // pauses them.
    pauseWhenLastUpdate = false;
}

void Helper::SfxSimulator::Update(float time, bool paused) {
    if (IsUseSimulate()) {
        for (const engine::Ref<engine::ParticleSystem>& root : particleRoots)
            if (root) root->Simulate(time, true, true);
        // A recording has its own start time, so the running time is added to it: start 2 and time
        // 0.5 sample at 2.5.
        for (const engine::Ref<engine::Animator>& animator : animatorList)
            if (animator) animator->SetPlaybackTime(animator->recorderStartTime() + time);
        return;
    }
    if (paused == pauseWhenLastUpdate) return;
    for (const engine::Ref<engine::ParticleSystem>& root : particleRoots) {
        if (!root) continue;
        if (paused)
            root->Pause(true);
        else
            root->Play(true);
    }
    pauseWhenLastUpdate = paused;
}

void Helper::SfxSimulator::End() {
    if (IsUseSimulate()) return;
    for (const engine::Ref<engine::ParticleSystem>& root : particleRoots)
        if (root) root->Stop(true);
}

void Helper::SfxSimulator::Dispose() {
    if (engine::GameObject* go = sfxObject.Get()) engine::Object::DestroyImmediate(go);
    sfxObject.Reset();
}

}  // namespace Effector
