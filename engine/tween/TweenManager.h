#pragma once
// Owns and advances tweens. The frame driver calls Step once a frame with the
// scaled and unscaled frame times; each tween advances on the clock it chose.
// Callbacks run inside Step and may create, kill, pause or play any tween,
// including the one running: tweens created during a step first advance at
// the next step; killed tweens are skipped at once and freed after the step.
// Main thread only.

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class RectTransform;
class Transform;

// How a tween blends two values of its type; overshooting eases pass
// progress outside [0, 1], so blends must not clamp.
template <class T>
T TweenBlend(const T& a, const T& b, float t) {
    return LerpUnclamped(a, b, t);
}
// A 3-vector as the value of a tween of T (ChangeEndValue and friends).
template <class T>
T TweenValueFromVec3(const Vec3& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(v.x, v.y);
    else if constexpr (std::is_same_v<T, Vec3>)
        return v;
    else
        throw std::invalid_argument("the tween's value is not a number or a vector");
}
template <class T>
T TweenSnap(const T& v) {
    if constexpr (std::is_same_v<T, float>)
        return std::round(v);
    else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>)
        return glm::round(v);
    else
        return v;
}

template <>
inline Quat TweenBlend<Quat>(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, t);
}

// A tween between a start and an end value of T: the start is given, or
// read when the tween starts (ReadsStart) unless it was set explicitly.
template <class T>
class RangeTween : public TweenCore {
public:
    const T& from() const { return from_; }
    const T& to() const { return to_; }

    void ChangeEnd(const Vec3& end, bool snapStart) override {
        to_ = TweenValueFromVec3<T>(end);
        if (snapStart && ReadsStart()) {
            from_ = ReadStart();
            fromFixed_ = true;
        }
        Restart();
    }
    void ChangeStart(const Vec3& start) override {
        from_ = TweenValueFromVec3<T>(start);
        fromFixed_ = true;
        Restart();
    }

protected:
    RangeTween(T from, T to) : from_(from), to_(to) {}
    virtual bool ReadsStart() const = 0;
    virtual T ReadStart() const = 0;
    void Begin() override {
        if (ReadsStart() && !fromFixed_) from_ = ReadStart();
    }

    T from_;                  // Start value.
    T to_;                    // End value.
    bool fromFixed_ = false;  // The start was set explicitly: do not read it at the start.
};

// A tween from a fixed or a captured start value to an end value.
template <class T>
class ValueTween : public RangeTween<T> {
public:
    ValueTween(std::function<void(T)> setter, std::function<T()> getter, T from, T to)
        : RangeTween<T>(from, to), setter_(std::move(setter)), getter_(std::move(getter)) {}

protected:
    bool ReadsStart() const override { return static_cast<bool>(getter_); }
    T ReadStart() const override { return getter_(); }
    void Apply(float e) override {
        if (!setter_) return;
        const T v = TweenBlend(this->from_, this->to_, e);
        setter_(this->snapping ? TweenSnap(v) : v);
    }

private:
    std::function<void(T)> setter_;  // Writes the animated value.
    std::function<T()> getter_;      // Reads the start value when the tween starts (optional).
};

// The common properties a tween can write straight to their place.
enum class TweenProperty : std::uint8_t {
    Field,             // A float the caller keeps alive while the tween runs.
    Position,          // A transform's world position.
    LocalScale,        // A transform's local scale.
    LocalScaleX,       // One axis of it; the other two stay as they are at each step.
    LocalScaleY,
    LocalScaleZ,
    Alpha,             // A graphic's colour alpha; the other channels stay as they are.
    AnchoredPosition,  // A rect transform's anchored position.
};

// A tween of one of the common properties: no setter or getter of its own,
// so it is a small record, and these records share slots in one pool, so a
// step over many of them walks memory in order. A target that is gone is no
// longer written; read at the start, it gives 0 (1 for a whole scale).
template <class T>
class PropertyTween final : public RangeTween<T> {
public:
    // From `from`, or (readsStart) from the property's value when the tween starts.
    PropertyTween(TweenProperty property, Object* target, float* field, T from, T to, bool readsStart)
        : RangeTween<T>(from, to), property_(property), readsStart_(readsStart), field_(field), target_(target) {
        if constexpr (std::is_same_v<T, float>) this->fieldTween = property == TweenProperty::Field;
    }

    static void* operator new(std::size_t size);
    static void operator delete(void* slot);

    // Advance for a tween of a field (fieldTween): the value is written here.
    bool AdvanceField(double dt) {
        return this->AdvanceWith(dt, [this](float e) { WriteField(e); });
    }

protected:
    bool ReadsStart() const override { return readsStart_; }
    T ReadStart() const override { return Read(); }
    void Apply(float e) override {
        if constexpr (std::is_same_v<T, float>) {
            if (this->fieldTween) return WriteField(e);
        }
        const T v = TweenBlend(this->from_, this->to_, e);
        Write(this->snapping ? TweenSnap(v) : v);
    }

private:
    void WriteField(float e) {
        if constexpr (std::is_same_v<T, float>) {
            const float v = TweenBlend(this->from_, this->to_, e);
            *field_ = this->snapping ? TweenSnap(v) : v;
        }
    }
    T Read() const;
    void Write(const T& v);

    TweenProperty property_;  // What is written.
    bool readsStart_;         // The start is read from the property when the tween starts.
    float* field_;            // The float of a Field tween.
    Ref<Object> target_;      // The transform or graphic of the other kinds.
};

template <>
float PropertyTween<float>::Read() const;
template <>
void PropertyTween<float>::Write(const float& v);
template <>
Vec2 PropertyTween<Vec2>::Read() const;
template <>
void PropertyTween<Vec2>::Write(const Vec2& v);
template <>
Vec3 PropertyTween<Vec3>::Read() const;
template <>
void PropertyTween<Vec3>::Write(const Vec3& v);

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
    int waypoint_ = -1;                      // Waypoint last reported to onWaypointChange.
};

// How a position shake moves.
struct ShakeOptions {
    Vec3 strength{1.0f};      // Largest offset per axis.
    int vibrato = 10;         // Direction changes per second.
    float randomness = 90.0f; // Degrees (0..180) by which each new direction may turn.
    bool snapping = false;    // Round positions to whole numbers.
    bool fadeOut = true;      // Offsets shrink towards the end.
};

// Shakes a position around where it was when the tween started and ends
// there. The offsets come from the engine's seedable random source when the
// tween starts, so a seeded run shakes the same way again.
class ShakeTween : public TweenCore {
public:
    ShakeTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, ShakeOptions options);
    const std::vector<Vec3>& offsets() const { return offsets_; }

protected:
    void Begin() override;
    void Apply(float e) override;

private:
    std::function<Vec3()> getter_;  // Reads the rest position.
    std::function<void(Vec3)> setter_;  // Writes the shaken position.
    ShakeOptions options_;          // Shape of the shake.
    Vec3 origin_{0.0f};             // Rest position, read at the start.
    std::vector<Vec3> offsets_;     // Offsets at evenly spaced times; the last is zero.
};

// A tween that plays others on one timeline. Its children leave the
// manager's own step (they are nested) and advance with the sequence;
// killing the sequence kills them.
class SequenceTween : public TweenCore {
public:
    struct Child {
        std::uint64_t handle;  // The child tween.
        double at;             // Seconds into the sequence where it starts.
        double fed = 0.0;      // Sequence time already handed to it.
    };
    explicit SequenceTween(TweenManagerState* state) : state_(state) {}
    // Places a live, unnested tween at `at` seconds (growing the sequence).
    bool Place(TweenCore& child, double at);
    double End() const { return end_; }
    const std::vector<Child>& children() const { return children_; }
    void KillChildren();

protected:
    void Apply(float e) override;

private:
    TweenManagerState* state_;     // The manager that owns the children.
    std::vector<Child> children_;  // In the order placed.
    double end_ = 0.0;             // Seconds at which the last child ends.
};

struct TweenManagerState {
    std::vector<std::unique_ptr<TweenCore>> tweens;          // In creation order; killed ones until freed.
    std::unordered_map<std::uint64_t, TweenCore*> byHandle;  // Live tweens only.
    std::uint64_t nextHandle = 1;                            // Next handle to give out.
    int busy = 0;                                            // Nesting of operations that run callbacks.
    bool stepping = false;                                   // Inside Step.
    int killedPending = 0;                                   // Killed tweens not yet freed.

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
    // Tween of a float the caller keeps alive while the tween runs; a null
    // field throws std::invalid_argument.
    Tween FromTo(float* field, float from, float to, float duration);
    // Tweens of a common property from its value when the tween starts to
    // `to` (see PropertyTween). A scale axis is 0..2; another throws
    // std::invalid_argument.
    Tween PositionTo(Transform* target, const Vec3& to, float duration);
    Tween ScaleTo(Transform* target, const Vec3& to, float duration);
    Tween ScaleAxisTo(Transform* target, int axis, float to, float duration);
    Tween AlphaTo(Graphic* target, float to, float duration);
    Tween AnchoredPositionTo(RectTransform* target, const Vec2& to, float duration);
    // A shake of the position that `getter` reads when the tween starts.
    Tween Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                ShakeOptions options = {});
    // An empty sequence; tweens join it with Append and Insert.
    Tween Sequence();
    // Adds `tween` at the end of `sequence`, or at `at` seconds into it. A
    // tween that is gone, nested elsewhere, or the sequence itself is refused
    // (false).
    bool Append(const Tween& sequence, const Tween& tween);
    bool Insert(const Tween& sequence, float at, const Tween& tween);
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
    // Live tweens of the target, in creation order.
    std::vector<Tween> TweensOf(const void* target) const;
    int ActiveCount() const;  // live tweens, paused included

    // Takes ownership of a tween built by the caller (custom TweenCore kinds).
    Tween Add(std::unique_ptr<TweenCore> core, float duration);

private:
    std::shared_ptr<TweenManagerState> state_;  // Shared with handles through weak pointers.
};

}  // namespace engine
