/*
 * Stores tweens in creation order, advances them in Step, and ends, kills, pauses or plays them by
 * target. Each tween is reachable two ways: by index in `tweens` and by handle in `byHandle`.
 * Killing removes the map entry at once but only marks the tween in the vector. Operations that
 * may run callbacks hold a BusyScope, and marked tweens are erased when the outermost scope
 * closes, so callbacks can add or kill tweens while a loop is standing on one.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {
// Counts an operation that may run callbacks; killed tweens are freed only
// when the outermost one ends, so indices and pointers stay valid inside.
struct BusyScope {
    TweenManagerState& state;
    explicit BusyScope(TweenManagerState& s) : state(s) { ++state.busy; }
    ~BusyScope() {
        // A manager Kill made from a callback in Step takes busy from 1 to 2 and back to 1, so
        // nothing is freed until Step itself returns.
        if (--state.busy == 0) state.Compact();
    }
};
}  // namespace

TweenCore* TweenManagerState::Find(std::uint64_t handle) const {
    // A killed tween has lost its entry, so its handle gives null even while the object still
    // waits to be freed.
    const auto it = byHandle.find(handle);
    return it == byHandle.end() ? nullptr : it->second;
}

void TweenManagerState::Kill(TweenCore& core, bool complete) {
    if (core.killed) return;
    // Runs while the tween still counts as live, so the end value is written before its handle
    // stops resolving.
    if (complete) core.GoToEnd();
    // Inactive before any callback runs: a callback that kills or completes
    // the same tween again finds nothing to do.
    core.killed = true;
    // Goes with every setting of `killed`: Compact skips its scan while this is zero, and the
    // tween would stay in memory.
    ++killedPending;
    byHandle.erase(core.handle);
    // Step passes over nested tweens, so children left alive here would have nothing to advance
    // them.
    if (auto* seq = dynamic_cast<SequenceTween*>(&core)) seq->KillChildren();
    if (complete) core.Fire(&TweenCallbacks::onComplete);
    core.Fire(&TweenCallbacks::onKill);
}

void TweenManagerState::Compact() {
    // Most steps kill nothing: skip the scan over every tween then.
    if (busy > 0 || killedPending == 0) return;
    killedPending = 0;
    // The survivors keep their relative order, which TweensOf passes on to its callers.
    std::erase_if(tweens, [](const std::unique_ptr<TweenCore>& t) { return t->killed; });
}

TweenManager::TweenManager() : state_(std::make_shared<TweenManagerState>()) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Default() {
    static TweenManager manager;
    return manager;
}

Tween TweenManager::Add(std::unique_ptr<TweenCore> core, float duration) {
    // The comparison is false for negative numbers and NaN alike, so both become 0.
    core->duration = duration > 0.0f ? duration : 0.0f;
    core->handle = state_->nextHandle++;
    state_->byHandle[core->handle] = core.get();
    // Copied out because `core` is null once it has been moved into the vector.
    const std::uint64_t handle = core->handle;
    state_->tweens.push_back(std::move(core));
    return Tween(state_, handle);
}

Tween TweenManager::Path(std::function<void(Vec3)> setPosition, std::vector<Vec3> waypoints,
                         float durationOrSpeed, PathOptions options) {
    // Read before `options` is moved into the tween below.
    const bool speedBased = options.speedBased;
    auto core = std::make_unique<PathTween>(std::move(setPosition), std::move(waypoints), durationOrSpeed,
                                            std::move(options));
    core->ease = Ease::Linear;
    // A speed-based duration is only known once the path is built at the start.
    return Add(std::move(core), speedBased ? 0.0f : durationOrSpeed);
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
    TweenManagerState& st = *state_;
    if (st.stepping) {
        Log::Warning("TweenManager::Step called from inside a tween callback; ignored");
        return;
    }
    st.stepping = true;
    BusyScope busy(st);
    // Tweens added during the step sit beyond `count` and wait for the next one.
    const std::size_t count = st.tweens.size();
    // Time never runs backwards for a tween.
    const double scaled = std::max(0.0f, scaledDt), unscaled = std::max(0.0f, unscaledDt);
    // Goes by index because a callback that adds a tween can reallocate the vector. The reference
    // to the tween itself stays good, since the vector holds pointers to separately allocated
    // objects.
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& core = *st.tweens[i];
        // Nested tweens get their time from their sequence; advancing them here too would move
        // them twice.
        if (core.killed || core.paused || core.nested) continue;
        const double dt = core.unscaledTime ? unscaled : scaled;
        try {
            // PropertyTween<float> sets this flag for Field tweens, which is what makes the
            // static_cast valid. On any other kind of tween the cast would be undefined behaviour.
            const bool ended = core.fieldTween ? static_cast<PropertyTween<float>&>(core).AdvanceField(dt)
                                               : core.Advance(dt);
            // A callback inside the advance may have killed the tween already; repeating the steps
            // would count it twice and fire onKill again.
            if (ended && !core.killed) {
                // The same bookkeeping as TweenManagerState::Kill, without GoToEnd because the
                // tween has reached its end. A change to one belongs in the other.
                core.killed = true;
                ++st.killedPending;
                st.byHandle.erase(core.handle);
                if (auto* seq = dynamic_cast<SequenceTween*>(&core)) seq->KillChildren();
                core.Fire(&TweenCallbacks::onComplete);
                core.Fire(&TweenCallbacks::onKill);
            }
        } catch (const std::exception& e) {
            // A throwing setter or callback would throw again every frame: log
            // it once and drop the tween so the other tweens keep running.
            Log::Exception(std::string("Tween callback failed: ") + e.what());
            // Returns at once if the throw came from onComplete or onKill above, as the tween is
            // marked killed by then.
            st.Kill(core, false);
        }
    }
    st.stepping = false;
}

int TweenManager::Kill(const void* target, bool complete) {
    TweenManagerState& st = *state_;
    BusyScope busy(st);
    int n = 0;
    // Tweens that callbacks add while this runs are not affected.
    const std::size_t count = st.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& core = *st.tweens[i];
        // The killed test also covers tweens that an earlier callback removed: if the first of
        // three kills the second, the result is 2.
        if (core.killed || core.target != target) continue;
        st.Kill(core, complete);
        ++n;
    }
    return n;
}

int TweenManager::KillAll(bool complete) {
    TweenManagerState& st = *state_;
    BusyScope busy(st);
    int n = 0;
    const std::size_t count = st.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& core = *st.tweens[i];
        // Children that went down with their sequence are skipped and not counted; those standing
        // before it in the list are killed first and do count.
        if (core.killed) continue;
        st.Kill(core, complete);
        ++n;
    }
    return n;
}

int TweenManager::Pause(const void* target) {
    TweenManagerState& st = *state_;
    BusyScope busy(st);
    int n = 0;
    const std::size_t count = st.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& t = *st.tweens[i];
        // Tweens already paused are left alone and not counted: of three with one paused, the
        // result is 2.
        if (!t.killed && t.target == target && !t.paused) {
            t.SetPaused(true);
            ++n;
        }
    }
    return n;
}

int TweenManager::Play(const void* target) {
    TweenManagerState& st = *state_;
    BusyScope busy(st);
    int n = 0;
    const std::size_t count = st.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore& t = *st.tweens[i];
        if (!t.killed && t.target == target && t.paused) {
            t.SetPaused(false);
            ++n;
        }
    }
    return n;
}

Tween TweenManager::Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                          ShakeOptions options) {
    auto core = std::make_unique<ShakeTween>(std::move(getter), std::move(setter), options);
    core->ease = Ease::Linear;
    return Add(std::move(core), duration);
}

Tween TweenManager::Sequence() {
    // A raw pointer is enough because the state owns the sequence; a shared one would form a cycle
    // and neither would be freed.
    auto core = std::make_unique<SequenceTween>(state_.get());
    core->ease = Ease::Linear;
    return Add(std::move(core), 0.0f);
}

bool TweenManager::Append(const Tween& sequence, const Tween& tween) {
    auto* seq = dynamic_cast<SequenceTween*>(state_->Find(sequence.handle()));
    TweenCore* child = state_->Find(tween.handle());
    // A handle that is gone or is not a sequence leaves `seq` null and gives false. With children
    // ending at 2 seconds, the new one starts at 2.
    return seq && child && seq->Place(*child, seq->End());
}

bool TweenManager::Insert(const Tween& sequence, float at, const Tween& tween) {
    auto* seq = dynamic_cast<SequenceTween*>(state_->Find(sequence.handle()));
    TweenCore* child = state_->Find(tween.handle());
    // A negative time is raised to 0, so -0.5 places the tween at the very start.
    return seq && child && seq->Place(*child, std::max(0.0f, at));
}

bool TweenManager::IsTweening(const void* target, bool onlyPlaying) const {
    // Runs no callbacks, so it needs no BusyScope; killed tweens can still be in the list and must
    // be filtered out.
    return std::any_of(state_->tweens.begin(), state_->tweens.end(),
                       [&](const std::unique_ptr<TweenCore>& t) {
                           return !t->killed && t->target == target && (!onlyPlaying || !t->paused);
                       });
}

std::vector<Tween> TweenManager::TweensOf(const void* target) const {
    std::vector<Tween> out;
    // Returns a snapshot of handles that includes nested tweens, so callers may kill or add tweens
    // while walking it.
    for (const auto& t : state_->tweens)
        if (!t->killed && t->target == target) out.push_back(Tween(state_, t->handle));
    return out;
}

int TweenManager::ActiveCount() const {
    // Counts the map, since the vector may still hold killed tweens.
    return static_cast<int>(state_->byHandle.size());
}

}  // namespace engine
