// Script conditions on cutscene tracks, the hero-actor swap of the role
// modes and LuaPut as scripts fill it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/HostBindings.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "presentation/cutscene/LuaPut.h"
#include "tests/support/ScriptProbe.h"

namespace {

using engine::Cutscene;
using engine::CutsceneTrackKind;
using engine::GameObject;
using C = LuaCondition;

// Ties the engine's cutscenes to LuaPut through the installed hooks. The hooks are global, like
// the instance, so the destructor puts empty ones back. With a duration of 2 s, a sample at 1.0 is
// the middle of the cutscene and one at 2.0 its end.
class CutsceneConditions : public ::testing::Test {
protected:
    CutsceneConditions() {
        LuaPut::ResetInstance();
        InstallCutsceneHooks();
        cutscene = GameObject::Create("cutscene")->AddComponent<Cutscene>();
        cutscene->duration = 2.0f;
    }
    ~CutsceneConditions() override {
        engine::SetCutsceneHooks({});
        LuaPut::ResetInstance();
    }
    // Asks for the instance on each call instead of keeping it, because a script may put another
    // object in its place.
    LuaPut& put() { return *LuaPut::GetInstance(); }

    engine::World world;
    Cutscene* cutscene = nullptr;
};

TEST_F(CutsceneConditions, ConditionsFollowTheHeroSexAndCareer) {
    struct Hero {
        bool boy;
        int career;
        std::vector<C> hold;
        std::vector<C> fail;
    };
    // A career condition holds only if both sex and career fit, and several conditions may name
    // the same career: at 5 both isJIAN_Girl and isJsGirl hold. The failing lists mix the wrong
    // sex with the wrong career.
    const std::vector<Hero> heroes = {
        {false, 5, {C::isJIAN_Girl, C::isJsGirl, C::isGirl, C::None}, {C::isJIAN_Boy, C::isJsBoy, C::isBoy, C::isXhGirl}},
        {true, 22, {C::isHuaYu_Boy, C::isBoy}, {C::isHuaYu_Girl, C::isChong_Boy}},
        {false, 22, {C::isHuaYu_Girl}, {C::isHuaYu_Boy}},
        {true, 12, {C::isGwBoy, C::isSHU_Boy}, {C::isGwGirl, C::isSHU_Girl, C::isYI_Boy}},
        {true, 18, {C::isChong_Boy}, {C::isChong_Girl, C::isQsBoy}},
    };
    for (const Hero& h : heroes) {
        put().isBoy = h.boy;
        put().career = h.career;
        for (C c : h.hold) EXPECT_TRUE(put().Check(static_cast<int>(c))) << h.career << " " << static_cast<int>(c);
        for (C c : h.fail) EXPECT_FALSE(put().Check(static_cast<int>(c))) << h.career << " " << static_cast<int>(c);
    }
    // Exactly one condition per career pair for each sex among 1..26.
    put().isBoy = true;
    put().career = 7;
    int held = 0;
    // Counting over the whole range catches a condition that holds for a career it should not,
    // which the rows above would miss.
    for (int v = 1; v <= 26; ++v) held += put().Check(v) ? 1 : 0;
    EXPECT_EQ(2, held);  // isBoy and isDjBoy
    // Role sexes.
    EXPECT_TRUE(put().Check(static_cast<int>(C::isRole1_Boy)));
    EXPECT_TRUE(put().Check(static_cast<int>(C::isRole2_Girl)));
    EXPECT_FALSE(put().Check(static_cast<int>(C::isRole2_Boy)));
    // Numbers that are no condition simply do not hold; they raise no error.
    for (int v : {-1, 43, 1000}) EXPECT_FALSE(put().Check(v)) << v;
}

// Only one Animator track of a group may play. The last one whose condition holds wins, and each
// other candidate is dropped with a log entry.
TEST_F(CutsceneConditions, OneAnimatorTrackPlaysAndAudioTakesTheScriptVolume) {
    auto* g = cutscene->AddGroup("Hero");
    auto* a1 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* a2 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* a3 = g->AddTrack(CutsceneTrackKind::Animator);
    auto* audio = g->AddTrack(CutsceneTrackKind::Audio);
    put().volume = 0.25f;
    {
        // The inner scope ends this capture before the second one starts, so each count belongs to
        // one PrepareTiming.
        engine::LogCapture log;
        cutscene->PrepareTiming();
        EXPECT_EQ(2u, log.Entries().size());
        EXPECT_TRUE(a3->timed());
        EXPECT_FALSE(a2->timed() || a1->timed());
        // The audio track gets its volume from LuaPut in the same step that picks the tracks.
        EXPECT_FLOAT_EQ(0.25f, audio->volume);
    }
    // The default hero is a boy, so a3 drops out and a2 is now the last candidate. Only a1 is
    // logged: a failed condition is no conflict.
    a3->luacondition = static_cast<int>(C::isGirl);  // fails for the default hero
    engine::LogCapture log;
    cutscene->PrepareTiming();
    EXPECT_EQ(1u, log.Entries().size());
    EXPECT_TRUE(a2->timed());
    EXPECT_FALSE(a3->timed() || a1->timed());
}

TEST_F(CutsceneConditions, ReplacementAndRoleSetters) {
    put().SetReplace(3, "c");
    // Valid slots are 0 to 9. The three others lie just past the end, just before the start and
    // far before it, and must leave all ten slots as they were.
    for (int bad : {10, -1, -100}) put().SetReplace(bad, "x");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(i == 3 ? "c" : "", put().replaceStr[i]) << i;
    GameObject* g = GameObject::Create("g");
    // The number is not the role's own: 0 fills Role2Go and 1 fills Role1Go.
    put().SetRoleGo(0, g);
    EXPECT_EQ(g, put().Role2Go.Get());
    EXPECT_FALSE(put().Role1Go);
    put().SetRoleGo(1, g);
    EXPECT_EQ(g, put().Role1Go.Get());
}

TEST_F(CutsceneConditions, AMissingRoleObjectPlaysACopyThatIsGoneAfterwards) {
    GameObject* authored = GameObject::Create("authored");
    auto* g = cutscene->AddGroup();
    g->actor = authored;
    g->referenceMode = engine::UseRole1;
    cutscene->Play();
    engine::LogCapture log;
    cutscene->Sample(1.0);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("没有找到可替换的Hero", log.Entries()[0].text);
    // Held as a Ref, not a bare pointer, so that it can tell afterwards that the object is gone.
    engine::Ref<GameObject> copy = g->actor;
    ASSERT_TRUE(copy);
    EXPECT_NE(authored, copy.Get());
    EXPECT_EQ(authored, g->originalActor.Get());
    // Reaching the duration ends the cutscene, and with it the swap.
    cutscene->Sample(2.0);
    EXPECT_FALSE(copy);  // destroyed
    EXPECT_EQ(authored, g->actor.Get());
    EXPECT_FALSE(g->originalActor);
}

// A role object that scripts supplied is borrowed, not owned: it is switched on for the cutscene,
// and at the end it is neither destroyed nor moved back.
TEST_F(CutsceneConditions, ALiveRoleObjectKeepsThePlacementTheCutsceneGaveIt) {
    GameObject* authored = GameObject::Create("authored");
    GameObject* role = GameObject::Create("role2");
    // Starts inactive, so the activeSelf check below proves that the swap turned it on.
    role->SetActive(false);
    put().Role2Go = role;
    auto* g = cutscene->AddGroup();
    g->actor = authored;
    g->referenceMode = engine::UseRole2;
    g->initialTransformation = engine::InitialUseLocal;
    g->localStartPosition = {4, 0, 1};
    cutscene->Play();
    cutscene->Sample(1.0);
    EXPECT_EQ(role, g->actor.Get());
    EXPECT_TRUE(role->activeSelf());
    role->transform()->SetPosition({7, 0, 0});  // moved by the cutscene's clips
    cutscene->Sample(2.0);
    EXPECT_FALSE(role->IsDestroyed());
    EXPECT_FLOAT_EQ(7.0f, role->transform()->position().x);
    EXPECT_EQ(authored, g->actor.Get());
}

// Calls the swap and the restore directly, without playing, to pin down what is remembered between
// them.
TEST_F(CutsceneConditions, SwapDecisions) {
    GameObject* authored = GameObject::Create("authored");
    auto* g = cutscene->AddGroup();
    g->actor = authored;
    g->RestoreHeroActor(nullptr);  // no swap yet: nothing happens
    EXPECT_EQ(authored, g->actor.Get());
    GameObject* r1 = GameObject::Create("r1");
    GameObject* r2 = GameObject::Create("r2");
    g->RepalceHeroActor(r1);
    // Were the remembered actor written on each swap, r1 would now take its place and the authored
    // one would be lost.
    g->RepalceHeroActor(r2);  // the authored actor stays remembered
    EXPECT_EQ(authored, g->originalActor.Get());
    g->RestoreHeroActor(r2);
    EXPECT_EQ(authored, g->actor.Get());

    // A copy made for a missing role object is destroyed even when a role
    // object has been given before the restore.
    g->RepalceHeroActor(nullptr);
    // Whether the actor is destroyed at the restore depends on how it came about, not on the
    // object handed in, so r1 below does not save the copy.
    engine::Ref<GameObject> copy = g->actor;
    ASSERT_NE(authored, copy.Get());
    g->RestoreHeroActor(r1);
    EXPECT_FALSE(copy);  // destroyed
    EXPECT_EQ(authored, g->actor.Get());
}

// Adds a script runtime that knows the engine's and the host's types, so the same instance can be
// filled from a script and read from C++.
class LuaPutScripts : public CutsceneConditions {
protected:
    LuaPutScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), app::HostBindList());
    }
    engine::lua::ScriptRuntime rt;
    // Holds on to rt, which therefore has to be declared before it.
    testsupport::ScriptProbe lua{rt};
};

// The whole path: the script sets hero, role object, words and callback, then the cutscene chooses
// its track and actor by them.
TEST_F(LuaPutScripts, TheCutsceneFollowsWhatTheScriptsFilledIn) {
    GameObject* authored = GameObject::Create("authored");
    auto* g = cutscene->AddGroup("Hero");
    g->actor = authored;
    g->referenceMode = engine::UseRole1;
    auto* boyTrack = g->AddTrack(CutsceneTrackKind::Animator);
    boyTrack->luacondition = static_cast<int>(C::isJsBoy);
    auto* girlTrack = g->AddTrack(CutsceneTrackKind::Animator);
    girlTrack->luacondition = static_cast<int>(C::isJsGirl);
    // The slot 10 in the script is outside the range and must be ignored without failing the run.
    // Of the three checks only 12 holds for a girl of career 5; 99 is no condition.
    ASSERT_TRUE(lua.Run(R"(
        local p = LuaPut.GetInstance()
        p.isBoy = false
        p.career = 5
        p.HeroName = "阿青"
        hero = GameObject("hero")
        p:SetRoleGo(1, hero)
        p:SetReplace(0, "x")
        p:SetReplace(10, "ignored")
        weather = {}
        p.ActSetWeather = function(t) weather[#weather + 1] = t end
        same = LuaPut.instance == p
        checks = tostring(p:Check(12)) .. " " .. tostring(p:Check(11)) .. " " .. tostring(p:Check(99))
    )"));
    EXPECT_EQ("true", lua.Eval("tostring(same)"));
    EXPECT_EQ("true false false", lua.Eval("checks"));
    EXPECT_EQ("x", put().replaceStr[0]);
    EXPECT_EQ("", put().replaceStr[9]);
    EXPECT_EQ("阿青", put().HeroName);
    // Play comes after the script, so the tracks are judged by the values it set. For a girl of
    // career 5 that leaves only girlTrack.
    cutscene->Play();
    cutscene->Sample(1.0);
    EXPECT_TRUE(girlTrack->timed());
    EXPECT_FALSE(boyTrack->timed());
    ASSERT_TRUE(g->actor);
    EXPECT_EQ("hero", g->actor->name());
    // Goes the other way: a call from C++ runs the script's function, which appends to its table.
    put().ActSetWeather(3);
    EXPECT_EQ("3", lua.Eval("tostring(weather[1])"));
    // Assigning a table of two fills the first two slots, replacing the x set before, and the
    // slots after them read as empty.
    ASSERT_TRUE(lua.Run("LuaPut.instance.replaceStr = {'a', 'b'}"));
    EXPECT_EQ("a", put().replaceStr[0]);
    EXPECT_EQ("b", put().replaceStr[1]);
    EXPECT_EQ("", put().replaceStr[2]);
    cutscene->Sample(2.0);
    EXPECT_EQ(authored, g->actor.Get());
}

// A script may create the object itself and make it the instance. From then on C++ and scripts
// have to see that one object, even when no script variable names it any more.
TEST_F(LuaPutScripts, AScriptMadeObjectStartsWithTheDefaultsAndLivesOnAsTheInstance) {
    ASSERT_TRUE(lua.Run(R"(
        local p = LuaPut()
        made = {}
        for _, k in ipairs({"isBoy", "career", "HeroName", "isRole1Boy", "isRole2Boy", "volume"}) do
            made[k] = tostring(p[k])
        end
        p.career = 4
        p.isBoy = false
        LuaPut.instance = p
        same = rawequal(LuaPut.GetInstance(), p)
    )"));
    // The volume is a float of 0.8. A script number is a double, so it prints with the float's
    // rounding error, as 0.80000001192093.
    const struct {
        const char* field;
        const char* value;
    } defaults[] = {{"isBoy", "true"},      {"career", "1"},       {"HeroName", "我"},
                    {"isRole1Boy", "true"}, {"isRole2Boy", "false"}, {"volume", "0.80000001192093"}};
    for (const auto& d : defaults)
        EXPECT_EQ(d.value, lua.Eval(std::string("made.") + d.field)) << d.field;
    // The script compared with rawequal, so the getter handed back the very same script value, not
    // a second wrapper around the object.
    EXPECT_EQ("true", lua.Eval("tostring(same)"));
    // The script keeps no reference of its own: the conditions still read the object it put in.
    ASSERT_TRUE(lua.Run("same = nil; collectgarbage(); collectgarbage()"));
    // Career 4 and the sex set in the script decide this, not the defaults of career 1 and a boy.
    EXPECT_TRUE(put().Check(static_cast<int>(C::isSsGirl)));
    EXPECT_FALSE(put().Check(static_cast<int>(C::isSsBoy)));
    EXPECT_EQ("4", lua.Eval("tostring(LuaPut.instance.career)"));
}

}  // namespace
