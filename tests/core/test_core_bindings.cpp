// The script side of the transform, marker and engine helpers: out values
// after the result, the three Add forms chosen by count, tween callbacks as
// script functions under the frame driver, liveness of script values and
// collection of the script heap.

#include <gtest/gtest.h>

#include <string>

#include "core/scene/DrawCurveUtils.h"
#include "core/scene/EngineUtils.h"
#include "core/scene/wrap_DrawCurveUtils.h"
#include "core/scene/wrap_EngineUtils.h"
#include "core/scene/wrap_TransformUtils.h"
#include "engine/app/ProcessMemory.h"
#include "engine/log/Log.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Lightmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/ScriptProbe.h"

namespace {

using Kind = Utils::DrawCurveUtils::EDrawPointType;

// Gives each test a fresh world and script runtime. The tween manager and the marker list are
// static and outlive a test, so they are emptied both before and after it.
class CoreBindingsTest : public ::testing::Test {
protected:
    CoreBindingsTest() {
        engine::TweenManager::Default().KillAll();
        Utils::DrawCurveUtils::GameObjectList.clear();
        Utils::DrawCurveUtils::DrawPointType = Kind::None;
        lua_State* L = rt.State();
        testsupport::RegisterEngineLists(L);
        engine::lua::RegisterNow(
            L, {&Utils::BindIgnoreShadow, &Utils::BindTransformUtils, &Utils::BindDrawCurveUtils,
                &Utils::BindDrawPointType, &Utils::BindEngineUtils, &Utils::BindPlayableHelper,
                &Utils::BindAnimationGraphTypes});
    }
    // This body runs before the members are destroyed, so tweens with script callbacks and marker
    // references go while the runtime and the world still exist.
    ~CoreBindingsTest() override {
        engine::TweenManager::Default().KillAll();
        Utils::DrawCurveUtils::GameObjectList.clear();
        Utils::DrawCurveUtils::DrawPointType = Kind::None;
        engine::ProcessMemory::ClearScriptHeap();
    }

    // A failed ASSERT_TRUE leaves only this helper: the test is marked as failed, but its next
    // lines still run.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // pcall gives false and then the message; select(2, ...) drops the false. Code that raises
    // nothing leaves no second value to read.
    std::string ErrorOf(const std::string& code) {
        return Eval("select(2, pcall(function() " + code + " end))");
    }

    engine::World world;  // before the runtime, so boxes never outlive objects' world
    engine::lua::ScriptRuntime rt;
    // Built from rt, so it has to stay declared after it.
    testsupport::ScriptProbe lua{rt};
};

TEST_F(CoreBindingsTest, TransformHelpersGiveOutValuesAfterTheResult) {
    // Results go into globals because later Eval calls are separate chunks. The local TU ends with
    // this chunk, which is why the checks below spell out Utils.TransformUtils.
    Run(R"(
        local TU = Utils.TransformUtils
        go = GameObject("hero")
        TU.SetPosition(go.transform, 1, 2, 3)
        x, y, z = TU.GetPosition(go.transform)
        n = select('#', TU.GetPosition(go.transform))
        child = GameObject("weapon_x")
        child.transform:SetParent(go.transform)
        found = TU.RecursiveFind(go.transform, "weapon_x")
        fuzzy = TU.FuzzyRecursiveFind(go.transform, "pon")
        ok = TU.IsAncestor(go.transform, child.transform)
        ox, oz = TU.TransformXz(0, 1, 90)
        p, e = TU.GetAfterOffsetEulerAndPos(Vector3(1, 0, 0), Vector3(0, 90, 0), Vector3(0, 45, 0), Vector3(0, 0, 2))
    )");
    // The trailing 3 is the number of values GetPosition returned: x, y and z, with no extra value
    // in front.
    EXPECT_EQ("1 2 3 3", Eval("x .. ' ' .. y .. ' ' .. z .. ' ' .. n"));
    EXPECT_EQ("weapon_x", Eval("found.name"));
    EXPECT_EQ("true", Eval("fuzzy == found"));
    EXPECT_EQ("true", Eval("ok"));
    // Turning (x 0, z 1) by 90 degrees gives (1, 0). Adding 0.5 and flooring rounds to the nearest
    // integer, so small float errors of the rotation do not matter.
    EXPECT_EQ("1 0", Eval("math.floor(ox + 0.5) .. ' ' .. math.floor(oz + 0.5)"));
    // The offset of 2 along z is turned by the starting 90 degrees and lands on x: 1 + 2 = 3. The
    // angles add up: 90 + 45 = 135. Turning the offset by 135 degrees instead would give about
    // 2.4.
    EXPECT_EQ("3 135", Eval("math.floor(p.x + 0.5) .. ' ' .. math.floor(e.y + 0.5)"));
    EXPECT_EQ("hero/weapon_x", Eval("Utils.TransformUtils.DebugTraverseName(child.transform)"));
    EXPECT_EQ("TransformUtils.SetPosition: the transform is missing",
              ErrorOf("Utils.TransformUtils.SetPosition(nil, 0, 0, 0)"));
}

TEST_F(CoreBindingsTest, DOMoveAndDOPathCallScriptFunctionsWhenTheyEnd) {
    // The 4 given to DOPath acts as a speed: the path is 4 units long and ends after one second,
    // together with the one-second moves. The third move has a nil callback and must end without
    // trouble.
    Run(R"(
        local TU = Utils.TransformUtils
        mover = GameObject("mover")
        walker = GameObject("walker")
        moved, walked = 0, 0
        TU.DOMove(mover.transform, Vector3(8, 0, 0), 1, function() moved = moved + 1 end)
        TU.DOPath(walker.transform, {Vector3(0, 0, 2), Vector3(0, 0, 4)}, 4, function() walked = walked + 1 end)
        TU.DOMove(GameObject("quiet").transform, Vector3(1, 0, 0), 1, nil)
    )");
    world.Tick(0.5f);
    // The move is eased, not linear: halfway through its second it has covered a quarter of the
    // way, 8 * 0.5 * 0.5 = 2.
    EXPECT_EQ("2", Eval("mover.transform.position.x"));
    EXPECT_EQ("0 0", Eval("moved .. ' ' .. walked"));
    world.Tick(0.5f);
    // Both tweens reach their end in this tick, and each callback has run exactly once.
    EXPECT_EQ("1 1", Eval("moved .. ' ' .. walked"));
    EXPECT_EQ("4", Eval("walker.transform.position.z"));

    // Paused by target, then resumed.
    Run(R"(
        Utils.TransformUtils.DOMove(mover.transform, Vector3(0, 0, 0), 1, function() moved = moved + 1 end)
        Utils.TransformUtils.DOPause(mover.transform)
    )");
    // A whole second passes while paused, which would have finished the tween; the position must
    // stay at 8.
    world.Tick(1.0f);
    EXPECT_EQ("8", Eval("mover.transform.position.x"));
    Run("Utils.TransformUtils.DOPlay(mover.transform)");
    world.Tick(1.0f);
    // The paused second did not count, so the tween needed this full second to get from 8 to 0.
    // Its callback raises moved from 1 to 2.
    EXPECT_EQ("0 2", Eval("mover.transform.position.x .. ' ' .. moved"));
}

TEST_F(CoreBindingsTest, MarkerAddFormsAreChosenByCount) {
    // Selected from the host, since scripts have no SetEnabled; without it the Add calls below
    // would be ignored.
    Utils::DrawCurveUtils::SetEnabled(Kind::PathFinding);
    Run(R"(
        local DC = Utils.DrawCurveUtils
        local T = DC.EDrawPointType
        enabled = DC.IsEnabled(T.PathFinding)
        DC.Add(T.PathFinding, 12, Vector3(1, 2, 3))
        DC.Add(T.PathFinding, "red", Vector3(0, 0, 0), Color(1, 0, 0, 1))
        DC.Add(T.PathFinding, "big", Vector3(0, 0, 0), Color(0, 1, 0, 1), Vector3(2, 2, 2))
        DC.Add(T.Jump, "skipped", Vector3(0, 0, 0))
        kinds = T.None .. T.Jump .. T.PathFinding .. T.ClickGround .. T.RaycastByCamera .. T.RaycastBySkill .. T.RaycastByArrange
        selected = DC.DrawPointType
    )");
    EXPECT_EQ("true", Eval("enabled"));
    // The enum values joined in order, so a changed or reordered value shows up here.
    EXPECT_EQ("0123456", Eval("kinds"));
    EXPECT_EQ("2", Eval("selected"));
    // A reference to the static list, not a copy, so it also shows what Start does further down.
    auto& list = Utils::DrawCurveUtils::GameObjectList;
    // Four Add calls, three markers: Jump is not the selected kind. The assertion also guards the
    // indexing below.
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("Cube_12", list[0]->name());
    EXPECT_EQ(engine::Vec3(1, 2, 3), list[0]->transform()->position());
    // The three-argument form falls back to opaque blue.
    EXPECT_EQ(engine::Color(0, 0, 1, 1),
              list[0]->GetComponent<engine::Renderer>()->sharedMaterial()->color());
    EXPECT_EQ(engine::Color(1, 0, 0, 1),
              list[1]->GetComponent<engine::Renderer>()->sharedMaterial()->color());
    EXPECT_EQ(engine::Vec3(2), list[2]->transform()->localScale());
    EXPECT_EQ("nil", Eval("Utils.DrawCurveUtils.SetEnabled"));  // host only

    // Start clears the three markers before adding its own, which leaves one.
    Run("Utils.DrawCurveUtils.Start(Utils.DrawCurveUtils.EDrawPointType.PathFinding, 'only', Vector3(0, 0, "
        "0))");
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("Cube_only", list[0]->name());
}

TEST_F(CoreBindingsTest, MarkerListAndRememberedLightmapAreReachableFromScripts) {
    Utils::DrawCurveUtils::SetEnabled(Kind::PathFinding);
    auto day = std::make_shared<engine::Texture2D>("day");
    // Gives DisableLightmap a texture to remember; the test keeps day to compare pointers later.
    engine::LightmapSettings::SetLightmaps({engine::LightmapData{day, nullptr, nullptr}});
    // Reading GameObjectList hands the script a copy, so Add on it changes nothing until the list
    // is assigned back. After that assignment Clear destroys both Cube_a and mine.
    Run(R"(
        local DC = Utils.DrawCurveUtils
        local EU = Utils.EngineUtils
        DC.Add(DC.EDrawPointType.PathFinding, 'a', Vector3(0, 0, 0))
        listed = DC.GameObjectList
        first = listed:getItem(0).name
        mine = GameObject('mine')
        local markers = DC.GameObjectList
        markers:Add(mine)
        DC.GameObjectList = markers          -- the next Clear destroys it too
        DC.Clear(DC.EDrawPointType.PathFinding)
        before = EU.texture2D
        EU.DisableLightmap()
        remembered = EU.texture2D
        EU.texture2D = nil
    )");
    // The earlier copy still counts one entry after Clear, but the entry reads as nil because its
    // object is gone. The static list itself is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"listed.Count", "1"},
        {"first", "Cube_a"},
        {"listed:getItem(0)", "nil"},  // the copy's markers were destroyed with the rest
        {"Utils.EngineUtils.IsObjectAlive(mine)", "false"},
        {"Utils.DrawCurveUtils.GameObjectList.Count", "0"},
        {"before", "nil"},
        {"remembered.name", "day"},
    };
    for (auto [expr, expected] : cases)
        EXPECT_EQ(Eval(expr), expected) << expr;
    EXPECT_EQ(nullptr, engine::GameObject::Find("mine"));
    // Assigning nil in the script resets the host's pointer as well.
    EXPECT_EQ(nullptr, Utils::EngineUtils::texture2D);

    // A texture handed back by a script is the one the switch restores.
    Run("Utils.EngineUtils.texture2D = remembered Utils.EngineUtils.EnableLightmap()");
    ASSERT_EQ(1u, engine::LightmapSettings::lightmaps().size());
    EXPECT_EQ(day, engine::LightmapSettings::lightmaps()[0].lightmapColor);
    // The fixture does not reset these two statics, so the test does it here to keep them from
    // reaching the next test.
    Utils::EngineUtils::texture2D.reset();
    engine::LightmapSettings::lightmaps().clear();
}

TEST_F(CoreBindingsTest, LivenessCallbacksReceiversAndText) {
    // IsObjectAlive is tried on a live object, nil, a destroyed object and a plain table, in that
    // order.
    Run(R"(
        local EU = Utils.EngineUtils
        go = GameObject("thing")
        doomed = GameObject("doomed")
        Object.DestroyImmediate(doomed)
        alive = tostring(EU.IsObjectAlive(go)) .. tostring(EU.IsObjectAlive(nil)) ..
                tostring(EU.IsObjectAlive(doomed)) .. tostring(EU.IsObjectAlive({}))
        valid = tostring(EU.IsCallbackValid(function() end)) .. tostring(EU.IsCallbackValid(nil))
        receivers = EU.GetMsgReceiver(go).Count
        dots = EU.TransCharsWithDot("abcdefgh", 2, true) .. "|" .. EU.TransCharsWithDot("张三丰大侠客人", 3, true)
        source = EU.AddAudioComponent(go, 1, 2, 30, 1)
    )");
    // A destroyed object counts as dead although the script still holds its value, while a plain
    // table counts as alive.
    EXPECT_EQ("truefalsefalsetrue", Eval("alive"));
    EXPECT_EQ("truefalse", Eval("valid"));
    EXPECT_EQ("0", Eval("receivers"));
    // Two Latin letters take the room of one Han character: a limit of 2 keeps four letters, a
    // limit of 3 keeps three Han characters. The dots here match the limit, two and three.
    EXPECT_EQ("abcd..|张三丰...", Eval("dots"));
    EXPECT_EQ("true", Eval("source ~= nil"));
}

TEST_F(CoreBindingsTest, CollectionAndTotalsReachTheScriptHeap) {
    // The 20000 small tables make up most of the heap, so dropping them before RuntimeGc must
    // shrink it clearly.
    Run(R"(
        junk = {}
        for i = 1, 20000 do junk[i] = {i} end
        before = collectgarbage("count")
        total = Utils.EngineUtils.GetTotalMemory(false)
        junk = nil
        Utils.EngineUtils.RuntimeGc()
        after = collectgarbage("count")
        Utils.EngineUtils.RuntimeGc0()
    )");
    EXPECT_EQ("true", Eval("after < before / 2"));
    // collectgarbage("count") reports kilobytes and GetTotalMemory bytes, hence the factor 1024.
    EXPECT_EQ("true", Eval("total >= before * 1024"));
    EXPECT_GT(engine::ProcessMemory::ScriptHeapBytes(), 0);

    // A closed runtime is never touched: its heap reads empty.
    {
        engine::lua::ScriptRuntime other;
        testsupport::RegisterEngineLists(other.State());
        // Binding the engine helpers into a second runtime makes that one the source of the heap
        // figure.
        engine::lua::RegisterNow(other.State(), {&Utils::BindEngineUtils});
        EXPECT_GT(engine::ProcessMemory::ScriptHeapBytes(), 0);
    }
    // The fixture's runtime is still open, yet the figure is 0: closing the second runtime does
    // not switch back to the first.
    EXPECT_EQ(0, engine::ProcessMemory::ScriptHeapBytes());
    // With no runtime to collect, the call must simply return.
    Utils::EngineUtils::RuntimeGc();
}

TEST_F(CoreBindingsTest, MixerHelpersTakeGraphValues) {
    // Output 0 of the clip goes to input 1 of the mixer. The second, identical connect is there to
    // be refused.
    Run(R"(
        local PH = Utils.PlayableHelper
        graph = PlayableGraph.Create("g")
        mixer = graph:CreateAnimationMixer(2)
        clip = graph:CreateAnimationClip("run")
        connected = PH.ConnectAnimationClip2AnimationMixer(graph, clip, 0, mixer, 1)
        again = PH.ConnectAnimationClip2AnimationMixer(graph, clip, 0, mixer, 1)
        PH.SetInputWeight4AnimationMixer(mixer, 1, 0.5)
        weight = PH.GetInputWeight4AnimationMixer(mixer, 1)
        PH.SetInputTime4AnimationMixer(mixer, 1, 2.5)
        count = PH.GetInputCount4AnimationMixer(mixer)
    )");
    EXPECT_EQ("true false", Eval("tostring(connected) .. ' ' .. tostring(again)"));
    // The time was set through the mixer's input 1 and is read from the clip itself, which proves
    // that the call reaches the connected playable.
    EXPECT_EQ("0.5 2 2.5", Eval("weight .. ' ' .. count .. ' ' .. clip:GetTime()"));
    // With two inputs the valid ports are 0 and 1; port 5 raises a script error instead of
    // returning a weight.
    EXPECT_EQ("input port 5 out of range (input count 2)",
              ErrorOf("Utils.PlayableHelper.GetInputWeight4AnimationMixer(mixer, 5)"));
    Run("Utils.PlayableHelper.DestroyPlayable4AnimationMixer(graph, mixer)");
    // The script value outlives the playable it refers to and reports itself as invalid.
    EXPECT_EQ("false", Eval("mixer:IsValid()"));
}

}  // namespace
