// The tween component, the ease table and the two cutscene sequencers as
// scripts use them: components added by name, tweens played and paused with
// tween callbacks, a cutscene played, skipped and stopped with its playhead
// read back, and the cutscene player's start and end callbacks, also when a
// trigger collider starts it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/cutscene/CutscenePlayer.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "tests/support/ScriptProbe.h"
#include "ui/wrap_UI.h"

namespace {

using engine::GameObject;

constexpr float kStep = 0.02f;  // One fixed step per frame.

// Counts the calls the cutscene makes to its one clip.
struct CountingClip : engine::CutsceneClip {
    // Points at the fixture's clipEnters, so the count can be read by a test that has no pointer
    // to the clip. The integer must outlive any call the cutscene can still make to the clip.
    int* enters;
    explicit CountingClip(int* e) : enters(e) {}
    void OnEnter() override { ++*enters; }
};

// GoogleTest builds a new fixture for each test, so the world, Lua state and clip count start
// fresh. Scripts act through Run, time passes only through Frames, and results come back through
// Eval as text, which is why numbers are compared as strings or parsed with std::stod.
class OutsideTweenCutsceneTest : public ::testing::Test {
protected:
    OutsideTweenCutsceneTest() {
        using namespace engine::lua;
        RegisterNow(rt.State(), GetEngineBindList());
        RegisterNow(rt.State(), Brisel::GetUIBindList());
        RegisterNow(rt.State(), scriptapi::FirstSequencerBindList());
        RegisterNow(rt.State(), scriptapi::TweenBindList());
        RegisterNow(rt.State(), BindList{scriptapi::BindSecondSequencerCutscene});
    }
    // The tween manager is not a member of the fixture, so tweens left in it would outlast the
    // test and still point at its objects and script callbacks. This body runs before the members
    // are destroyed, so the kill happens while the world and the runtime still exist.
    ~OutsideTweenCutsceneTest() override { engine::TweenManager::Default().KillAll(); }

    // ASSERT_TRUE returns only from this helper. A script that fails marks the test as failed, but
    // the lines after the Run call are still carried out.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // Ticks whole steps until the given time is covered: 0.5 s makes 25 ticks, and kStep makes
    // exactly one. The 1e-4 margin absorbs rounding in the running sum, which could otherwise end
    // just below the target and add one step too many.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) world.Tick(kStep);
    }
    // A four-second story on "story" with sections from 1.5 s and 3 s and a
    // clip at 2 s.
    engine::Cutscene* Story() {
        auto* cs = world.CreateGameObject("story")->AddComponent<engine::Cutscene>();
        cs->duration = 4.0f;
        cs->sectionStarts = {1.5, 3.0};
        // The clip at 2 s lies between the two section starts, so a skip from 1.5 s to 3 s has to
        // cross it. Tests use clipEnters to see that the crossing was noticed.
        cs->AddGroup("hero")->AddTrack()->AddClip<CountingClip>(2.0, 0.5f, &clipEnters);
        return cs;
    }

    engine::World world;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    // Built on rt, so it has to be declared after it.
    testsupport::ScriptProbe lua{rt};
    int clipEnters = 0;
};

}  // namespace

TEST_F(OutsideTweenCutsceneTest, RegistryStaysSound) {
    auto report = engine::lua::CheckRegistry(rt.State());
    for (const auto& p : report.problems) ADD_FAILURE() << p;
}

TEST_F(OutsideTweenCutsceneTest, TheEaseTableHoldsTheThirtyFourEases) {
    // n counts the names, while seen is keyed by value. Together, 34 names and no gap from 0 to 33
    // prove that the values are exactly those numbers with no duplicate, since two names sharing a
    // value would leave another value missing.
    Run(R"(
        n, seen = 0, {}
        for name, v in pairs(Ease) do n = n + 1; seen[v] = name end
        missing = 0
        for v = 0, 33 do if seen[v] == nil then missing = missing + 1 end end
    )");
    EXPECT_EQ(Eval("n"), "34");
    EXPECT_EQ(Eval("missing"), "0");
    EXPECT_EQ(Eval("Ease.Unset .. ',' .. Ease.Linear .. ',' .. Ease.OutQuad .. ',' .. Ease.InOutBounce"),
              "0,1,6,31");
    EXPECT_EQ(Eval("Ease.INTERNAL_Zero .. ',' .. Ease.INTERNAL_Custom"), "32,33");
    // Compares with the C++ enum itself instead of a literal, so the script table and the engine
    // cannot drift apart on this value.
    EXPECT_EQ(Eval("Ease.OutBack"), std::to_string(static_cast<int>(engine::Ease::OutBack)));
}

TEST_F(OutsideTweenCutsceneTest, AScriptPlaysAndPausesATweenComponentAddedByName) {
    // Kind 0 moves the position. Ten units in one second with a linear ease is 10 units per
    // second, so each expected x below is the playing time times ten.
    Run(R"(
        go = GameObject('box')
        anim = go:AddComponent('TweenAnimation')
        anim.autoPlay = false
        anim.animations = {{kind = 0, endValue = Vector3(10, 0, 0), duration = 1, ease = Ease.Linear, id = 'move'}}
        done, plays, pauses = 0, 0, 0
        anim.onComplete = function() done = done + 1 end
        anim.onPlay = function() plays = plays + 1 end
        anim.onPause = function() pauses = pauses + 1 end
    )");
    Frames(0.2f);  // started: made paused, so nothing moves
    EXPECT_EQ(Eval("go.transform.position.x"), "0");
    EXPECT_EQ(Eval("tostring(anim.isActive) .. ',' .. tostring(anim.isPlaying)"), "true,false");
    EXPECT_EQ(Eval("pauses"), "0");  // being made paused is no pause

    Run("anim:DOPlay()");
    Frames(0.5f);
    // 25 ticks of 0.02 s at 10 units per second give x = 5. The tolerance of 0.05 is less than the
    // 0.2 covered by one step, so a missing or extra tick would be caught.
    EXPECT_NEAR(std::stod(Eval("go.transform.position.x")), 5.0, 0.05);
    Run("anim:DOPause()");
    Frames(0.3f);
    EXPECT_NEAR(std::stod(Eval("go.transform.position.x")), 5.0, 0.05);
    EXPECT_EQ(Eval("anim.isPlaying"), "false");
    EXPECT_EQ(Eval("pauses"), "1");
    // The result is the number of tweens the id matched; an empty id matches none. The first call
    // also resumes the paused tween, which the next Frames call depends on.
    EXPECT_EQ(Eval("anim:DOPlayById('move') .. ',' .. anim:DOPlayById('other') .. ',' .. anim:DOPlayById('')"),
              "1,0,0");
    // Half a second of the tween is left, and 0.6 s runs past it. The value stops at exactly 10,
    // and the finished tween is no longer active.
    Frames(0.6f);
    EXPECT_EQ(Eval("go.transform.position.x"), "10");
    EXPECT_EQ(Eval("done .. ',' .. tostring(anim.isActive)"), "1,false");
    EXPECT_GE(std::stoi(Eval("plays")), 1);

    // Completed tweens are made again by a restart.
    Run("anim:DORestart()");
    Frames(0.1f);
    EXPECT_NEAR(std::stod(Eval("go.transform.position.x")), 1.0, 0.05);  // from the first start again
    // Completing jumps to the end value at once, without a frame, and still calls onComplete, so
    // done goes from 1 to 2.
    Run("anim:DOComplete()");
    EXPECT_EQ(Eval("go.transform.position.x .. ',' .. done"), "10,2");
    Run("anim:DORestart()");
    Frames(0.1f);
    Run("anim:DOKill()");  // stays where it is, without completing
    EXPECT_NEAR(std::stod(Eval("go.transform.position.x")), 1.0, 0.05);
    EXPECT_EQ(Eval("done .. ',' .. tostring(anim.isActive)"), "2,false");
}

TEST_F(OutsideTweenCutsceneTest, TweenComponentSlotsTakeTheLibrarysCallbackType) {
    // Adding f twice and removing it once must leave one entry. The single hit after completion
    // tells this apart from a removal that drops both entries (0 hits) or none (2 hits).
    Run(R"(
        go = GameObject('box')
        anim = go:AddComponent('TweenAnimation')
        anim.animations = {{kind = 2, endValue = Vector3(2, 2, 2), duration = 0.2}}
        hits = 0
        f = function() hits = hits + 1 end
        anim.onComplete = {'+=', f}
        anim.onComplete = {'+=', f}
        anim.onComplete = {'-=', f}
    )");
    Frames(0.3f);
    EXPECT_EQ(Eval("hits"), "1");
    EXPECT_EQ(Eval("go.transform.localScale.x"), "2");

    // One function serves the component and the tween facade alike ...
    Run(R"(
        tween = TweenerWrapper.DOMove(go.transform, Vector3(1, 0, 0), 0.1)
        TweenerWrapper.OnComplete(tween, f)
    )");
    Frames(0.2f);
    EXPECT_EQ(Eval("hits"), "2");
    // ... but not the cutscene player's own callback type; nil clears.
    EXPECT_NE(lua.ErrorOf("go:AddComponent('CutscenePlayer').onStarted = f").find("CutscenePlayer.Started"),
              std::string::npos);
    // The restarted tween runs its full 0.2 s again, so hits staying at 2 shows that the cleared
    // slot is not called.
    Run("anim.onComplete = nil; anim:DORestart()");
    Frames(0.3f);
    EXPECT_EQ(Eval("hits"), "2");
    // Slots are write-only.
    EXPECT_EQ(Eval("anim.onComplete"), "nil");
}

TEST_F(OutsideTweenCutsceneTest, SetupsCrossAsTablesAndBadOnesAreRefusedWhole) {
    Run(R"(
        anim = GameObject('box'):AddComponent('TweenAnimation')
        anim.animations = {{kind = 3, endValue = 0.25, duration = 2, delay = 0.5, ease = Ease.InBack,
                            loops = -1, loopType = 1, id = 'fade'}, {}}
        a = anim.animations
    )");
    // A plain number as endValue is read back from x. The empty second setup shows the defaults:
    // kind 0, one second, ease 6 (OutQuad) and one loop.
    EXPECT_EQ(Eval("#a"), "2");
    EXPECT_EQ(Eval("a[1].kind .. ',' .. a[1].endValue.x .. ',' .. a[1].duration .. ',' .. a[1].delay"),
              "3,0.25,2,0.5");
    EXPECT_EQ(Eval("a[1].ease .. ',' .. a[1].loops .. ',' .. a[1].loopType .. ',' .. a[1].id"), "26,-1,1,fade");
    EXPECT_EQ(Eval("a[2].kind .. ',' .. a[2].duration .. ',' .. a[2].ease .. ',' .. a[2].loops"), "0,1,6,1");

    struct Case {
        const char* value;     // What the script assigns.
        const char* message;   // Part of the error.
    };
    // Each row breaks one rule. Ease 34 is the first value past the table's 0 to 33, and the index
    // in the message counts from 1 as Lua does. The second row has a valid first setup, so a list
    // must be checked completely before it replaces the old one.
    const Case cases[] = {
        {"{{ease = 34}}", "animations[1]: ease is out of range"},
        {"{{}, {kind = 'move'}}", "animations[2]: kind must be a number"},
        {"{{kind = 1.5}}", "kind must be a whole number"},
        {"{{durtion = 1}}", "has no member 'durtion'"},
        {"{{duration = -1}}", "duration is out of range"},
        {"{{endValue = {x = 1, w = 2}}}", "endValue has no member 'w'"},
        {"{{id = 5}}", "id must be a string"},
        {"{{loopType = 2}}", "loopType is out of range"},
        {"5", "animations must be a list"},
    };
    for (const Case& c : cases) {
        const std::string err = lua.ErrorOf(std::string("anim.animations = ") + c.value);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.value << " -> " << err;
    }
    EXPECT_EQ(Eval("#anim.animations"), "2");  // nothing changed
}

TEST_F(OutsideTweenCutsceneTest, AScriptPlaysSkipsAndStopsACutsceneAndReadsItsPlayhead) {
    Story();
    Run(R"(
        cs = GameObject.Find('story'):GetComponent('Cutscene')
        cs:Play()
    )");
    Frames(0.5f);
    EXPECT_NEAR(std::stod(Eval("cs.playhead")), 0.5, 1e-3);
    EXPECT_EQ(Eval("tostring(cs.isPlaying) .. ',' .. cs.state .. ',' .. cs.duration .. ',' .. cs.groupCount"),
              "true,1,4,1");

    // Skipping goes to the next section start after the playhead: from 0.5 to 1.5, then from 1.5
    // to 3. No frame passes in between, so the clip at 2 s is entered by the skip itself.
    Run("cs:SkipCurrentSection()");
    EXPECT_EQ(Eval("cs.playhead"), "1.5");
    Run("cs:SkipCurrentSection()");
    EXPECT_EQ(Eval("cs.playhead"), "3");
    EXPECT_EQ(clipEnters, 1);  // crossed on the way

    // Sample moves the playhead without resuming, so the ten ticks that follow leave it at 0.25.
    // The state reads 1 while playing, 2 while paused and 0 once stopped.
    Run("cs:Pause(); cs:Sample(0.25)");
    Frames(0.2f);
    EXPECT_EQ(Eval("cs.playhead .. ',' .. cs.state"), "0.25,2");
    Run("cs:Stop()");
    EXPECT_EQ(Eval("cs.playhead .. ',' .. cs.state .. ',' .. tostring(cs.timingPrepared)"), "0,0,false");

    // Roles are cast by group name.
    Run("hero = GameObject('hero'); cs:SetActor('hero', hero)");
    // rawequal bypasses metamethods, so this holds only if the very same Lua object comes back,
    // not a second wrapper around the same game object.
    EXPECT_EQ(Eval("rawequal(cs:GetActor('hero'), hero)"), "true");
    EXPECT_NE(lua.ErrorOf("cs:GetActor('villain')").find("the cutscene has no group 'villain'"), std::string::npos);

    // Sections set from a script.
    Run("cs.sectionStarts = {2.5}; cs:Play(); cs:SkipCurrentSection()");
    // getItem counts from 0, unlike the Lua table that was assigned.
    EXPECT_EQ(Eval("cs.playhead .. ',' .. cs.sectionStarts:getItem(0)"), "2.5,2.5");
}

TEST_F(OutsideTweenCutsceneTest, ThePlayersStartAndEndCallbacksFire) {
    Story();
    Run(R"(
        player = GameObject.Find('story'):AddComponent('CutscenePlayer')
        started, finished = 0, 0
        player.onStarted = function() started = started + 1 end
        player.onFinished = function() finished = finished + 1 end
        player:Play()
    )");
    // onStarted has already run when Play returns; no frame is needed.
    EXPECT_EQ(Eval("started .. ',' .. finished .. ',' .. tostring(player.isPlaying)"), "1,0,true");
    EXPECT_EQ(Eval("player.duration"), "4");
    Frames(1.0f);
    EXPECT_NEAR(std::stod(Eval("player.time")), 1.0, 1e-3);

    Run("player:Pause()");
    EXPECT_EQ(Eval("tostring(player.isPaused) .. ',' .. tostring(player.isPlaying)"), "true,false");
    // Play after a pause resumes and does not count as a new start, so started is still 1 below.
    // From 1.0 s the skips land on 1.5, 3 and the end at 4, where onFinished waits for the next
    // tick.
    Run("player:Play(); player:Skip(); player:Skip(); player:Skip()");  // 1.5, 3, the end
    EXPECT_EQ(Eval("player.time .. ',' .. finished"), "4,0");
    Frames(kStep);  // reaching the end ends playback
    EXPECT_EQ(Eval("started .. ',' .. finished .. ',' .. player.time"), "1,1,0");

    // Setting the time of an idle cutscene starts it, paused there.
    Run("player.time = 2.2");
    // Jumping to 2.2 s passes the clip's start at 2 s, so the clip is entered a second time; the
    // first was the earlier skip from 1.5 to 3.
    EXPECT_EQ(Eval("started .. ',' .. player.time .. ',' .. tostring(player.isPaused)"), "2,2.2,true");
    EXPECT_EQ(clipEnters, 2);
    // Stopping early also calls onFinished, but the second Stop finds an idle player and adds
    // nothing. That gives 2 in total: one for the natural end and one for this stop.
    Run("player:Stop(); player:Stop()");
    EXPECT_EQ(Eval("finished"), "2");
    Run("player:Skip()");  // idle: nothing happens
    EXPECT_EQ(Eval("started .. ',' .. player.time"), "2,0");
}

TEST_F(OutsideTweenCutsceneTest, ATriggerColliderStartsThePlayerForTheRightTagOnce) {
    engine::Cutscene* cs = Story();
    GameObject* story = cs->gameObject();
    auto* box = story->AddComponent<engine::BoxCollider>();
    // A side of 2 reaches one unit from the centre, so the spheres are clear of the box at x = 8
    // and -8 and inside it at 0.5 and -0.5.
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    GameObject* stranger = world.CreateGameObject("stranger");
    // Gets the same kind of collider as the hero, so the tag is what decides between them.
    stranger->AddComponent<engine::SphereCollider>();
    stranger->transform()->SetPosition({8, 0, 0});
    GameObject* hero = world.CreateGameObject("hero");
    hero->SetTag("Player");
    hero->AddComponent<engine::SphereCollider>();
    hero->transform()->SetPosition({-8, 0, 0});
    Run(R"(
        story = GameObject.Find('story')
        player = story:AddComponent('CutscenePlayer')
        trigger = story:AddComponent('CutsceneTrigger')
        trigger.requiredTag = 'Player'
        started = 0
        player.onStarted = function() started = started + 1 end
    )");
    EXPECT_EQ(Eval("tostring(trigger.triggerOnce) .. ',' .. tostring(trigger.triggered)"), "true,false");
    // Lets one step pass with both spheres outside, so that each later move is a fresh entry.
    Frames(kStep);

    stranger->transform()->SetPosition({0.5f, 0, 0});
    Frames(2 * kStep);
    // An entry with the wrong tag must not use up the single trigger either, or the hero's entry
    // below would do nothing.
    EXPECT_EQ(Eval("started .. ',' .. tostring(trigger.triggered)"), "0,false");

    hero->transform()->SetPosition({-0.5f, 0, 0});
    Frames(2 * kStep);
    EXPECT_EQ(Eval("started .. ',' .. tostring(trigger.triggered) .. ',' .. tostring(player.isPlaying)"),
              "1,true,true");

    // Once triggered, a new entry and a call do nothing until it is armed again.
    Run("player:Stop()");
    // The hero has to leave for some steps and come back, because staying inside would not be a
    // new entry.
    hero->transform()->SetPosition({-8, 0, 0});
    Frames(2 * kStep);
    hero->transform()->SetPosition({-0.5f, 0, 0});
    Frames(2 * kStep);
    Run("trigger:Trigger()");
    EXPECT_EQ(Eval("started"), "1");
    Run("trigger.triggered = false; trigger:Trigger()");
    EXPECT_EQ(Eval("started .. ',' .. tostring(player.isPlaying)"), "2,true");
}
