/*
 * Implements two timeline actions. PlayAnim records its animation into the source object's
 * animator ahead of time, and UpdateTime then shows the recording at the time asked for; hasbaked
 * tells whether a recording stands, and must be false when bakeAnimator is called. PlayAnimFrozen
 * multiplies a cutscene's playback speed while its window is open, and a list shared by all
 * instances lets overlapping windows close in any order.
 */
#include "tools/effects/actions/AnimActions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/math/Math.h"
#include "tools/effects/codec/Attrs.h"

namespace Effector {

const char* AnimTypeName(AnimType type) { return type == AnimType::entryloop ? "entryloop" : "entry"; }

// The second spelling of each type is accepted on reading only: "animloop" is written back by
// Marshal as "entryloop".
std::optional<AnimType> ParseAnimType(std::string_view text) {
    if (text == "entry" || text == "animend") return AnimType::entry;
    if (text == "entryloop" || text == "animloop") return AnimType::entryloop;
    return std::nullopt;
}

// ---- PlayAnim

engine::Animator* PlayAnim::SourceAnimator() {
    engine::GameObject* source = GetContextSource();
    return source ? source->GetComponent<engine::Animator>() : nullptr;
}

// Decided by a clip named "entryloop" in the controller. If it is there, updateTrigger fires the
// trigger named after animtype instead of animname.
bool PlayAnim::isPlayerModel() {
    engine::Animator* animator = SourceAnimator();
    const engine::AnimatorControllerPtr& controller = animator ? animator->runtimeAnimatorController() : nullptr;
    return controller && controller->FindClip("entryloop");
}

void PlayAnim::stopAnimator(engine::GameObject* actor) {
    if (engine::Animator* animator = actor ? actor->GetComponent<engine::Animator>() : nullptr) animator->StopPlayback();
}

bool PlayAnim::updateTrigger() {
    engine::Animator* animator = SourceAnimator();
    if (!animator || animname.empty() || hasbaked) return false;
    if (!animator->isInitialized()) animator->Rebind();
    animator->SetCullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
    animator->SetTrigger(isPlayerModel() ? AnimTypeName(animtype) : animname);
    animator->StartRecording(0);
    animator->Update(0.0f);
    // A length that is no number records like 0.
    const double seconds = std::isfinite(orianimlength) ? static_cast<double>(orianimlength) : 0.0;
    // One update more than the whole thirtieths of a second in the length: 1.5 s gives 45 + 1 =
    // 46, 0 gives 1, and -1 gives none.
    const long long steps = static_cast<long long>(std::trunc(seconds * 30.0)) + 1;
    for (long long i = 0; i < steps; ++i)
        animator->Update(kFrameStep);
    animator->StopRecording();
    return true;
}

// updateTrigger reads animname, so the name is swapped to record "stand" first, then put back for
// the action's own recording. hasbaked is set only if that second one ran; with an empty clip name
// it stays false.
void PlayAnim::bakeAnimator(engine::GameObject* actor) {
    stopAnimator(actor);
    const std::string own = animname;
    animname = "stand";
    updateTrigger();
    animname = own;
    if (updateTrigger()) hasbaked = true;
}

void PlayAnim::Trigger(engine::GameObject* actor) {
    if (!hasbaked) bakeAnimator(actor);
}

void PlayAnim::UpdateTime(engine::GameObject* actor, float runningTime, float) {
    engine::Animator* animator = actor ? actor->GetComponent<engine::Animator>() : nullptr;
    if (!animator) return;
    animator->StartPlayback();
    // Wraps the time into the clip, so a longer run loops: start 0, length 2 and running time 5
    // show the pose at 1.
    animator->SetPlaybackTime(engine::Repeat(animator->recorderStartTime() + runningTime, orianimlength));
    animator->Update(0.0f);
}

// The next Trigger will bake again. Unlike ReverseTrigger, this does not stop the animator's
// playback.
void PlayAnim::End(engine::GameObject*) { hasbaked = false; }

void PlayAnim::Stop(engine::GameObject*) { hasbaked = false; }

void PlayAnim::ReverseTrigger(engine::GameObject* actor) {
    stopAnimator(actor);
    hasbaked = false;
}

void PlayAnim::ReverseEnd(engine::GameObject* actor) {
    if (!hasbaked) bakeAnimator(actor);
}

// With a Duration of 2, times from 0 to 2 inclusive bake if needed and show the pose, 2.1 ends the
// action and -0.1 stops playback as ReverseTrigger does. Outside the range nothing happens without
// a recording.
void PlayAnim::SetTime(engine::GameObject* actor, float time, float deltaTime) {
    if (!actor) return;
    if (time >= 0.0f && time <= Duration()) {
        if (!hasbaked) bakeAnimator(actor);
        UpdateTime(actor, time, deltaTime);
    } else if (time > Duration() && hasbaked) {
        End(actor);
    } else if (time < 0.0f && hasbaked) {
        stopAnimator(actor);
        hasbaked = false;
    }
}

void PlayAnim::Marshal(Attrs& attrs) {
    attrs.SetStr("clip", animname);
    attrs.SetStr("animtype", AnimTypeName(animtype));
}

void PlayAnim::Unmarshal(Attrs& attrs) {
    animname = attrs.GetStrDef("clip", "");
    const std::string type = attrs.GetStrDef("animtype", "entry");
    const std::optional<AnimType> parsed = ParseAnimType(type);
    if (!parsed) attrs.Fail("animtype", "is not an animation type: \"" + type + "\"");
    animtype = *parsed;
}

// ---- PlayAnimFrozen

namespace {

// The frozen windows open on one cutscene, with the speed it had before the first.
struct FrozenWindows {
    engine::Ref<engine::Cutscene> cutscene;
    float baseSpeed = 1.0f;
    std::vector<engine::Ref<PlayAnimFrozen>> open;
};

std::vector<FrozenWindows>& Windows() {
    static std::vector<FrozenWindows> windows;  // main thread only
    return windows;
}

// Entries of destroyed cutscenes are erased first, which can move the others: a pointer from an
// earlier call must not be used after this one.
FrozenWindows* WindowsOf(engine::Cutscene* cutscene) {
    auto& all = Windows();
    std::erase_if(all, [](const FrozenWindows& w) { return !w.cutscene; });
    for (FrozenWindows& w : all)
        if (w.cutscene.Get() == cutscene) return &w;
    return nullptr;
}

}  // namespace

void PlayAnimFrozen::Trigger(engine::GameObject*) {
    engine::Cutscene* cutscene = this->cutscene();
    if (!cutscene) return;
    oriSpeed = cutscene->playbackSpeed;
    FrozenWindows* w = WindowsOf(cutscene);
    if (!w) {
        Windows().push_back({engine::Ref<engine::Cutscene>(cutscene), cutscene->playbackSpeed, {}});
        w = &Windows().back();
    }
    // A second Trigger without a Close must not multiply the speed twice.
    if (std::find(w->open.begin(), w->open.end(), engine::Ref<PlayAnimFrozen>(this)) != w->open.end()) return;
    w->open.emplace_back(this);
    cutscene->playbackSpeed *= speed;
}

void PlayAnimFrozen::Close() {
    engine::Cutscene* cutscene = this->cutscene();
    FrozenWindows* w = cutscene ? WindowsOf(cutscene) : nullptr;
    if (!w) return;
    auto self = std::find(w->open.begin(), w->open.end(), engine::Ref<PlayAnimFrozen>(this));
    if (self == w->open.end()) return;  // not open: nothing to give back
    w->open.erase(self);
    std::erase_if(w->open, [](const engine::Ref<PlayAnimFrozen>& r) { return !r; });
    // Rebuilt from the base rather than divided, so the closing order does not matter and a speed
    // of 0 can be undone: base 1 with 0.1 and 0.5 open runs at 0.05, and closing the 0.1 window
    // gives 0.5.
    float speedNow = w->baseSpeed;
    for (const engine::Ref<PlayAnimFrozen>& r : w->open)
        speedNow *= r->speed;
    cutscene->playbackSpeed = speedNow;
    // With the entry gone, the next Trigger takes the cutscene's speed at that moment as the new
    // base.
    if (w->open.empty()) Windows().erase(Windows().begin() + (w - Windows().data()));
}

// Close does nothing for a window that is not open, so these calls may follow one another in any
// order.
void PlayAnimFrozen::End(engine::GameObject*) { Close(); }
void PlayAnimFrozen::Stop(engine::GameObject*) { Close(); }
void PlayAnimFrozen::ReverseTrigger(engine::GameObject*) { Close(); }
void PlayAnimFrozen::ReverseEnd(engine::GameObject*) { Close(); }
void PlayAnimFrozen::OnDestroy() { Close(); }

void PlayAnimFrozen::Marshal(Attrs& attrs) { attrs.SetFloat("speed", speed); }

void PlayAnimFrozen::Unmarshal(Attrs& attrs) { speed = attrs.GetFloatDef("speed", 0.1f); }

}  // namespace Effector
