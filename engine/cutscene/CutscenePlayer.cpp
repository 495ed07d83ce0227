/*
 * Passes playback requests to one Cutscene and relays that cutscene's start and stop to the
 * player's own callbacks. Control calls go through Target(), which hooks the cutscene before
 * acting on it, while the const queries use Current() and hook nothing. A trigger entry passes the
 * enabled and tag checks, then the once check, and ends in the player's Play().
 */
#include "engine/cutscene/CutscenePlayer.h"

#include <mutex>

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"

namespace engine {

// ---- CutscenePlayer

void CutscenePlayer::Start() {
    // Hooks even without playOnStart, so a start made directly on the cutscene still reaches the
    // callbacks.
    Target();
    if (playOnStart) Play();
}

Cutscene* CutscenePlayer::Target() {
    Cutscene* c = Current();
    if (!c) return nullptr;
    if (hooked_.Get() != c) {
        // The cutscene keeps its listeners for good, so they hold the player
        // weakly and answer only while the player is gone to no other hook
        // (a copy of the cutscene copies them too, hence the cutscene check).
        hooked_ = c;
        // Going from cutscene A to B and back to A leaves pairs 1 and 3 on A; only 3 equals hook_,
        // so each callback runs once.
        const int hook = ++hook_;
        Ref<CutscenePlayer> self(this);
        c->onStarted.push_back([self, hook](Cutscene& s) {
            CutscenePlayer* p = self.Get();
            if (!p || p->hook_ != hook || p->hooked_.Get() != &s || !p->onStarted) return;
            auto call = p->onStarted;  // the listener may replace itself
            call();
        });
        c->onStopped.push_back([self, hook](Cutscene& s) {
            CutscenePlayer* p = self.Get();
            if (!p || p->hook_ != hook || p->hooked_.Get() != &s || !p->onFinished) return;
            auto call = p->onFinished;
            call();
        });
    }
    return c;
}

void CutscenePlayer::Play() {
    if (Cutscene* c = Target()) c->Play();
}

void CutscenePlayer::Pause() {
    if (Cutscene* c = Target()) c->Pause();
}

void CutscenePlayer::Stop() {
    if (Cutscene* c = Target()) c->Stop();
}

void CutscenePlayer::Skip() {
    Cutscene* c = Target();
    if (!c || c->state() == Cutscene::State::Inactive) return;
    c->SkipCurrentSection();
}

void CutscenePlayer::SetTime(double seconds) {
    Cutscene* c = Target();
    if (!c) return;
    if (c->state() == Cutscene::State::Inactive) {
        // Play then Pause leaves a previously inactive cutscene paused at the requested time; one
        // already playing is not paused.
        c->Play();
        c->Pause();
    }
    c->Sample(seconds);
}

Cutscene* CutscenePlayer::Current() const {
    if (Cutscene* c = cutscene.Get()) return c;
    // A missing reference gives null instead of falling back to this object's Cutscene, so the
    // player never drives a different one by surprise.
    return cutscene.IsMissing() ? nullptr : GetComponent<Cutscene>();
}

double CutscenePlayer::time() const {
    const Cutscene* c = Current();
    return c ? c->playhead() : 0.0;
}

float CutscenePlayer::duration() const {
    const Cutscene* c = Current();
    return c ? c->duration : 0.0f;
}

bool CutscenePlayer::isPlaying() const {
    const Cutscene* c = Current();
    return c && c->state() == Cutscene::State::Playing;
}

bool CutscenePlayer::isPaused() const {
    const Cutscene* c = Current();
    return c && c->state() == Cutscene::State::Paused;
}

// ---- CutsceneTrigger

CutsceneTrigger::CutsceneTrigger() {
    RegisterMessage<CutsceneTrigger>("OnTriggerEnter", &CutsceneTrigger::OnTriggerEnter);
}

void CutsceneTrigger::Trigger() {
    if (triggerOnce && triggered) return;
    CutscenePlayer* p = player.Get();
    if (!p && !player.IsMissing()) p = GetComponent<CutscenePlayer>();
    if (!p) return;
    // Set only once a player is found, so a failed attempt does not use up a once-trigger, and
    // before Play() so a nested call returns early.
    triggered = true;
    p->Play();
}

void CutsceneTrigger::OnTriggerEnter(const MessageArg& arg) {
    if (!isActiveAndEnabled()) return;
    // Null when the argument holds no Collider*, which matters only if a tag is required.
    const auto* other = std::any_cast<Collider*>(&arg);
    if (!requiredTag.empty()) {
        if (!other || !*other || !(*other)->gameObject()->CompareTag(requiredTag)) return;
    }
    Trigger();
}

void RegisterCutsceneTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<Cutscene>("Cutscene");
        ComponentTypes::Register<CutscenePlayer>("CutscenePlayer");
        ComponentTypes::Register<CutsceneTrigger>("CutsceneTrigger");
    });
}

}  // namespace engine
