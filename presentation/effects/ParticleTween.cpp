/*
 * Advances a progress factor on the scaled or unscaled clock, eases it and hands the result to a
 * virtual OnUpdate that moves or turns an object. Start, Update, FixedUpdate and Play go through
 * Step, which changes mFactor by the signed rate in mAmountPerDelta and then calls Sample. The
 * sign of that rate is the direction, so recomputing the rate must keep it. Clearing mStarted
 * makes the next Step schedule the delay again.
 */
#include "presentation/effects/ParticleTween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"

using engine::Vec3;

ParticleTween* ParticleTween::current = nullptr;

namespace {
constexpr float kPi = 3.1415927f;
}

// Recomputes the rate only after duration has changed, so the field may be set directly. The old
// sign is kept: going from 1 to 2 seconds in reverse turns -1 into -0.5.
float ParticleTween::amountPerDelta() {
    if (duration == 0.0f) return 1000.0f;
    if (mDuration != duration) {
        mDuration = duration;
        mAmountPerDelta = std::copysign(std::fabs(1.0f / duration), mAmountPerDelta);
    }
    return mAmountPerDelta;
}

void ParticleTween::SetTweenFactor(float f) {
    mFactor = engine::Clamp01(f);
}

void ParticleTween::Update() {
    if (!useFixedUpdate) Step();
}

void ParticleTween::FixedUpdate() {
    if (useFixedUpdate) Step();
}

void ParticleTween::Reset() {
    if (!mStarted) {
        SetStartToCurrentValue();
        SetEndToCurrentValue();
    }
}

void ParticleTween::Step() {
    const bool unscaled = ignoreTimeScale && !useFixedUpdate;
    float dt = unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float now = unscaled ? engine::Time::unscaledTime() : engine::Time::time();
    // The first Step fixes the start time, and a dt of 0 keeps the frame before it from counting
    // as progress. mStartTime is on the clock chosen above, so later steps must read the same one.
    if (!mStarted) {
        mStarted = true;
        mStartTime = now + delay;
        dt = 0.0f;
    }
    if (now < mStartTime) return;
    mFactor += duration == 0.0f ? 1.0f : dt * amountPerDelta();
    // Loop keeps the fraction, so 1.25 becomes 0.25. PingPong reflects and turns round: 1.2
    // becomes 0.8, and -0.3 becomes 0.3.
    if (style == Style::Loop) {
        if (mFactor > 1.0f) mFactor -= std::floor(mFactor);
    } else if (style == Style::PingPong) {
        if (mFactor > 1.0f) {
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0.0f) {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }
    if (style != Style::Once || (duration != 0.0f && mFactor >= 0.0f && mFactor <= 1.0f)) {
        Sample(mFactor, false);
        return;
    }
    // Reached by a Once tween that has left 0..1 or has no duration. The clamp makes the last
    // sample land exactly on an end, and disabling comes before the message so that a receiver may
    // call Play again.
    mFactor = engine::Clamp01(mFactor);
    Sample(mFactor, true);
    SetEnabled(false);
    // A tween that finishes again inside its own finish message sends no second one. Another tween
    // may finish in there, and current is then put back.
    if (current == this) return;
    ParticleTween* before = current;
    current = this;
    if (engine::GameObject* receiver = eventReceiver.Get(); receiver && !callWhenFinished.empty())
        receiver->SendMessage(callWhenFinished, engine::MessageArg(this));
    current = before;
}

// Steps at once after setting the direction. A disabled tween also schedules its delay anew, but
// mFactor is kept, so it goes on from where it stopped.
void ParticleTween::Play(bool forward) {
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
    if (!enabled()) {
        SetEnabled(true);
        mStarted = false;
    }
    Step();
}

void ParticleTween::ResetToBeginning() {
    mStarted = false;
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void ParticleTween::Toggle() {
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    SetEnabled(true);
}

// Parabolas that join without a jump: both sides of 0.363636 give 1, the next piece dips to 0.75,
// and x = 1 ends at 1.
float ParticleTween::Bounce(float x) {
    if (x < 0.363636f) return 7.5625f * x * x;
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

void ParticleTween::Sample(float factor, bool isFinished) {
    float v = engine::Clamp01(factor);
    switch (method) {
    case Method::Linear:
        break;
    case Method::EaseIn:
        v = steeperCurves ? v * v : 1.0f - std::sin((1.0f - v) * kPi * 0.5f);
        break;
    case Method::EaseOut:
        v = steeperCurves ? 1.0f - (1.0f - v) * (1.0f - v) : std::sin(v * kPi * 0.5f);
        break;
    case Method::EaseInOut:
        // The steeper form squares the distance from the nearer end: 0.25 gives w = -0.5, then
        // 0.5, and a result of 0.125.
        if (steeperCurves) {
            float w = 2.0f * v - 1.0f;
            const float s = w < 0.0f ? -1.0f : 1.0f;
            w = 1.0f - std::fabs(w);
            v = (1.0f - w * w) * s * 0.5f + 0.5f;
        } else {
            v = v - std::sin(v * 2.0f * kPi) / (2.0f * kPi);
        }
        break;
    case Method::BounceIn:
        v = Bounce(v);
        break;
    case Method::BounceOut:
        v = 1.0f - Bounce(1.0f - v);
        break;
    }
    // The curve may return values outside 0..1, so OnUpdate can't rely on that range.
    if (animationCurve.length() > 0) v = animationCurve.Evaluate(v);
    OnUpdate(v, isFinished);
}

// ---- ParticlePositionTween ----

void ParticlePositionTween::Awake() {
    mTrans = transform();
    oriPosition = transform()->localPosition();
}

Vec3 ParticlePositionTween::value() const {
    engine::Transform* t = mTrans.Get();
    if (!t) return Vec3(0.0f);
    return worldSpace ? t->position() : t->localPosition();
}

void ParticlePositionTween::SetValue(const Vec3& v) {
    engine::Transform* t = mTrans.Get();
    if (!t) return;
    if (worldSpace)
        t->SetPosition(v);
    else
        t->SetLocalPosition(oriPosition + v);
}

void ParticlePositionTween::OnUpdate(float factor, bool) {
    SetValue(from * (1.0f - factor) + to * factor);
}

ParticlePositionTween* ParticlePositionTween::Begin(engine::GameObject* go, float duration, const Vec3& pos) {
    ParticlePositionTween* comp = ParticleTween::Begin<ParticlePositionTween>(go, duration, 0.0f);
    if (!comp) return nullptr;
    comp->from = comp->value();
    comp->to = pos;
    // With no time to run, the end value is applied here and the tween switched off; no finish
    // message is sent.
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

ParticlePositionTween* ParticlePositionTween::Begin(engine::GameObject* go, float duration, const Vec3& pos,
                                                    bool worldSpace) {
    ParticlePositionTween* comp = ParticleTween::Begin<ParticlePositionTween>(go, duration, 0.0f);
    if (!comp) return nullptr;
    // Must be set before value(), which reads the world or local position according to this flag.
    comp->worldSpace = worldSpace;
    comp->from = comp->value();
    comp->to = pos;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

void ParticlePositionTween::Move(engine::Transform* tran, float x, float y, float z) {
    if (tran) tran->SetLocalPosition(tran->localPosition() + Vec3(x, y, z));
}

// ---- ParticleRotationTween ----

engine::Quat ParticleRotationTween::value() const {
    engine::Transform* t = mTrans.Get();
    return t ? t->localRotation() : engine::Quat(1, 0, 0, 0);
}

void ParticleRotationTween::SetValue(const engine::Quat& q) {
    if (engine::Transform* t = mTrans.Get()) t->SetLocalRotation(q);
}

// A turn from 0 to 360 needs the per-component path, because as quaternions both ends are the same
// orientation.
void ParticleRotationTween::OnUpdate(float factor, bool) {
    const float f = engine::Clamp01(factor);
    if (quaternionLerp)
        SetValue(engine::Slerp(engine::Euler(from), engine::Euler(to), f));
    else
        SetValue(engine::Euler(engine::Lerp(from, to, f)));
}

ParticleRotationTween* ParticleRotationTween::Begin(engine::GameObject* go, float duration,
                                                    const engine::Quat& rot) {
    ParticleRotationTween* comp = ParticleTween::Begin<ParticleRotationTween>(go, duration, 0.0f);
    if (!comp) return nullptr;
    comp->from = engine::ToEuler(comp->value());
    comp->to = engine::ToEuler(rot);
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}
