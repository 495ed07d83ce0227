// The knock-back curve of a hit target and the particle simulator of effect
// objects.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "config/skill/DataCurve.h"
#include "engine/anim/Animator.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/CurveController.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/actions/SfxSimulator.h"

namespace {

using namespace Effector;
using engine::Vec3;

// Compares each axis with its own EXPECT_NEAR, so one failure does not hide the other two. The
// tolerance is absolute, which suits the small coordinates used here.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- the curve controller

TEST(CurveController, BothCurvesHoldTheirEndsOutsideZeroToOne) {
    // The middle point lies off the line from start to end, so the two curves cannot give the same
    // result by chance.
    const Vec3 s(0, 0, 0), m(0, 4, 2), e(0, 0, 4);
    // At one half the weights are a quarter, a half and a quarter, which gives (0, 2, 2). The
    // straight curve on the next line goes a quarter of the way to 4, which is 1.
    ExpectNear(CurveController::BezierTwo(0.5f, s, m, e), s * 0.25f + m * 0.5f + e * 0.25f);
    ExpectNear(CurveController::BezierOne(0.25f, s, e), Vec3(0, 0, 1));
    // Zero itself belongs to the clamped side. The huge values would throw the result far away if
    // the parameter were used without limits.
    for (float t : {0.0f, -0.5f, -1e9f}) {
        ExpectNear(CurveController::BezierOne(t, s, e), s);
        ExpectNear(CurveController::BezierTwo(t, s, m, e), s);
    }
    for (float t : {1.0f, 1.5f, 1e9f}) {
        ExpectNear(CurveController::BezierOne(t, s, e), e);
        ExpectNear(CurveController::BezierTwo(t, s, m, e), e);
    }
}

class CurveMove : public ::testing::Test {
protected:
    CurveMove() { target = world.CreateGameObject("dummy")->transform(); }
    // Fills the fixture's curve and starts a controller on it. CurveParam gets the address of that
    // one curve, so it is shared by the controllers of a test and outlives them.
    CurveController Started(float distance, float height, float time, const Vec3& caster, const Vec3& at) {
        curve.CurveDistance = distance;
        curve.CurveHeight = height;
        curve.CurveTime = time;
        CurveController c;
        // The callback captures the fixture and not the controller, so it stays valid when the
        // controller is returned from here.
        c.m_onComplete = [this](engine::Transform* moved) { completed.push_back(moved); };
        c.InitInfo(CurveParam{&curve, caster, at, target});
        return c;
    }

    engine::World world;
    engine::Transform* target = nullptr;
    EffectorCfg::Skill::DataCurve curve;
    std::vector<engine::Transform*> completed;
};

TEST_F(CurveMove, AStraightPushMovesAwayFromTheCasterAndThenReportsCompletionEveryCall) {
    // The caster is at -1 and the target at 2, so the push goes along +z and ends at 2 + 3 = 5.
    CurveController c = Started(3.0f, 0.0f, 0.5f, Vec3(0, 0, -1), Vec3(0, 0, 2));
    EXPECT_EQ(c.m_curveType, CurveType::BezierOne);
    ExpectNear(c.m_endPos, Vec3(0, 0, 5));
    c.Update(0.25f);
    // A quarter second of a half-second move is half the way: 2 + 1.5 = 3.5.
    ExpectNear(target->position(), Vec3(0, 0, 3.5f));
    c.Update(0.25f);  // pass time 0.5: still inside
    ExpectNear(target->position(), Vec3(0, 0, 5));
    EXPECT_TRUE(completed.empty());
    c.Update(0.25f);  // 0.75: clamped to the end
    ExpectNear(target->position(), Vec3(0, 0, 5));
    EXPECT_TRUE(completed.empty());
    // Completion is reported one call after the clamped step, not by it. The callback then fires
    // on each further call, so its receiver must cope with repeats.
    c.Update(0.25f);
    c.Update(0.25f);
    EXPECT_EQ(completed, (std::vector<engine::Transform*>{target, target}));
}

TEST_F(CurveMove, AHeightArcsOverTheMidpoint) {
    CurveController c = Started(2.0f, 1.5f, 1.0f, Vec3(0, 0, 0), Vec3(1, 0, 0));
    EXPECT_EQ(c.m_curveType, CurveType::BezierTwo);
    // Halfway between the start at x = 1 and the end at x = 3, raised by the curve height.
    ExpectNear(c.m_middlePos, Vec3(2, 1.5f, 0));
    c.Update(0.5f);
    // The middle point has a weight of one half at this time, so the target rises to 1.5 / 2 =
    // 0.75. CurveHeight is the height of the control point, not of the path.
    ExpectNear(target->position(), Vec3(2, 0.75f, 0));
}

TEST_F(CurveMove, ACasterOnTheTargetLeavesTheTargetWhereItIs) {
    CurveController c = Started(3.0f, 1.0f, 0.5f, Vec3(1, 0, 2), Vec3(1, 0, 2));
    // Caster and target coincide, so there is no direction to push along. The end has to equal the
    // start whatever distance is set.
    ExpectNear(c.m_endPos, Vec3(1, 0, 2));
    // Three steps make 0.6 seconds and pass the curve time of 0.5, so both the running and the
    // clamped part are covered.
    for (int i = 0; i < 3; ++i) c.Update(0.2f);
    const Vec3 p = target->position();
    // Normalising a vector of length zero could give NaN, which would spread into the position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear(p, Vec3(1, 0, 2));
    // A move of no duration ends at once.
    CurveController still = Started(3.0f, 0.0f, 0.0f, Vec3(0, 0, 0), Vec3(0, 0, 1));
    // Passed time and curve time are both zero, a quotient of 0 / 0 if divided plainly. The target
    // must jump to its end at 1 + 3 = 4.
    still.Update(0.0f);
    ExpectNear(target->position(), Vec3(0, 0, 4));
}

// ---- the particle simulator

class SimulatorTest : public effecttest::EffectTest {
protected:
    // Builds fx with a system of its own, sparks directly below it, smoke below an object without
    // a system, and an animated wheel. The names root and smoke stand for the two starting points
    // the simulator should find.
    SimulatorTest() {
        MakeEffect();
        fx = world.CreateGameObject("fx");
        root = fx->AddComponent<engine::ParticleSystem>();
        sparks = Child(fx, "sparks")->AddComponent<engine::ParticleSystem>();
        // A second root below an object without a system, inactive.
        engine::GameObject* holder = Child(fx, "holder");
        smoke = Child(holder, "smoke")->AddComponent<engine::ParticleSystem>();
        smoke->gameObject()->SetActive(false);
        auto controller = std::make_shared<engine::RuntimeAnimatorController>("fx");
        controller->animationClips.push_back({"spin", 1.0f});
        animator = Child(fx, "wheel")->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(controller);
        animator->Play("spin");
        // A speed other than 1 shows whether the cutscene's speed reaches the particle systems.
        group->cutscene()->playbackSpeed = 0.5f;
    }
    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    engine::GameObject* fx = nullptr;
    engine::ParticleSystem* root = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(SimulatorTest, ItFindsTheRootSystemsAndRecordsEveryAnimator) {
    Helper::SfxSimulator sim(group->cutscene(), fx, "");
    // Three systems are listed, so the inactive smoke is found too. Smoke counts as a root because
    // its direct parent has none, even though fx further up does.
    EXPECT_EQ(sim.particleList.size(), 3u);
    ASSERT_EQ(sim.particleRoots.size(), 2u);
    EXPECT_EQ(sim.particleRoots[0].Get(), root);
    EXPECT_EQ(sim.particleRoots[1].Get(), smoke);
    EXPECT_EQ(Helper::SfxSimulator::GetRoot(sparks), root);
    EXPECT_FLOAT_EQ(sim.Duration(), 5.0f);
    // One second of the current state in thirtieths, then played back.
    EXPECT_EQ(animator->recordedFrameCount(), 30);
    EXPECT_NEAR(animator->recorderStopTime(), 1.0f, 1e-4f);
    EXPECT_EQ(animator->recorderMode(), engine::AnimatorRecorderMode::Playback);
}

TEST_F(SimulatorTest, SimulatingSamplesTheRootsAndTheAnimatorsAtTheRunningTime) {
    Settings::SimulateParticleSystem = true;
    Helper::SfxSimulator sim(group->cutscene(), fx, "");
    sim.Trigger();
    // The argument is the running time and not a step: the roots are simulated from a restart up
    // to 0.4, and the animator is set to its recording start plus 0.4.
    sim.Update(0.4f, false);
    // Each root with the systems below it (smoke, a root of its own, is also below fx).
    for (engine::ParticleSystem* ps : {root, smoke}) {
        ASSERT_FALSE(ps->simulateCalls().empty());
        EXPECT_FLOAT_EQ(ps->simulateCalls().back().t, 0.4f);
        EXPECT_TRUE(ps->simulateCalls().back().withChildren);
        EXPECT_TRUE(ps->simulateCalls().back().restart);
    }
    EXPECT_EQ(root->simulateCalls().size(), 1u);
    // Sparks is not simulated by itself. Its single call comes from the root's withChildren, so a
    // second one would mean that it was handled twice.
    ASSERT_EQ(sparks->simulateCalls().size(), 1u);
    EXPECT_FLOAT_EQ(sparks->simulateCalls()[0].t, 0.4f);
    EXPECT_FLOAT_EQ(animator->playbackTime(), animator->recorderStartTime() + 0.4f);
    sim.End();
    EXPECT_EQ(root->playCount(), 0);  // nothing was played or stopped
    // The speed stays 1 although the cutscene runs at 0.5, as sampled systems do not play by
    // themselves.
    EXPECT_FLOAT_EQ(root->simulationSpeed, 1.0f);
}

TEST_F(SimulatorTest, WithoutSimulatingTheRootsPlayAndFollowPauseChangesOnly) {
    Settings::SimulateParticleSystem = false;
    Helper::SfxSimulator sim(group->cutscene(), fx, "");
    sim.Trigger();
    for (engine::ParticleSystem* ps : {root, sparks, smoke}) {
        EXPECT_TRUE(ps->isPlaying());
        // Playing systems run on their own clock, so they have to take over the cutscene's speed
        // of 0.5 to keep pace with it.
        EXPECT_FLOAT_EQ(ps->simulationSpeed, 0.5f);
    }
    sim.Update(0.1f, false);  // no change
    EXPECT_EQ(root->playCount(), 1);
    // The second argument is the pause state. Just a change of it acts on the systems: this call
    // pauses, the next repeats the state and does nothing, and the one after resumes, which is the
    // second play.
    sim.Update(0.2f, true);
    EXPECT_TRUE(root->isPaused());
    EXPECT_TRUE(sparks->isPaused());
    sim.Update(0.3f, true);
    sim.Update(0.4f, false);
    EXPECT_EQ(root->playCount(), 2);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_TRUE(root->simulateCalls().empty());

    // The end stops the roots that still exist.
    engine::Object::DestroyImmediate(smoke->gameObject());
    sim.End();
    EXPECT_TRUE(root->isStopped());
    EXPECT_TRUE(sparks->isStopped());
}

TEST_F(SimulatorTest, AnEffectNodeForwardsItsWindowToItsSimulator) {
    Settings::SimulateParticleSystem = false;
    Store().Register("Assets/Res/Fx/Fire.prefab", fx);
    auto* sfx = ItemFactory::CreateAction<PlaySfx>(top, group);
    sfx->sfxTemplate = fx;
    ASSERT_TRUE(sfx->updateSfx());
    engine::GameObject* copy = sfx->sfxObject();
    // The simulator is built on the node's copy and not on the template fx, so the template's
    // systems stay out of it.
    sfx->simulator = std::make_shared<Helper::SfxSimulator>(group->cutscene(), copy, sfx->path);
    auto* copied = copy->GetComponent<engine::ParticleSystem>();
    sfx->Trigger(Attacker());
    EXPECT_TRUE(copied->isPlaying());
    // End stops the systems and hides the copy but keeps it, so the node can be triggered again.
    // The copy goes away with Dispose.
    sfx->End(Attacker());
    EXPECT_TRUE(copied->isStopped());
    EXPECT_FALSE(copy->activeSelf());
    sfx->simulator->Dispose();
    EXPECT_TRUE(sfx->sfxObject() == nullptr);
}

}  // namespace
