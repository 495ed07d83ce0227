#pragma once
// Tweens configured on effect objects that move or turn their pieces: a
// progress factor from 0 to 1 over `duration` (after `delay`), eased, passed
// through a curve and handed to the subclass. Once, Loop or PingPong; a Once
// tween disables itself at an end and sends its finish message.

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

class ParticleTween : public engine::GameBehaviour {
public:
    enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

    // The tween whose finish message is being sent (only during that call).
    static ParticleTween* current;

    Method method = Method::Linear;                                        // Easing.
    Style style = Style::Once;                                             // Repetition.
    engine::AnimationCurve animationCurve = StraightCurve();                // After the easing; no keys: unused.
    bool ignoreTimeScale = true;                                           // Unscaled time (unless useFixedUpdate).
    float delay = 0.0f;                                                    // Seconds before the first step.
    float duration = 1.0f;                                                 // Seconds for one pass 0 to 1.
    bool steeperCurves = false;                                            // Sharper easings.
    int tweenGroup = 0;                                                    // Begin reuses only group 0.
    bool useFixedUpdate = false;                                           // Step in the fixed step (scaled time).
    engine::Ref<engine::GameObject> eventReceiver;                         // Receives the finish message.
    std::string callWhenFinished;                                          // Finish message name.
    bool mStarted = false;                                                 // The delay has been scheduled.
    float mStartTime = 0.0f;                                               // Clock time stepping begins.
    float mDuration = 0.0f;                                                // Duration mAmountPerDelta is for.
    float mAmountPerDelta = 1000.0f;                                       // Factor change per second; sign = direction.
    float mFactor = 0.0f;                                                  // Progress 0..1.

    // 1000 for a duration of 0; otherwise |1 / duration| with its sign.
    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    void SetTweenFactor(float f);
    Direction direction() { return amountPerDelta() < 0.0f ? Direction::Reverse : Direction::Forward; }

    void Start() override { Step(); }
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override { mStarted = false; }
    // The editor's reset of the component.
    void Reset();

    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    void Toggle();
    // Eases the factor and hands it to OnUpdate.
    void Sample(float factor, bool isFinished);

    // The first T on go (of group 0 when the first is in another group), or
    // a new one, set to run once from 0 over duration after delay.
    template <class T>
    static T* Begin(engine::GameObject* go, float duration, float delay);

    static engine::AnimationCurve StraightCurve() {
        return engine::AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    }
    static float Bounce(float x);

protected:
    ParticleTween() = default;
    ParticleTween(const ParticleTween&) = default;
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

private:
    void Step();
};

// Moves its object from `from` to `to` (not clamped, so easings may
// overshoot). In local mode the value written is an offset from the local
// position the object had when created, while the value read is the plain
// local position.
class ParticlePositionTween : public ParticleTween {
public:
    static constexpr const char* kTypeName = "ParticlePositionTween";
    engine::Vec3 from{0.0f};                 // Start value.
    engine::Vec3 to{0.0f};                   // End value.
    bool worldSpace = false;                 // World position instead of local.
    engine::Ref<engine::Transform> mTrans;   // Own object.
    engine::Vec3 oriPosition{0.0f};          // Local position when created.

    engine::Vec3 value() const;
    void SetValue(const engine::Vec3& v);
    void Awake() override;

    static ParticlePositionTween* Begin(engine::GameObject* go, float duration, const engine::Vec3& pos);
    static ParticlePositionTween* Begin(engine::GameObject* go, float duration, const engine::Vec3& pos,
                                        bool worldSpace);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }
    static void Move(engine::Transform* tran, float x, float y, float z);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Turns its object from `from` to `to` (Euler degrees): per Euler component,
// or along the sphere with quaternionLerp; the factor clamped either way.
class ParticleRotationTween : public ParticleTween {
public:
    static constexpr const char* kTypeName = "ParticleRotationTween";
    engine::Vec3 from{0.0f};                // Start Euler angles.
    engine::Vec3 to{0.0f};                  // End Euler angles.
    bool quaternionLerp = false;            // Spherical interpolation.
    engine::Ref<engine::Transform> mTrans;  // Own object.

    engine::Quat value() const;
    void SetValue(const engine::Quat& q);
    void Awake() override { mTrans = transform(); }

    static ParticleRotationTween* Begin(engine::GameObject* go, float duration, const engine::Quat& rot);
    void SetStartToCurrentValue() override { from = engine::ToEuler(value()); }
    void SetEndToCurrentValue() override { to = engine::ToEuler(value()); }
    void SetCurrentValueToStart() { SetValue(engine::Euler(from)); }
    void SetCurrentValueToEnd() { SetValue(engine::Euler(to)); }

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

template <class T>
T* ParticleTween::Begin(engine::GameObject* go, float duration, float delay) {
    T* comp = go ? go->GetComponent<T>() : nullptr;
    if (comp && comp->tweenGroup != 0) {
        comp = nullptr;
        for (T* c : go->GetComponents<T>())
            if (c->tweenGroup == 0) {
                comp = c;
                break;
            }
    }
    if (!comp) {
        comp = go ? go->AddComponent<T>() : nullptr;
        if (!comp) {
            engine::Log::Error(std::string("Unable to add ") + T::kTypeName);
            return nullptr;
        }
    }
    comp->mStarted = false;
    comp->mFactor = 0.0f;
    comp->delay = delay;
    comp->duration = duration;
    comp->mDuration = duration;
    comp->mAmountPerDelta = duration > 0.0f ? std::fabs(1.0f / duration) : 1000.0f;
    comp->style = Style::Once;
    comp->animationCurve = StraightCurve();
    comp->eventReceiver.Reset();
    comp->callWhenFinished.clear();
    comp->SetEnabled(true);
    return comp;
}
