// Combat feedback: the damage number's drift, fade, scale stages and its
// callback; the hit flash, the dissolve, the sinking corpse, the afterimage
// trail, the track particles and the pin.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/log/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/graphics/Text.h"
#include "presentation/combat/DamageMotion.h"
#include "presentation/combat/EffectTrails.h"
#include "presentation/combat/HitEffects.h"
#include "presentation/material/MaterialAnimators.h"
#include "tests/support/VecNear.h"

namespace {

using engine::Vec3;

// Callable comparer with a default tolerance of 1e-4; a call can pass its own tolerance and a
// label, as the scale test does with 1e-3.
constexpr testsupport::VecNear ExpectNear{1e-4f};
// Twenty frames a second, so a show time of 0.5 s takes ten frames and the tests can place their
// checks between two phases.
constexpr float kDt = 0.05f;

// One damage number in a world of its own. The first tick runs in the constructor, so a test
// begins with components that have already been through a frame. The tween manager is shared by
// the whole process, so it is emptied on both sides: leftovers of one test would otherwise keep
// scaling or fading in the next.
struct Number {
    Number() {
        engine::TweenManager::Default().KillAll();
        engine::GameObject* go = world.CreateGameObject("damage");
        text = go->AddComponent<engine::Text>();
        motion = go->AddComponent<DamageMotion>();
        world.Tick(kDt);
    }
    // The destructor body runs before the members are destroyed, so the tweens are killed while
    // the world and its text still exist.
    ~Number() { engine::TweenManager::Default().KillAll(); }
    // The callback holds a reference to the counter, so the int has to stay alive for as long as
    // the callback can still fire.
    engine::lua::Action<> Counter(int& calls) {
        return engine::lua::Action<>(engine::lua::Action<>::MakeTarget([&calls] { ++calls; }));
    }
    // Runs frames until the game time reaches t.
    void Until(float t) {
        // Time is summed from float steps and may land a hair below t. The 1e-4 slack keeps that
        // from costing one more frame, which would push a check into the next phase.
        while (engine::Time::time() < t - 1e-4f)
            world.Tick(kDt);
    }
    engine::World world;
    engine::Text* text = nullptr;
    DamageMotion* motion = nullptr;
};

// Init only prepares the number: it places it and works out the total time, while m_bGoing stays
// false until Run.
TEST(DamageMotion, InitMovesOnlyForAStartPositionAboveTheThreshold) {
    Number n;
    engine::Transform* t = n.motion->transform();
    // A place far from both start positions, so staying put and moving to almost zero cannot be
    // confused.
    t->SetPosition(Vec3(7, 7, 7));
    n.motion->Init(Vec3(0.005f, 0, 0), Vec3(0), Vec3(0), 0.5f, 0.3f, 1, 0, 0, 0, 0);
    ExpectNear(t->position(), Vec3(7, 7, 7));
    // Show time plus fade time: 0.5 + 0.3. It is set even though the start position was too small
    // to be used.
    EXPECT_FLOAT_EQ(0.8f, n.motion->m_MotionTime);
    n.motion->Init(Vec3(0.02f, 0, 0), Vec3(0), Vec3(0), 0.5f, 0.3f, 1, 0, 0, 0, 0);
    ExpectNear(t->position(), Vec3(0.02f, 0, 0));
    EXPECT_FALSE(n.motion->m_bGoing);
}

// Follows one number through its whole life: full alpha up to 0.5 s, fading for 0.3 s, then the
// callback. The checks sit a little before and after each border instead of on it.
TEST(DamageMotion, DriftsFadesFromTheShowTimeAndCallsBackOnceAtTheEnd) {
    Number n;
    int calls = 0;
    n.motion->Init(Vec3(0), Vec3(1, 0, 0), Vec3(0, 2, 0), 0.5f, 0.3f, 1, 0, 0, 0, 0);
    const float start = engine::Time::time();
    n.motion->Run(n.Counter(calls));
    n.world.Tick(kDt);
    // Position first, with the speed of the previous frame.
    ExpectNear(n.motion->transform()->localPosition(), Vec3(0.05f, 0, 0));
    // The acceleration of 2 adds 2 * 0.05 = 0.1 to the y speed after the move, which is why the
    // position above still has y = 0.
    ExpectNear(n.motion->m_Velocity, Vec3(1, 0.1f, 0));
    n.Until(start + 0.45f);
    EXPECT_FLOAT_EQ(1.0f, n.text->color().a);
    // 0.2 s into a fade of 0.3 s, so the alpha must lie strictly between its two ends.
    n.Until(start + 0.7f);
    EXPECT_LT(n.text->color().a, 1.0f);
    EXPECT_GT(n.text->color().a, 0.0f);
    n.Until(start + 0.8f);
    EXPECT_EQ(0, calls);
    n.Until(start + 0.9f);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(n.motion->m_bGoing);
    EXPECT_NEAR(0.0f, n.text->color().a, 1e-4f);
    n.Until(start + 1.5f);
    // Disabling a running number also fires the callback, so this makes sure that a finished one
    // has already let go of it.
    n.motion->SetEnabled(false);
    EXPECT_EQ(1, calls);
}

// Whoever waits for the callback must get it even if the number cannot finish. There are two such
// ways out: being disabled while running, and being started on an inactive object.
TEST(DamageMotion, CallsBackOnceWhenDisabledEarlyAndAtOnceWhenInactive) {
    Number n;
    int calls = 0;
    n.motion->Init(Vec3(0), Vec3(1, 0, 0), Vec3(0), 0.5f, 0.3f, 1, 0, 0, 0, 0);
    n.motion->Run(n.Counter(calls));
    n.world.Tick(kDt);
    n.motion->SetEnabled(false);
    EXPECT_EQ(1, calls);
    // Enabling again must not revive the run that was cut short, or the callback would come twice.
    n.motion->SetEnabled(true);
    n.world.Tick(kDt);
    EXPECT_EQ(1, calls);

    int later = 0;
    // An inactive object gets no frames to count down in, so Run reports back before it returns
    // and never sets the number going.
    n.motion->gameObject()->SetActive(false);
    const Vec3 before = n.motion->transform()->localPosition();
    n.motion->Run(n.Counter(later));
    EXPECT_EQ(1, later);
    EXPECT_FALSE(n.motion->m_bGoing);
    n.motion->Run(engine::lua::Action<>());  // no callback: nothing to call
    n.world.Tick(kDt);
    ExpectNear(n.motion->transform()->localPosition(), before);
}

// A size of 0 means that the stage is absent, and a time of 0 means that its size is set without a
// tween. The rows combine the two and look only at the final scale.
TEST(DamageMotion, ScaleStagesSkipAbsentSizesAndTimes) {
    struct Case {
        float start, large, end, s2l, l2e;
        Vec3 want;  // scale once everything has run
    };
    const Case cases[] = {
        {1, 2, 0.5f, 0.1f, 0.1f, Vec3(0.5f)},  // both stages tweened
        {1, 0, 0.5f, 0.1f, 0.1f, Vec3(0.5f)},  // no pop: straight to the end stage
        {1, 2, 0, 0.1f, 0.1f, Vec3(2)},        // no end size: stays at the pop
        {1, 2, 0.5f, 0, 0, Vec3(0.5f)},        // no times: both set at once
        {3, 0, 0, 0.1f, 0.1f, Vec3(3)},        // neither stage
    };
    for (const Case& c : cases) {
        Number n;
        n.motion->Init(Vec3(0), Vec3(0), Vec3(0), 1.0f, 0.0f, c.start, c.large, c.end, c.s2l, c.l2e);
        n.motion->Run({});
        // Ten frames make 0.5 s: more than both stages together (0.1 + 0.1) and still inside the
        // show time of 1 s.
        for (int i = 0; i < 10; ++i)
            n.world.Tick(kDt);
        ExpectNear(n.motion->transform()->localScale(), c.want, 1e-3f, "final");
        EXPECT_FLOAT_EQ(1.0f, n.text->color().a);  // no fade time: no fade
    }
}

// A number can be used again while it is still running. The dropped callback is not called at all,
// unlike the one of a number that is disabled.
TEST(DamageMotion, ASecondRunDropsTheFirstScheduleAndItsCallback) {
    Number n;
    int first = 0, second = 0;
    n.motion->Init(Vec3(0), Vec3(0), Vec3(0), 0.2f, 0.2f, 1, 2, 0, 0.4f, 0);
    const float start = engine::Time::time();
    n.motion->Run(n.Counter(first));
    n.Until(start + 0.1f);
    // Comes 0.1 s into the first run, so its scale tween of 0.4 s is still on the way to 2 and has
    // to be stopped, not just outlived.
    n.motion->Init(Vec3(0), Vec3(0), Vec3(0), 1.0f, 0.2f, 1, 0, 0, 0, 0);
    n.motion->Run(n.Counter(second));
    // The first number would have faded from 0.2 s and popped to 2.
    n.Until(start + 0.45f);
    EXPECT_FLOAT_EQ(1.0f, n.text->color().a);
    ExpectNear(n.motion->transform()->localScale(), Vec3(1));
    // The second run started at 0.1 s and lasts 1.0 + 0.2 s, so it is over by 1.3 s.
    n.Until(start + 1.5f);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}

// Gives each renderer a material object of its own, so a value read from one cannot have been
// written through another.
engine::SkinnedMeshRenderer* SkinnedWithMaterial(engine::GameObject* go) {
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("body"));
    return r;
}

// The flash covers the skinned renderers of the object and of its children, sets _BeHit to 0.5 and
// puts it back to 0 before the component goes.
TEST(BeHitScript, FlashesForItsHideTimeAndRemovesItself) {
    engine::World world;
    engine::GameObject* hero = world.CreateGameObject("hero");
    auto* body = SkinnedWithMaterial(hero);
    engine::GameObject* cape = world.CreateGameObject("cape");
    cape->transform()->SetParent(hero->transform(), false);
    auto* capeSkin = SkinnedWithMaterial(cape);
    hero->AddComponent<engine::SkinnedMeshRenderer>();  // no material: skipped
    hero->AddComponent<BeHitScript>();
    // Chosen so that 0.2 s ends inside the third frame: after 0.08 and 0.16 s the flash is on,
    // after 0.24 s it is over.
    constexpr float dt = 0.08f;
    world.Tick(dt);  // start: 0.2 s of flash, then the first 0.08 s of it
    EXPECT_FLOAT_EQ(0.5f, body->material()->GetFloat("_BeHit"));
    EXPECT_FLOAT_EQ(0.5f, capeSkin->material()->GetFloat("_BeHit"));
    // Only the first four letters are compared, so a suffix on the material's name would not
    // matter.
    EXPECT_EQ("body", body->sharedMaterial()->name().substr(0, 4));
    world.Tick(dt);
    EXPECT_FLOAT_EQ(0.5f, body->material()->GetFloat("_BeHit"));
    world.Tick(dt);
    EXPECT_FLOAT_EQ(0.0f, body->material()->GetFloat("_BeHit"));
    EXPECT_FLOAT_EQ(0.0f, capeSkin->material()->GetFloat("_BeHit"));
    EXPECT_EQ(nullptr, hero->GetComponent<BeHitScript>());
}

// Two material values drive the dissolve. Both stay below 1 through the two seconds played here,
// and both start again from 0 when the component is switched off and on.
TEST(BodyFallOff, DissolvesAfterTheWaitAndReplaysOnEachEnable) {
    engine::World world;
    engine::GameObject* corpse = world.CreateGameObject("corpse");
    auto* r = corpse->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("skin"));
    auto* fall = corpse->AddComponent<BodyFallOff>();
    const engine::MaterialPtr& m = r->material();
    EXPECT_EQ(0.0f, m->GetFloat("_Vertical"));
    float lastVertical = 0.0f;
    // 40 frames of 0.05 s are 2 s: the wait of 0.5 s, in which nothing may move, and 1.5 s of
    // dissolving. The peak is kept because _Vertical is judged by its highest value, not its last.
    for (int i = 0; i < 40; ++i) {
        world.Tick(kDt);
        lastVertical = std::max(lastVertical, m->GetFloat("_Vertical"));
        if (engine::Time::time() < 0.5f) {
            EXPECT_EQ(0.0f, m->GetFloat("_Vertical"));
        }
    }
    EXPECT_GT(lastVertical, 0.9f);
    EXPECT_LT(lastVertical, 1.0f);
    EXPECT_GT(m->GetFloat("_AlphaTranstion"), 0.5f);
    EXPECT_LT(m->GetFloat("_AlphaTranstion"), 1.0f);
    fall->SetEnabled(false);
    fall->SetEnabled(true);
    EXPECT_EQ(0.0f, m->GetFloat("_Vertical"));
    EXPECT_EQ(0.0f, m->GetFloat("_AlphaTranstion"));
}

// The object waits for Delay, then sinks by SinkSpeed until it reaches a fixed world height. The
// layer changes together with the first step, for the children too.
TEST(SinkDown, SinksToTheAbsoluteDepthAndChangesTheLayerOnce) {
    engine::World world;
    engine::GameObject* corpse = world.CreateGameObject("corpse");
    engine::GameObject* arm = world.CreateGameObject("arm");
    arm->transform()->SetParent(corpse->transform(), false);
    corpse->SetLayer(9);
    arm->SetLayer(9);
    corpse->transform()->SetPosition(Vec3(0, 5, 0));
    auto* sink = corpse->AddComponent<SinkDown>();
    sink->Delay = 0.25f;
    sink->SinkSpeed = 8.0f;
    // A power of two, so four frames add up to exactly 0.25 s and the end of the wait does not
    // depend on rounding.
    constexpr float dt = 0.0625f;
    for (int i = 0; i < 4; ++i)
        world.Tick(dt);
    EXPECT_FLOAT_EQ(5.0f, corpse->transform()->position().y);  // still waiting
    EXPECT_EQ(9, corpse->layer());
    world.Tick(dt);
    // One step is 8 * 0.0625 = 0.5, taken from 5.
    EXPECT_FLOAT_EQ(4.5f, corpse->transform()->position().y);
    EXPECT_EQ(0, corpse->layer());
    EXPECT_EQ(0, arm->layer());
    // A layer set by hand after the change must survive the remaining frames, which shows that the
    // component does not write it again.
    corpse->SetLayer(4);
    // 40 steps could cover 20 units, far more than the 7.5 left, so the stop at the depth is
    // tested too.
    for (int i = 0; i < 40; ++i)
        world.Tick(dt);
    EXPECT_FLOAT_EQ(-3.0f, corpse->transform()->position().y);  // the depth, not 5 - 3
    EXPECT_EQ(4, corpse->layer());
}

TEST(CanYing, LeavesFadingAfterimagesInsideItsWindowAndClearsThemWhenDisabled) {
    engine::World world;
    engine::GameObject* hero = world.CreateGameObject("hero");
    hero->AddComponent<engine::MeshFilter>();
    auto* r = hero->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<engine::Material>("skin"));
    auto* trail = hero->AddComponent<CanYing>();
    trail->shadowShader = std::make_shared<engine::Shader>("Afterimage", std::vector<std::string>{"_Color"});
    trail->colorValue = engine::Color(0.5f, 0.5f, 1, 1);
    trail->endTime = 1.0f;
    trail->SetEnabled(false);
    trail->SetEnabled(true);  // the mesh holder is found with the shader set
    // The object keeps moving for 0.2 s after endTime, so the limit of five copies also shows that
    // none are added late.
    for (int i = 0; i < 60; ++i) {  // 1.2 s at 50 frames a second
        hero->transform()->SetPosition(Vec3(0.1f * i, 0, 0));
        world.Tick(0.02f);
    }
    ASSERT_GE(trail->objs.size(), 4u);
    EXPECT_LE(trail->objs.size(), 5u);
    engine::GameObject* copy = trail->objs.front().Get();
    ASSERT_TRUE(copy);
    // A copy that carried the trail component would leave afterimages of its own.
    EXPECT_EQ(nullptr, copy->GetComponent<CanYing>());
    auto* fade = copy->GetComponent<FadInOut>();
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(1.0f, fade->lifeCycle);
    EXPECT_EQ(trail->shadowShader, fade->shadowShader);
    EXPECT_TRUE(copy->hideFlags() & engine::kDontSave);
    // Taken before the trail is disabled, because objs belongs to the trail. A Ref tests false
    // once its object is destroyed, so the loop can check each copy.
    std::vector<engine::Ref<engine::GameObject>> made = trail->objs;
    trail->SetEnabled(false);
    for (auto& o : made)
        EXPECT_FALSE(o);
}

// Each child of the effect is one particle. A particle further than 0.1 from the end moves towards
// it, a nearer one is left where it is.
TEST(TrackEffect, FliesTheParticlesToTheEndAndStopsThemThere) {
    engine::World world;
    engine::GameObject* fx = world.CreateGameObject("track");
    engine::Transform* near = world.CreateGameObject("near")->transform();
    engine::Transform* far = world.CreateGameObject("far")->transform();
    near->SetParent(fx->transform(), false);
    far->SetParent(fx->transform(), false);
    auto* track = fx->AddComponent<TrackEffect>();
    track->endPos = Vec3(0, 0, 10);
    // A curve that stays at 0 takes the sideways spread away, so the expected positions lie on a
    // straight line.
    track->spreadCurve = engine::AnimationCurve::Constant(0, 1, 0);
    near->SetPosition(Vec3(0, 0, 9.95f));
    world.Tick(kDt);  // start, then the first step
    EXPECT_FLOAT_EQ(10.0f, track->distance);
    ExpectNear(near->position(), Vec3(0, 0, 9.95f));  // within 0.1: stays
    // One frame covers 10 * 0.05 = 0.5.
    ExpectNear(far->position(), Vec3(0, 0, 0.5f));    // distance 10 in 1 s
    track->timer = 0.0f;  // a flight time of 0 moves nothing
    world.Tick(kDt);
    ExpectNear(far->position(), Vec3(0, 0, 0.5f));
    engine::LogCapture log;
    // With a usable flight time back in place, disabling returns the far particle to the effect's
    // origin and writes the log line.
    track->timer = 1.0f;
    track->SetEnabled(false);
    ExpectNear(far->position(), Vec3(0));
    EXPECT_TRUE(log.Contains("kaishi"));
}

// The pose is taken while the component is being added, not at its first frame: the moves made
// right after that are undone by the next tick.
TEST(LockPosAll, HoldsTheObjectWhereItWasCreated) {
    engine::World world;
    engine::GameObject* pin = world.CreateGameObject("pin");
    pin->transform()->SetPosition(Vec3(1, 2, 3));
    pin->transform()->SetLocalScale(Vec3(2));
    pin->AddComponent<LockPosAll>();
    pin->transform()->SetPosition(Vec3(9, 9, 9));
    pin->transform()->SetLocalEulerAngles(Vec3(0, 45, 0));
    world.Tick(kDt);
    ExpectNear(pin->transform()->position(), Vec3(1, 2, 3));
    ExpectNear(pin->transform()->localEulerAngles(), Vec3(0));
    ExpectNear(pin->transform()->localScale(), Vec3(2));
}

}  // namespace
