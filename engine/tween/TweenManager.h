#pragma once
// Owns and advances tweens. The frame driver calls Step once a frame with the
// scaled and unscaled frame times; each tween advances on the clock it chose.
// Callbacks run inside Step and may create, kill, pause or play any tween,
// including the one running: tweens created during a step first advance at
// the next step; killed tweens are skipped at once and freed after the step.
// Main thread only.

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Tween.h"

namespace engine {

// How a tween blends two values of its type; overshooting eases pass
// progress outside [0, 1], so blends must not clamp.
template <class T>
T TweenBlend(const T& a, const T& b, float t) {
    return LerpUnclamped(a, b, t);
}
template <>
inline Quat TweenBlend<Quat>(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, t);
}

// A tween from a fixed or a captured start value to an end value.
template <class T>
class ValueTween : public TweenCore {
public:
    ValueTween(std::function<void(T)> setter, std::function<T()> getter, T from, T to)
        : setter_(std::move(setter)), getter_(std::move(getter)), from_(from), to_(to) {}

    const T& from() const { return from_; }
    const T& to() const { return to_; }

protected:
    void Begin() override {
        if (getter_) from_ = getter_();
    }
    void Apply(float e) override {
        if (setter_) setter_(TweenBlend(from_, to_, e));
    }

private:
    std::function<void(T)> setter_;  // Writes the animated value.
    std::function<T()> getter_;      // Reads the start value when the tween starts (optional).
    T from_;                         // Start value.
    T to_;                           // End value.
};

// Options of a tween along a Catmull-Rom path.
struct PathOptions {
    bool speedBased = false;  // The duration argument is a speed in units per second.
    bool closed = false;      // Return to the first point at the end.
    int resolution = 10;      // Samples per segment for length and constant speed.
    // Orientation: when set, the rotation looks along the path towards the
    // point `lookAhead` (a fraction of the path) further on.
    std::function<void(Quat)> setRotation;  // Receives the look rotation (optional).
    float lookAhead = 0.01f;                // Fraction of the path to look ahead.
    bool lockX = false;                     // Keep the pitch (Euler x) of getRotation / 0.
    bool lockY = false;                     // Keep the yaw (Euler y).
    bool lockZ = false;                     // Keep the roll (Euler z).
    std::function<Quat()> getRotation;      // Current rotation, for the locked axes (optional).
    // When set, the current position at the start is prepended to the path.
    std::function<Vec3()> getPosition;
};

class PathTween : public TweenCore {
public:
    PathTween(std::function<void(Vec3)> setPosition, std::vector<Vec3> waypoints, float durationOrSpeed,
              PathOptions options);
    const CatmullRomPath* path() const { return path_.get(); }

protected:
    void Begin() override;
    void Apply(float e) override;

private:
    std::function<void(Vec3)> setPosition_;  // Writes the position.
    std::vector<Vec3> waypoints_;            // Points given (before the start point is prepended).
    float durationOrSpeed_;                  // Seconds, or units per second when speed-based.
    PathOptions options_;                    // Shape and orientation settings.
    std::unique_ptr<CatmullRomPath> path_;   // Built when the tween starts.
};

struct TweenManagerState {
    std::vector<std::unique_ptr<TweenCore>> tweens;          // In creation order; killed ones until freed.
    std::unordered_map<std::uint64_t, TweenCore*> byHandle;  // Live tweens only.
    std::uint64_t nextHandle = 1;                            // Next handle to give out.
    int busy = 0;                                            // Nesting of operations that run callbacks.
    bool stepping = false;                                   // Inside Step.

    TweenCore* Find(std::uint64_t handle) const;
    // Removes a live tween: optionally completes it first, then runs onKill.
    void Kill(TweenCore& core, bool complete);
    void Compact();  // frees killed tweens (only when not busy)
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The process-wide manager the frame driver steps.
    static TweenManager& Default();

    // Tween from `from` to `to` over `duration` seconds, written through `setter`.
    template <class T>
    Tween FromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T to, float duration) {
        return Add(std::make_unique<ValueTween<T>>(std::move(setter), nullptr, from, to), duration);
    }
    // Tween from the value `getter` reads when the tween starts (after its
    // delay) to `to`.
    template <class T>
    Tween To(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
        T from = to;
        return Add(std::make_unique<ValueTween<T>>(std::move(setter), std::move(getter), from, to), duration);
    }
    // Tween along a Catmull-Rom path through `waypoints`; default ease Linear.
    Tween Path(std::function<void(Vec3)> setPosition, std::vector<Vec3> waypoints, float durationOrSpeed,
               PathOptions options = {});

    // Advances every playing tween: scaledDt for tweens on scaled time,
    // unscaledDt for the others. A call from inside a tween callback is
    // refused with a warning (it would step tweens twice in one frame).
    void Step(float scaledDt, float unscaledDt);

    // By target: return how many tweens were affected.
    int Kill(const void* target, bool complete = false);
    int Pause(const void* target);
    int Play(const void* target);
    // True when the target has an active tween (with onlyPlaying, one that is
    // not paused).
    bool IsTweening(const void* target, bool onlyPlaying = false) const;
    int KillAll(bool complete = false);
    int ActiveCount() const;  // live tweens, paused included

    // Takes ownership of a tween built by the caller (custom TweenCore kinds).
    Tween Add(std::unique_ptr<TweenCore> core, float duration);

private:
    std::shared_ptr<TweenManagerState> state_;  // Shared with handles through weak pointers.
};

}  // namespace engine
