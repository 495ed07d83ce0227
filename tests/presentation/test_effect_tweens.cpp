// Effect tweens (styles, directions, delay, easing, finish message, Begin)
// and particle timing (fast-forward, emission while unseen).

#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/effects/ParticleTiming.h"
#include "presentation/effects/ParticleTween.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec3;
using Style = ParticleTween::Style;

// An object that is called like a function, with 1e-4 built in. The rotation checks pass a looser
// tolerance as a third argument.
constexpr testsupport::VecNear ExpectNear{1e-4f};

// Counts the finish messages it receives and which tween was current.
class Receiver : public engine::GameBehaviour {
public:
    // The tween finds this handler by the string in callWhenFinished, so the name here and the one
    // set in TweenScene must match exactly.
    Receiver() {
        RegisterMessage("OnDone", [](engine::Component& self, const engine::MessageArg& arg) {
            auto& r = static_cast<Receiver&>(self);
            ++r.count;
            // The cast needs the exact stored type. A message carrying a ParticlePositionTween*
            // would throw std::bad_any_cast, because std::any does not convert a derived pointer
            // to its base.
            r.sender = std::any_cast<ParticleTween*>(arg);
            // Has to be copied during the message: the static pointer is null again once the tween
            // has finished its step.
            r.current = ParticleTween::current;
        });
    }
    int count = 0;
    ParticleTween* sender = nullptr;
    ParticleTween* current = nullptr;
};

// One tween that moves "piece" to x = 10, so its x position is ten times the eased factor, and a
// receiver on a separate object. The pointers belong to the world and are valid only while the
// scene lives.
struct TweenScene {
    TweenScene() {
        go = world.CreateGameObject("piece");
        tween = go->AddComponent<ParticlePositionTween>();
        tween->to = Vec3(10, 0, 0);
        receiver = world.CreateGameObject("receiver")->AddComponent<Receiver>();
        tween->eventReceiver = receiver->gameObject();
        tween->callWhenFinished = "OnDone";
    }
    engine::World world;
    engine::GameObject* go = nullptr;
    ParticlePositionTween* tween = nullptr;
    Receiver* receiver = nullptr;
};

TEST(ParticleTween, StylesAtTheEnds) {
    struct Case {
        const char* name;
        Style style;
        float duration;
        float factorBefore;  // set after the first frame
        float step;          // seconds of the next frame
        float factorAfter;
        bool reversed;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"once inside", Style::Once, 1, 0.2f, 0.5f, 0.7f, false, true},
        {"once past the end", Style::Once, 1, 0.7f, 0.5f, 1.0f, false, false},
        {"pingpong over 1", Style::PingPong, 1, 0.7f, 0.5f, 0.8f, true, true},
        {"loop over 2", Style::Loop, 1, 0.3f, 2.0f, 0.3f, false, true},
        {"duration 0", Style::Once, 0, 0.0f, 0.1f, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        TweenScene s;
        s.tween->style = c.style;
        s.tween->duration = c.duration;
        // A frame of zero length gets the tween started without moving the factor. Duration 0 is
        // already finished after it, as there is no length to step through.
        s.world.Tick(0.0f);
        if (!s.tween->enabled()) {  // duration 0 finished in its first step
            EXPECT_EQ(c.factorAfter, s.tween->mFactor) << c.name;
            EXPECT_EQ(1, s.receiver->count) << c.name;
            continue;
        }
        s.tween->mFactor = c.factorBefore;
        s.world.Tick(c.step);
        EXPECT_NEAR(c.factorAfter, s.tween->mFactor, 1e-5f) << c.name;
        EXPECT_EQ(c.reversed, s.tween->direction() == ParticleTween::Direction::Reverse) << c.name;
        EXPECT_EQ(c.enabledAfter, s.tween->enabled()) << c.name;
        // Only a finished Once tween switches itself off, and only then is the message sent;
        // PingPong and Loop pass their ends silently.
        EXPECT_EQ(c.enabledAfter ? 0 : 1, s.receiver->count) << c.name;
    }
}

// The two seconds of ticks run well beyond the end. The count stays at 1 because the tween
// disables itself on reaching 0 and later frames no longer step it.
TEST(ParticleTween, AReverseOnceFinishesAtZeroAndSendsItsMessageOnce) {
    TweenScene s;
    s.world.Tick(0.0f);
    s.tween->mFactor = 0.5f;
    s.tween->PlayReverse();
    for (int i = 0; i < 20; ++i)
        s.world.Tick(0.1f);
    EXPECT_EQ(0.0f, s.tween->mFactor);
    EXPECT_FALSE(s.tween->enabled());
    EXPECT_EQ(1, s.receiver->count);
    EXPECT_EQ(s.tween, s.receiver->sender);
    EXPECT_EQ(s.tween, s.receiver->current);
    EXPECT_EQ(nullptr, ParticleTween::current);
    ExpectNear(s.go->transform()->localPosition(), Vec3(0));
}

TEST(ParticleTween, TheDelayAppliesAgainAfterReEnabling) {
    TweenScene s;
    s.tween->delay = 0.3f;
    // The long duration keeps the tween far from its end: each 0.1 s adds only 0.01 to the factor,
    // so what is measured is the waiting and not the finish.
    s.tween->duration = 10.0f;
    s.world.Tick(0.1f);
    s.world.Tick(0.1f);
    EXPECT_EQ(0.0f, s.tween->mFactor);
    for (int i = 0; i < 3; ++i)
        s.world.Tick(0.1f);
    const float moved = s.tween->mFactor;
    EXPECT_GT(moved, 0.0f);
    // Switching off and on with no frame between is enough to start the 0.3 s wait again. The
    // factor is not reset, so the motion resumes from where it stood.
    s.tween->SetEnabled(false);
    s.tween->SetEnabled(true);
    s.world.Tick(0.1f);
    s.world.Tick(0.1f);
    EXPECT_EQ(moved, s.tween->mFactor);  // progress kept, stepping waits again
    for (int i = 0; i < 3; ++i)
        s.world.Tick(0.1f);
    EXPECT_GT(s.tween->mFactor, moved);
}

TEST(ParticleTween, EasingsAndTheBounce) {
    EXPECT_NEAR(1.0f, ParticleTween::Bounce(0.363636f), 1e-5f);
    EXPECT_NEAR(1.0f, ParticleTween::Bounce(1.0f), 1e-5f);
    // The curve is made of pieces that meet at these points. Sampling just before and at each join
    // catches a piece whose constants no longer fit its neighbour, which would show as a jump in
    // the motion.
    for (float join : {0.363636f, 0.727272f, 0.90909f})
        EXPECT_NEAR(ParticleTween::Bounce(join - 1e-6f), ParticleTween::Bounce(join), 1e-3f) << join;
    struct Case {
        ParticleTween::Method method;
        bool steeper;
        float in, out;
    };
    // The plain rows are sine curves; the steeper ones are quadratics used in their place: 0.5 *
    // 0.5 = 0.25, 1 - 0.25 = 0.75 and 2 * 0.25 * 0.25 = 0.125. Squaring the sine result instead
    // would give about 0.086 for EaseIn.
    const Case cases[] = {
        {ParticleTween::Method::Linear, false, 0.25f, 0.25f},
        {ParticleTween::Method::EaseIn, false, 0.5f, 1.0f - std::sin(0.25f * 3.1415927f)},
        {ParticleTween::Method::EaseIn, true, 0.5f, 0.25f},
        {ParticleTween::Method::EaseOut, false, 0.5f, std::sin(0.25f * 3.1415927f)},
        {ParticleTween::Method::EaseOut, true, 0.5f, 0.75f},
        {ParticleTween::Method::EaseInOut, false, 0.25f, 0.25f - 1.0f / (2.0f * 3.1415927f)},
        {ParticleTween::Method::EaseInOut, true, 0.25f, 0.125f},
        {ParticleTween::Method::BounceOut, false, 0.5f, 1.0f - ParticleTween::Bounce(0.5f)},
    };
    for (const Case& c : cases) {
        TweenScene s;
        s.tween->method = c.method;
        s.tween->steeperCurves = c.steeper;
        // Sample applies the easing and writes the position directly, so no tick is needed and
        // duration plays no part.
        s.tween->Sample(c.in, false);
        EXPECT_NEAR(c.out * 10.0f, s.go->transform()->localPosition().x, 1e-4f) << static_cast<int>(c.method);
    }
}

TEST(ParticlePositionTween, LocalValuesAreOffsetsFromTheCreationPosition) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("piece");
    // Must come before the tween is added, as the tween takes its base position at creation.
    go->transform()->SetLocalPosition(Vec3(1, 0, 0));
    auto* tween = go->AddComponent<ParticlePositionTween>();
    tween->SetValue(Vec3(0, 2, 0));
    ExpectNear(go->transform()->localPosition(), Vec3(1, 2, 0));
    // Reading and writing are not mirror images in local mode: passing value() back to SetValue
    // would add the base again and give (2, 2, 0).
    ExpectNear(tween->value(), Vec3(1, 2, 0));  // the read value is the plain position
    tween->worldSpace = true;
    tween->SetValue(Vec3(5, 5, 5));
    ExpectNear(go->transform()->position(), Vec3(5, 5, 5));
    // Move is relative to the current position and ignores the tween's base: 5 + 1 = 6 on x.
    ParticlePositionTween::Move(go->transform(), 1, 0, 0);
    ExpectNear(go->transform()->localPosition(), Vec3(6, 5, 5));
}

// Begin looks for a tween of group 0 on the object. The one in group 2 is not taken over, so a
// second component is added, and the next Begin finds and reuses that one.
TEST(ParticleTween, BeginReusesGroupZeroAndJumpsForNoDuration) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("piece");
    auto* grouped = go->AddComponent<ParticlePositionTween>();
    grouped->tweenGroup = 2;
    auto* made = ParticlePositionTween::Begin(go, 2.0f, Vec3(4, 0, 0));
    ASSERT_NE(grouped, made);
    EXPECT_EQ(2u, go->GetComponents<ParticlePositionTween>().size());
    // The rate is one over the duration: 1 / 2 s = 0.5 of the factor per second.
    EXPECT_FLOAT_EQ(0.5f, made->mAmountPerDelta);
    // With no duration there is nothing to step, so the target is applied inside the call and the
    // tween is left disabled.
    EXPECT_EQ(made, ParticlePositionTween::Begin(go, 0.0f, Vec3(3, 0, 0)));
    EXPECT_FALSE(made->enabled());
    ExpectNear(go->transform()->localPosition(), Vec3(3, 0, 0));

    auto* turn = ParticleRotationTween::Begin(go, 1.0f, engine::Euler(0, 90, 0));
    ExpectNear(turn->to, Vec3(0, 90, 0));
    turn->Sample(0.5f, false);
    ExpectNear(go->transform()->localEulerAngles(), Vec3(0, 45, 0), 1e-3f);
    turn->quaternionLerp = true;
    // Held at 1, so the angle stops at 90 degrees and does not run on to 180.
    turn->Sample(2.0f, false);  // clamped
    ExpectNear(go->transform()->localEulerAngles(), Vec3(0, 90, 0), 1e-3f);

    // Has to exist before the call below, or the logged message would not be captured. A null
    // object yields a null tween and a log entry, not a crash.
    engine::LogCapture log;
    EXPECT_EQ(nullptr, ParticlePositionTween::Begin(nullptr, 1.0f, Vec3(0)));
    EXPECT_TRUE(log.Contains("Unable to add "));
}

TEST(ParticleSysTimeModifier, FastForwardsItsSystemsWhenEnabled) {
    engine::World world;
    engine::GameObject* fx = world.CreateGameObject("fx");
    auto* a = fx->AddComponent<engine::ParticleSystem>();
    engine::GameObject* child = world.CreateGameObject("sparks");
    child->transform()->SetParent(fx->transform(), false);
    auto* b = child->AddComponent<engine::ParticleSystem>();
    auto* modifier = fx->AddComponent<ParticleSysTimeModifier>();
    // The modifier gathers the systems when it is added, its own object's and the child's, which
    // is why the child is attached first.
    ASSERT_EQ(2u, modifier->mParticles.size());
    modifier->SetDuration(2.0f);
    modifier->SetDuration(-1.0f);
    // The time stands at 4 after both calls, so a negative duration does not leave a negative time
    // behind.
    EXPECT_FLOAT_EQ(4.0f, modifier->fastFowardTime);
    // The fast-forward happens on enabling, so it takes an off and on to apply the new time; no
    // frame is needed.
    modifier->SetEnabled(false);
    modifier->SetEnabled(true);
    for (auto* ps : {a, b}) {
        ASSERT_EQ(2u, ps->simulateCalls().size());  // once when added (0 s), once now
        EXPECT_FLOAT_EQ(4.0f, ps->simulateCalls().back().t);
        // The child's system is in the list itself, so simulating with children would advance it
        // twice.
        EXPECT_FALSE(ps->simulateCalls().back().withChildren);
        EXPECT_FALSE(ps->simulateCalls().back().restart);
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST(ParticleHideOnInvisible, EmitsOnlyWhileSeen) {
    engine::World world;
    engine::GameObject* fx = world.CreateGameObject("fx");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    auto* r = fx->AddComponent<engine::ParticleSystemRenderer>();
    // Hidden before the component is added, so the first tick has to pick up the existing state.
    // The later changes act at once, through the renderer's visibility and without a tick.
    r->SetVisible(false);
    fx->AddComponent<ParticleHideOnInvisible>();
    world.Tick(0.1f);
    EXPECT_FALSE(ps->emissionEnabled);
    r->SetVisible(true);
    EXPECT_TRUE(ps->emissionEnabled);
    r->SetVisible(false);
    EXPECT_FALSE(ps->emissionEnabled);

    // Without a renderer it switches itself off.
    engine::GameObject* bare = world.CreateGameObject("bare");
    bare->AddComponent<engine::ParticleSystem>();
    auto* hide = bare->AddComponent<ParticleHideOnInvisible>();
    world.Tick(0.1f);
    EXPECT_FALSE(hide->enabled());
}

}  // namespace
