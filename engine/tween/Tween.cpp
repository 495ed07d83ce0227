/*
 * Runs the life of a tween and the handle through which callers reach it. The core waits out the
 * delay, starts once, turns elapsed time into a cycle and a fraction, applies the eased value and
 * then fires callbacks. Callbacks can kill or pause the tween in the middle of a step, so the
 * flags are checked again after they run. The handle looks its core up through the manager's state
 * on every call and does nothing when the lookup fails.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <stdexcept>

#include "engine/tween/TweenManager.h"

namespace engine {

// --- TweenCore -------------------------------------------------------------

void TweenCore::StartIfNeeded() {
    if (started) return;
    // Set before Begin and the callbacks, so a nested call from one of them cannot start the tween
    // twice.
    started = true;
    Begin();
    Fire(&TweenCallbacks::onStart);
    if (!killed) Fire(&TweenCallbacks::onPlay);
}

void TweenCore::Restart() {
    elapsed = 0.0;
    completedLoops = 0;
    // Before the start there is no captured value to show. A started tween stays started, so
    // neither its delay nor Begin runs again.
    if (started) ApplyAt(0, 0.0);
}

// For example, a 0.5 s delay and three 2 s cycles give 6.5 s; the same tween looping for ever
// gives 2.5 s.
double TweenCore::TotalDuration() const {
    const double cycles = loops < 0 ? 1.0 : static_cast<double>(std::max(loops, 1));
    return static_cast<double>(delay) + static_cast<double>(duration) * cycles;
}

void TweenCore::ChangeEnd(const Vec3&, bool) {
    throw std::invalid_argument("ChangeEndValue: this tween has no end value to change");
}

void TweenCore::ChangeStart(const Vec3&) {
    throw std::invalid_argument("ChangeStartValue: this tween has no start value to change");
}

void TweenCore::SetPaused(bool pause) {
    if (killed || paused == pause) return;
    paused = pause;
    // A tween that has not started yet announces its first play when it does.
    if (pause)
        Fire(&TweenCallbacks::onPause);
    else if (started)
        Fire(&TweenCallbacks::onPlay);
}

// Handles every case the inline path in AdvanceWith declines. It returns true only when the tween
// has finished and the caller must remove it.
bool TweenCore::AdvanceFull(double dt) {
    if (killed || paused) return false;
    if (!started) {
        delayElapsed += dt;
        if (delayElapsed < delay) return false;
        // With a delay of 1 s, 0.9 s already waited and a step of 0.25 s, the first cycle receives
        // 0.15 s.
        dt = delayElapsed - delay;  // the part of this step after the delay
        StartIfNeeded();
        if (killed || paused) return false;
    }
    const bool endless = loops < 0;
    const std::int64_t cycles = endless ? 0 : std::max(loops, 1);
    // Tested after the start because Begin may set the duration, as a speed-based path does. The
    // negated comparison also catches NaN.
    if (!(duration > 0.0f)) {
        // Nothing to animate over: the end state at once (also for endless
        // loops, which would otherwise spin for ever).
        ApplyAt(endless ? 0 : cycles - 1, 1.0);
        Fire(&TweenCallbacks::onUpdate);
        if (killed) return false;
        completedLoops = endless ? 1 : cycles;
        Fire(&TweenCallbacks::onStepComplete);
        return !killed;
    }
    elapsed += dt;
    const double full = static_cast<double>(duration) * static_cast<double>(cycles);
    const bool finished = !endless && elapsed >= full;
    std::int64_t done;  // cycles completed after this step
    if (finished) {
        elapsed = full;
        done = cycles;
        // Uses the last cycle at fraction 1. Dividing here would give cycle 3 at fraction 0 for
        // three 2 s cycles at 6 s, which shows the start value.
        ApplyAt(cycles - 1, 1.0);
    } else {
        // With 2 s cycles and 5 s elapsed, 2 cycles are done and the third is at fraction 0.5.
        done = static_cast<std::int64_t>(std::floor(elapsed / duration));
        const double fraction = (elapsed - static_cast<double>(done) * duration) / duration;
        ApplyAt(done, fraction);
    }
    return FinishStep(done, finished);
}

bool TweenCore::FinishStep(std::int64_t done, bool finished) {
    Fire(&TweenCallbacks::onUpdate);
    if (killed) return false;
    // A long step can complete several cycles: going from 1 to 3 fires onStepComplete twice, and
    // each call sees the count already raised.
    while (completedLoops < done) {
        ++completedLoops;
        Fire(&TweenCallbacks::onStepComplete);
        if (killed) return false;
    }
    return finished;
}

// Skips any remaining delay but still runs Begin and the start callbacks. It fires neither
// onUpdate nor onStepComplete itself.
void TweenCore::GoToEnd() {
    if (!started) {
        delayElapsed = delay;
        StartIfNeeded();
    }
    // Computed for the last cycle, so a Yoyo tween with two loops ends on its start value.
    const std::int64_t cycles = loops < 0 ? 1 : std::max(loops, 1);
    elapsed = static_cast<double>(duration) * static_cast<double>(cycles);
    completedLoops = cycles;
    ApplyAt(cycles - 1, 1.0);
}

float TweenCore::Progress() const {
    if (loops < 0) return 0.0f;
    const double full = static_cast<double>(duration) * std::max(loops, 1);
    // Avoids dividing zero by zero: a tween without length is either not begun or done.
    if (!(full > 0.0)) return started ? 1.0f : 0.0f;
    return static_cast<float>(std::min(elapsed / full, 1.0));
}

// --- Tween handle ------------------------------------------------------------

TweenCore* Tween::Core() const {
    if (handle_ == 0) return nullptr;
    const auto state = state_.lock();
    return state ? state->Find(handle_) : nullptr;
}

bool Tween::IsActive() const {
    return Core() != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenCore* c = Core();
    return c && !c->paused;
}

Tween& Tween::SetEase(Ease ease) {
    return SetEase(ease, kEaseDefaultParam, 0.0f);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenCore* c = Core()) {
        c->ease = ease == Ease::Unset ? kDefaultEase : ease;
        c->easeParam = overshootOrAmplitude;
        c->easePeriod = period;
        // Passing INTERNAL_Custom keeps a curve set earlier; without one the ease runs as Linear.
        if (ease != Ease::INTERNAL_Custom) c->easeCurve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    if (TweenCore* c = Core()) {
        c->ease = Ease::INTERNAL_Custom;
        c->easeCurve = std::make_unique<AnimationCurve>(std::move(curve));
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative and NaN delays become 0. Once the tween has started, a new delay no longer holds it
    // back, though TotalDuration still counts it.
    if (TweenCore* c = Core()) c->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = Core()) {
        c->loops = loops == 0 ? 1 : loops;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenCore* c = Core()) c->unscaledTime = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (TweenCore* c = Core()) c->target = target;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (TweenCore* c = Core()) {
        // Clearing an id that was never set must not create the callback block, since its presence
        // alone takes the tween off the fast path in AdvanceWith.
        if (!id.empty() || c->callbacks) c->Callbacks().id = std::move(id);
    }
    return *this;
}

namespace {
// An empty function becomes a null pointer, which clears the callback.
std::shared_ptr<TweenCallback> Share(TweenCallback cb) {
    return cb ? std::make_shared<TweenCallback>(std::move(cb)) : nullptr;
}
}  // namespace

Tween& Tween::OnStart(TweenCallback cb) {
    // This creates the callback block even for an empty callback, so later steps go through
    // AdvanceFull.
    if (TweenCore* c = Core()) c->Callbacks().onStart = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onUpdate = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onStepComplete = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnComplete(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onComplete = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnKill(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onKill = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnPlay(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onPlay = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnPause(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onPause = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnRewind(TweenCallback cb) {
    if (TweenCore* c = Core()) c->Callbacks().onRewind = Share(std::move(cb));
    return *this;
}
Tween& Tween::OnWaypointChange(WaypointCallback cb) {
    if (TweenCore* c = Core())
        c->Callbacks().onWaypointChange = cb ? std::make_shared<WaypointCallback>(std::move(cb)) : nullptr;
    return *this;
}
Tween& Tween::SetSnapping(bool snap) {
    if (TweenCore* c = Core()) c->snapping = snap;
    return *this;
}

Tween& Tween::ChangeEndValue(const Vec3& end, bool snapStartValue) {
    if (TweenCore* c = Core()) c->ChangeEnd(end, snapStartValue);
    return *this;
}

Tween& Tween::ChangeStartValue(const Vec3& start, float newDuration) {
    if (TweenCore* c = Core()) {
        // The duration is replaced first because ChangeStart restarts the tween.
        if (newDuration > 0.0f) c->duration = newDuration;
        c->ChangeStart(start);
    }
    return *this;
}

void Tween::Pause() {
    if (TweenCore* c = Core()) c->SetPaused(true);
}

void Tween::Play() {
    if (TweenCore* c = Core()) c->SetPaused(false);
}

void Tween::Rewind() {
    if (TweenCore* c = Core()) {
        c->Restart();
        // Set directly instead of through SetPaused, so onPause stays silent and only onRewind
        // fires.
        c->paused = true;
        c->Fire(&TweenCallbacks::onRewind);
    }
}

void Tween::Restart() {
    if (TweenCore* c = Core()) {
        c->Restart();
        // Fires onPlay only if the tween was paused and had already started.
        c->SetPaused(false);
    }
}

void Tween::Kill(bool complete) {
    // Holding the state for the whole call keeps it alive even if a callback drops the manager.
    const auto state = state_.lock();
    if (!state) return;
    if (TweenCore* c = state->Find(handle_)) {
        // While busy is above zero, kills made from callbacks leave compaction to the outermost
        // call, so the core stays in place until its own kill is done.
        ++state->busy;
        state->Kill(*c, complete);
        if (--state->busy == 0) state->Compact();
    }
}

float Tween::Duration() const {
    const TweenCore* c = Core();
    return c ? c->duration : 0.0f;
}

float Tween::Elapsed() const {
    const TweenCore* c = Core();
    return c ? static_cast<float>(c->elapsed) : 0.0f;
}

std::int64_t Tween::CompletedLoops() const {
    const TweenCore* c = Core();
    return c ? c->completedLoops : 0;
}

const void* Tween::target() const {
    const TweenCore* c = Core();
    return c ? c->target : nullptr;
}

std::string Tween::id() const {
    const TweenCore* c = Core();
    return c && c->callbacks ? c->callbacks->id : std::string();
}

}  // namespace engine
