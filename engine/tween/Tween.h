#pragma once
// A tween animates one value over time through a setter. TweenCore holds a
// tween's settings and progress (owned by a TweenManager); Tween is the
// caller's handle to it: copyable, cheap, and safe to use after the tween has
// finished or its manager is gone (every call then does nothing).

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // each cycle runs from start to end again
    Yoyo,     // cycles alternate forwards and backwards
};

using TweenCallback = std::function<void()>;
using WaypointCallback = std::function<void(int)>;

// The rarely used part of a tween: its callbacks and its id. Each callback
// is shared so that replacing one from inside itself is safe.
struct TweenCallbacks {
    std::shared_ptr<TweenCallback> onStart;         // once, when the first cycle starts (after the delay)
    std::shared_ptr<TweenCallback> onUpdate;        // after every value change
    std::shared_ptr<TweenCallback> onStepComplete;  // each time one cycle completes
    std::shared_ptr<TweenCallback> onComplete;      // once, when the last cycle completes
    std::shared_ptr<TweenCallback> onKill;          // once, when the tween is removed for any reason
    std::shared_ptr<TweenCallback> onPlay;          // when it starts playing, and on every resume from a pause
    std::shared_ptr<TweenCallback> onPause;         // each time a playing tween is paused
    std::shared_ptr<TweenCallback> onRewind;        // each time the tween is rewound
    std::shared_ptr<WaypointCallback> onWaypointChange;  // a path tween reached waypoint i
    std::string id;                                 // Optional caller-chosen name; empty for none.
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // What a step reads comes first, so it fits the object's first cache
    // line; the rest follows.

    // --- state ----------------------------------------------------------
    double elapsed = 0.0;             // Time since the first cycle started, all cycles together.
    std::int64_t completedLoops = 0;  // Cycles completed so far.

    // Callbacks and id, made on the first one set: most tweens have none,
    // and a small core keeps the per-frame step over many tweens in cache.
    std::unique_ptr<TweenCallbacks> callbacks;
    TweenCallbacks& Callbacks() {
        if (!callbacks) callbacks = std::make_unique<TweenCallbacks>();
        return *callbacks;
    }

    // --- settings -------------------------------------------------------
    float duration = 0.0f;                    // Seconds per cycle; 0 jumps to the end at the first step.
    int loops = 1;                            // Number of cycles; negative repeats for ever.
    Ease ease = kDefaultEase;                 // Easing of each cycle's progress.
    float easeParam = kEaseDefaultParam;      // Back overshoot or Elastic amplitude.
    float easePeriod = 0.0f;                  // Elastic period (0: the ease's default).
    LoopType loopType = LoopType::Restart;    // How cycles after the first run.
    bool killed = false;                      // (state) Removed: never stepped again.
    bool paused = false;                      // (state) Kept but not advancing.
    bool started = false;                     // (state) The delay has passed and Begin ran.
    bool snapping = false;                    // Round animated values to whole numbers.
    bool nested = false;                      // Driven by a sequence, not by the manager's step.
    bool unscaledTime = false;                // Advance on unscaled instead of scaled time.
    bool fieldTween = false;                  // A tween of a float field (PropertyTween<float>, Field).
    float delay = 0.0f;                       // Seconds to wait before the first cycle starts.
    std::unique_ptr<AnimationCurve> easeCurve;  // Custom ease (ease is INTERNAL_Custom).
    const void* target = nullptr;             // Opaque owner id for kill/pause/play by target.

    // --- state, continued -------------------------------------------------
    std::uint64_t handle = 0;         // Id the handles refer to; unique per manager.
    double delayElapsed = 0.0;        // Time spent waiting so far.

    // Steps by dt seconds. Returns true when the last cycle completed in this
    // step (the caller then completes and removes the tween). Callbacks run
    // inside; if one of them kills the tween the step stops there.
    bool Advance(double dt) {
        return AdvanceWith(dt, [this](float e) { Apply(e); });
    }
    // The same, with the steady case's value handed to `apply` (a kind that
    // knows its own type writes it without the virtual call).
    template <class ApplyFn>
    bool AdvanceWith(double dt, ApplyFn&& apply) {
        // Most tweens on most frames: started, nothing to call back, and a
        // cycle running short of the tween's end. Any other case takes the
        // full step from the start.
        if (!started || callbacks || killed || paused || !(duration > 0.0f)) return AdvanceFull(dt);
        const double next = elapsed + dt;
        if (loops >= 0 && next >= static_cast<double>(duration) * static_cast<double>(loops > 1 ? loops : 1))
            return AdvanceFull(dt);
        elapsed = next;
        const auto done = static_cast<std::int64_t>(std::floor(next / duration));
        apply(EaseAt(done, (next - static_cast<double>(done) * duration) / duration));
        // The value's setter may have set callbacks: they run as in the full step.
        if (callbacks) return FinishStep(done, false);
        if (!killed && completedLoops < done) completedLoops = done;
        return false;
    }
    // Jumps to the end state (starting the tween first if needed). For a tween
    // that loops for ever the end state is the end of a forward cycle.
    void GoToEnd();
    float Progress() const;  // fraction of the whole tween done, 0..1 (0 for endless tweens)
    // Back to the start of the first cycle, keeping the paused state; a
    // started tween shows its start value again.
    void Restart();
    // Seconds from the first step to the end: delay plus every cycle (one
    // cycle for an endless tween).
    double TotalDuration() const;

    // New end value, for tweens of a number (x), a 2-vector (x, y) or a
    // 3-vector; with snapStart the start moves to the current value. The
    // tween restarts from its start. Other tweens throw std::invalid_argument.
    virtual void ChangeEnd(const Vec3& end, bool snapStart);
    // New start value (the tween no longer reads one when it starts); restarts.
    virtual void ChangeStart(const Vec3& start);

    // Pauses / resumes, running onPause / onPlay when the state changes.
    void SetPaused(bool pause);

    static void Fire(const std::shared_ptr<TweenCallback>& cb) {
        if (cb && *cb) {
            auto keep = cb;  // the callback may replace itself
            (*keep)();
        }
    }
    // Runs the callback of that kind, when set.
    void Fire(std::shared_ptr<TweenCallback> TweenCallbacks::*which) const {
        if (callbacks) Fire(callbacks.get()->*which);
    }

protected:
    // Called once when the first cycle starts: capture start values here.
    virtual void Begin() {}
    // Sets the animated value for eased progress e (0 = start, 1 = end; may
    // leave [0, 1] for overshooting eases).
    virtual void Apply(float easedProgress) = 0;

private:
    bool AdvanceFull(double dt);
    // After the value of a step: its callbacks and the count of cycles done.
    bool FinishStep(std::int64_t done, bool finished);
    void StartIfNeeded();
    // The eased progress at a point of a cycle.
    float EaseAt(std::int64_t cycle, double cycleFraction) const {
        float t = static_cast<float>(cycleFraction);
        if (loopType == LoopType::Yoyo && (cycle % 2) == 1) t = 1.0f - t;
        return (ease == Ease::INTERNAL_Custom && easeCurve) ? easeCurve->Evaluate(t)
                                                            : ApplyEase(ease, t, easeParam, easePeriod);
    }
    void ApplyAt(std::int64_t cycle, double cycleFraction) { Apply(EaseAt(cycle, cycleFraction)); }
};

class TweenManager;
struct TweenManagerState;

class Tween {
public:
    Tween() = default;

    // True until the tween completes or is killed.
    bool IsActive() const;
    // Active and not paused (a tween still in its delay counts as playing).
    bool IsPlaying() const;

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    Tween& SetEase(AnimationCurve curve);  // INTERNAL_Custom
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // negative: for ever; 0 counts as 1
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& SetTarget(const void* target);
    Tween& SetId(std::string id);

    Tween& OnStart(TweenCallback cb);
    Tween& OnUpdate(TweenCallback cb);
    Tween& OnStepComplete(TweenCallback cb);
    Tween& OnComplete(TweenCallback cb);
    Tween& OnKill(TweenCallback cb);
    Tween& OnPlay(TweenCallback cb);
    Tween& OnPause(TweenCallback cb);
    Tween& OnRewind(TweenCallback cb);
    Tween& OnWaypointChange(WaypointCallback cb);
    Tween& SetSnapping(bool snap);

    // See TweenCore::ChangeEnd / ChangeStart; newDuration > 0 replaces the duration.
    Tween& ChangeEndValue(const Vec3& end, bool snapStartValue = false);
    Tween& ChangeStartValue(const Vec3& start, float newDuration = -1.0f);

    void Pause();
    void Play();
    // Back to the start value and paused; runs onRewind.
    void Rewind();
    // Back to the start of the first cycle and playing (no onRewind).
    void Restart();
    // Removes the tween. With complete = true it is first set to its end
    // state and its completion callback runs.
    void Kill(bool complete = false);
    // Sets the end state, runs the completion callback and removes the tween.
    void Complete() { Kill(true); }

    float Duration() const;  // seconds per cycle (a speed-based path knows it once started)
    float Elapsed() const;   // seconds since the first cycle started
    std::int64_t CompletedLoops() const;
    const void* target() const;
    std::string id() const;
    std::uint64_t handle() const { return handle_; }
    bool IsEmpty() const { return handle_ == 0; }

    friend bool operator==(const Tween& a, const Tween& b) { return a.handle_ == b.handle_; }

protected:
    friend class TweenManager;
    Tween(std::weak_ptr<TweenManagerState> state, std::uint64_t handle)
        : state_(std::move(state)), handle_(handle) {}
    TweenCore* Core() const;

    std::weak_ptr<TweenManagerState> state_;  // The owning manager's state.
    std::uint64_t handle_ = 0;                // Which tween; 0 for an empty handle.
};

// A handle known to name a sequence (what TweenManager::Sequence made); the
// script side tells sequences from other tweens by it.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const Tween& tween) : Tween(tween) {}
};

}  // namespace engine
