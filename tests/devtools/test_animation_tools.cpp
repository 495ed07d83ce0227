// Animation test tools: the trigger harness with its cache and schedule,
// effect stepping, the state logger's runs, and the clip starters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/testcomponents/anim/AnimatorTest.h"
#include "devtools/testcomponents/anim/AnimatorTestState.h"
#include "devtools/testcomponents/anim/ClipStarters.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/app/Input.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace {

using engine::Input;
using engine::KeyCode;
using Strings = std::vector<std::string>;

// Each test gets its own world with an Animator and an AnimatorTest on one object, ticked once so
// that the component has started before a key is pressed. Input is global, so it is reset on both
// sides of a test; a key left down would otherwise still be down in the next one.
class Harness : public ::testing::Test {
protected:
    Harness() {
        Input::Reset();
        auto* go = world.CreateGameObject("hero");
        animator = go->AddComponent<engine::Animator>();
        test = go->AddComponent<AnimatorTest>();
        world.Tick(0.02f);  // start
    }
    ~Harness() override { Input::Reset(); }
    void Press(KeyCode key) { Input::SetKey(key, true); }
    // Runs one tick and then releases the four keys used with Press, so a press lasts one frame
    // and has to come before the call. A test that presses another key must add its release here.
    void Frame(float dt = 0.02f) {
        world.Tick(dt);
        Input::SetKey(KeyCode::F1, false);
        Input::SetKey(KeyCode::F2, false);
        Input::SetKey(KeyCode::Q, false);
        Input::SetKey(KeyCode::KeypadEnter, false);
    }

    engine::World world;
    engine::Animator* animator = nullptr;
    AnimatorTest* test = nullptr;
};

TEST_F(Harness, KeysFireTheirTriggersAndEmptyNamesAreSkipped) {
    engine::LogCapture log;
    // F1 has three triggers; with the second one blank, die and fear remain, and the empty name
    // leaves no log line either.
    test->F1Trigger2 = "";
    Press(KeyCode::F1);
    Frame();
    EXPECT_EQ(animator->triggers(), (Strings{"die", "fear"}));
    EXPECT_EQ(log.Texts(engine::LogType::Log), (Strings{"**trigger die", "**trigger fear"}));
    Press(KeyCode::KeypadEnter);
    Frame();
    // triggers() keeps growing over the test, so the two from F1 still lead the list.
    EXPECT_EQ(animator->triggers(), (Strings{"die", "fear", "floatup", "attack01"}));
}

TEST_F(Harness, TheCacheFiresOnlyTheLastTriggerOfTheFrame) {
    test->useTriggerCacheInFrame = true;
    engine::LogCapture log;
    Press(KeyCode::F1);
    Frame();
    EXPECT_EQ(animator->triggers(), (Strings{"fear"}));
    Press(KeyCode::F1);
    Press(KeyCode::F2);
    Frame();
    // This frame asks for die, stun and fear from F1 and then attack01 and die from F2; just the
    // final die goes out, with one log line.
    EXPECT_EQ(animator->triggers(), (Strings{"fear", "die"}));
    EXPECT_EQ(log.Texts(engine::LogType::Log), (Strings{"**cachedTrigger fear", "**cachedTrigger die"}));
}

TEST_F(Harness, F1SchedulesTheF2TriggersThreeFramesLater) {
    test->nextFrameF2 = true;
    Press(KeyCode::F1);
    // The number of the frame about to run: the count before the tick plus one. F1 is handled in
    // that frame, so its schedule is n + 3.
    const int n = engine::Time::frameCount() + 1;
    Frame();
    EXPECT_EQ(test->nextFrameCount, n + 3);
    Frame();
    Frame();
    // Frames n to n + 2 have run, and so far there are only F1's own three.
    EXPECT_EQ(animator->triggers().size(), 3u);
    Frame();  // frame n + 3
    // F2's attack01 and die follow although F2 was never pressed.
    EXPECT_EQ(animator->triggers(), (Strings{"die", "stun", "fear", "attack01", "die"}));
    Frame();
    // The schedule is used up by firing: one more frame adds nothing.
    EXPECT_EQ(animator->triggers().size(), 5u);
}

TEST_F(Harness, QStepsTheEffectWithPausesAndRestartsOnASecondPress) {
    auto* fx = world.CreateGameObject("fx");
    auto* ps = world.CreateGameObject("spark")->AddComponent<engine::ParticleSystem>();
    // The particle system sits on a child of the effect object, so the pause must reach below the
    // object set as sfx.
    ps->transform()->SetParent(fx->transform(), false);
    test->sfx = fx;
    engine::LogCapture log;
    Press(KeyCode::Q);
    Frame(0.1f);  // play time 0.1
    EXPECT_TRUE(test->sfxstart);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(test->isPause);  // 0.3 is not above 0.3
    Frame(0.1f);                  // 0.4: the first pause
    EXPECT_TRUE(test->isPause);
    EXPECT_TRUE(ps->isPaused());
    // The count starts at 1, as the restart below shows, so the first pause moves it to 2.
    EXPECT_FLOAT_EQ(test->sfxPauseCount, 2);
    Frame(0.1f);
    Frame(0.1f);  // 0.2 s paused: plays again
    EXPECT_FALSE(test->isPause);
    EXPECT_TRUE(ps->isPlaying());
    // Six frames of 0.1 s have run, but the two paused ones do not count as play time, which
    // leaves 0.4.
    EXPECT_NEAR(test->sfxtime, 0.4f, 1e-5);
    EXPECT_EQ(log.Texts(engine::LogType::Log), (Strings{"pause", "play"}));

    Press(KeyCode::Q);  // restart
    Frame(0.1f);
    // The time starts over from zero and already includes the frame of the press.
    EXPECT_NEAR(test->sfxtime, 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(test->sfxPauseCount, 1);
    // Paused frames use up rounds too, so the loop runs until the effect ends by itself; the bound
    // of 100 keeps a run that never ends from hanging the test.
    for (int i = 0; i < 100 && test->sfxstart; ++i) Frame(0.1f);
    EXPECT_FALSE(test->sfxstart);
    EXPECT_GT(test->sfxtime, 2.8f);
}

// The state logger keeps its tracking per class, not per instance, so it is reset before and after
// each test; a run left open would otherwise show up in the next test's log.
class StateLog : public ::testing::Test {
protected:
    StateLog() {
        AnimatorTestState::ResetTracking();
        animator = world.CreateGameObject("hero")->AddComponent<engine::Animator>();
        animator->AddBehaviour(std::make_shared<AnimatorTestState>());
    }
    ~StateLog() override { AnimatorTestState::ResetTracking(); }
    // One frame that updates the given states.
    void Frame(const Strings& states) {
        // The tick comes first, so the states are reported under the new frame's number.
        world.Tick(0.02f);
        for (const auto& s : states) animator->StateUpdated(s);
    }

    engine::World world;
    engine::Animator* animator = nullptr;
};

TEST_F(StateLog, RunsOfTheSameStatesLogOneLineEach) {
    engine::LogCapture log;
    while (engine::Time::frameCount() < 119) world.Tick(0.02f);
    // Frame 120 sees run,stun first; a frame's list is judged on the next
    // frame, so their run opens on 121 (closing the empty run of 120).
    for (int f = 120; f < 135; ++f) Frame({"run", "stun"});
    Frame({"stun", "run"});  // 135: the same states in another order
    Frame({"stun", "run"});  // 136: closes the run,stun run
    animator->StateEntered("die");  // closes the open run first
    // No run is open by now, so the exit adds just its own line, with the placeholder for a name
    // that is not known.
    animator->StateExited("mystery");
    // The two numbers are the frame a run opened on and the frames until it closed: 121 - 120 = 1,
    // 136 - 121 = 15, and 136 - 136 = 0 for the run that die closes in the frame it opened.
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              (Strings{"    -tick-   120,1", "    -tick- run,stun,  121,15", "    -tick- stun,run,  136,0",
                       "enter die", std::string("  exit   ") + AnimatorTestState::kUnknownState}));
}

TEST(StateNames, KnownNamesAndThePlaceholder) {
    for (const char* n : {"attack01", "idlestand", "die", "battlestand", "run", "stun", "fear"})
        EXPECT_EQ(AnimatorTestState::stateName({n}), n);
    EXPECT_EQ(AnimatorTestState::stateName({"walk"}), AnimatorTestState::kUnknownState);
}

TEST(ClipStarters, TriggersAndClipSequences) {
    // There is no fixture here, so the test resets the global input itself at both ends.
    Input::Reset();
    engine::World world;
    auto* model = world.CreateGameObject("model");
    auto* animator = model->AddComponent<engine::Animator>();
    // The component sits on another object and reaches the animator through Model.
    world.CreateGameObject("keys")->AddComponent<TestAnimator>()->Model = model;
    world.Tick(0.02f);
    Input::SetKey(KeyCode::J, true);
    Input::SetKey(KeyCode::K, true);
    world.Tick(0.02f);
    Input::EndFrame();
    Input::SetKey(KeyCode::J, false);
    Input::SetKey(KeyCode::K, false);
    world.Tick(0.02f);  // both released: J wins
    EXPECT_EQ(animator->triggers(), (Strings{"die"}));

    auto* camera = world.CreateGameObject("camera");
    auto* ani = camera->AddComponent<engine::Animation>();
    ani->AddClip("Camera_Win");
    ani->AddClip("Camera_Win2");
    auto* starter = camera->AddComponent<testanimation>();
    world.Tick(0.02f);
    EXPECT_TRUE(ani->IsPlaying("Camera_Win"));
    // Stopping stands for the first clip's end; the next tick finds nothing playing and goes on to
    // the second clip.
    ani->Stop();
    world.Tick(0.02f);
    EXPECT_TRUE(ani->IsPlaying("Camera_Win2"));
    EXPECT_FLOAT_EQ(ani->GetClip("Camera_Win2")->speed, 4);
    EXPECT_FALSE(starter->isP);

    auto* ui = world.CreateGameObject("ui");
    auto* uiAni = ui->AddComponent<engine::Animation>();
    uiAni->AddClip("UI_Win");
    uiAni->AddClip("UI_Win_Loop");
    ui->AddComponent<aniController_Win>()->ani = uiAni;
    world.Tick(0.02f);
    EXPECT_TRUE(uiAni->IsPlaying("UI_Win"));
    uiAni->Stop();
    // Both checks start from a stopped animation, so the clip's position decides: at 1 nothing
    // follows, at 0.5 the loop starts.
    uiAni->GetClip("UI_Win")->normalizedTime = 1;  // played to its end: no loop
    world.Tick(0.02f);
    EXPECT_FALSE(uiAni->isPlaying());
    uiAni->GetClip("UI_Win")->normalizedTime = 0.5f;
    world.Tick(0.02f);
    EXPECT_TRUE(uiAni->IsPlaying("UI_Win_Loop"));
    Input::Reset();
}

}  // namespace
