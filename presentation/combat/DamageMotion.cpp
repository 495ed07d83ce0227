/*
 * Drives a damage number in two ways: Update integrates its position, while two coroutines hand
 * its size and opacity to tweens. Init stores the settings and Run starts the clock and both
 * coroutines. Update changes the stored velocity as it goes, so a repeated Run continues from the
 * last velocity unless Init is called first. Running out of time and being disabled both end in
 * Finish, which hands back the callback.
 */
#include "presentation/combat/DamageMotion.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenManager.h"

using engine::Vec3;

void DamageMotion::Awake() {
    m_transform = transform();
    m_Text = GetComponent<engine::Text>();
}

void DamageMotion::Init(const Vec3& startuiposition, const Vec3& vecVelocity, const Vec3& vecAcceleration,
                        float fShowTime, float fFadeTime, float fStartSize, float fLargeSize, float fEndSize,
                        float fStart2LargeTime, float fLarge2EndTime) {
    // The squared length is tested, so the limit corresponds to a length of 0.01.
    if (glm::dot(startuiposition, startuiposition) > 0.0001f)
        if (engine::Transform* t = m_transform.Get()) t->SetPosition(startuiposition);
    m_Velocity = vecVelocity;
    m_Acceleration = vecAcceleration;
    m_MotionTime = fShowTime + fFadeTime;
    m_FadeTime = fFadeTime;
    m_StartSize = fStartSize;
    m_LargeSize = fLargeSize;
    m_EndSize = fEndSize;
    m_Start2LargeTime = fStart2LargeTime;
    m_Large2EndTime = fLarge2EndTime;
}

// Stopping the coroutines does not reach tweens they have already created, so those are killed
// through their shared target.
void DamageMotion::StopMotion() {
    StopCoroutine(fade_);
    StopCoroutine(scale_);
    engine::TweenManager::Default().Kill(this);
}

void DamageMotion::Run(engine::lua::Action<> func) {
    if (!gameObject()->activeInHierarchy()) {
        m_Callback.Clear();
        m_bGoing = false;
        if (func) func();
        return;
    }
    StopMotion();
    m_Callback = std::move(func);
    m_bGoing = true;
    m_StartTime = engine::Time::time();
    fade_ = StartCoroutine(Fade(m_MotionTime, m_FadeTime));
    scale_ = StartCoroutine(Scale());
}

// With a show time of 0.8 and a fade time of 0.4, moveTime is 1.2: the wait lasts 0.8 and the fade
// ends at 1.2, together with the motion.
engine::Task DamageMotion::Fade(float moveTime, float fadeTime) {
    if (fadeTime <= ZERO) co_return;
    if (moveTime - fadeTime > ZERO) {
        engine::Seconds show{moveTime - fadeTime};
        co_await show;
    }
    engine::Ref<engine::Text> text = m_Text;
    if (!text) co_return;
    engine::TweenManager::Default()
        .To<float>([text] { return text ? text->color().a : 0.0f; },
                   [text](float a) {
                       // The tween outlives this coroutine, so the text is checked again on each
                       // write.
                       if (!text) return;
                       engine::Color c = text->color();
                       c.a = a;
                       text->SetColor(c);
                   },
                   0.0f, fadeTime)
        .SetTarget(this);
}

engine::Task DamageMotion::Scale() {
    engine::Ref<engine::Transform> t = m_transform;
    if (!t) co_return;
    auto tweenTo = [this, t](float size, float time) {
        engine::TweenManager::Default()
            .To<Vec3>([t] { return t ? t->localScale() : Vec3(0.0f); },
                      [t](Vec3 s) {
                          if (t) t->SetLocalScale(s);
                      },
                      Vec3(size), time)
            .SetTarget(this);
    };
    t->SetLocalScale(Vec3(m_StartSize));
    // An absent large size skips the pop, and an absent end size leaves the scale reached so far.
    if (m_LargeSize > ZERO) {
        if (m_Start2LargeTime > ZERO) {
            tweenTo(m_LargeSize, m_Start2LargeTime);
            engine::Seconds pop{m_Start2LargeTime};
            co_await pop;
        } else {
            t->SetLocalScale(Vec3(m_LargeSize));
        }
    }
    if (m_EndSize > ZERO && t) {
        if (m_Large2EndTime > ZERO)
            tweenTo(m_EndSize, m_Large2EndTime);
        else
            t->SetLocalScale(Vec3(m_EndSize));
    }
}

void DamageMotion::Finish() {
    m_bGoing = false;
    // The member is emptied before the call, so a callback that disables this object or runs it
    // again cannot trigger itself a second time.
    engine::lua::Action<> callback = std::move(m_Callback);
    m_Callback.Clear();
    if (callback) callback();
}

void DamageMotion::Update() {
    if (!m_bGoing) return;
    const float elapsed = engine::Time::fixedTime() - m_StartTime;
    if (elapsed <= m_MotionTime) {
        const float dt = engine::Time::deltaTime();
        if (engine::Transform* t = m_transform.Get()) t->SetLocalPosition(t->localPosition() + m_Velocity * dt);
        // The move uses the velocity from before this change: 100 with acceleration -200 and dt
        // 0.1 moves 10, then drops to 80.
        m_Velocity += m_Acceleration * dt;
    } else {
        Finish();
    }
}

void DamageMotion::OnDisable() {
    Finish();
}

void DamageMotion::OnDestroy() {
    engine::TweenManager::Default().Kill(this);
}
