// The day cycle, fog, building fade, water and scene set-up classes as
// scripts see them under the host's whole bind list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/HostBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/atmosphere/WeatherSystem.h"
#include "tests/support/ScriptProbe.h"

namespace {

class AtmosphereScripts : public ::testing::Test {
protected:
    AtmosphereScripts() {
        // Shader globals are static and outlive a test, so they are cleared on the way in as well
        // as in the destructor.
        engine::Shader::ResetGlobals();
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), app::HostBindList());
    }
    ~AtmosphereScripts() override { engine::Shader::ResetGlobals(); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

TEST_F(AtmosphereScripts, TheNewClassesAreRegistered) {
    for (const char* name : {"WeatherSystem", "HeightFogInfo", "DepthZ", "Water", "LODGroupClassify", "SceneSetting",
                             "ResetScene", "SceneEffectManager", "SceneAnimatorEffectManager",
                             "WeatherSystem.DAYTIMETYPE", "Water.WaterMode"})
        EXPECT_EQ("table", Eval("type(" + std::string(name) + ")")) << name;
    EXPECT_EQ("1", Eval("WeatherSystem.DAYTIMETYPE.DAYTIME_MOON"));
    EXPECT_EQ("1", Eval("Water.WaterMode.Reflective"));
    EXPECT_EQ("4", Eval("WeatherSystem.PhasesPerDay"));
}

TEST_F(AtmosphereScripts, AScriptDrivesTheDayAndHearsThePhaseChanges) {
    // Two results come from arithmetic on the clock. With four phases a day, 0.75 of a day is
    // where the fourth phase begins. A time of 125.7 seconds is 2 minutes and 5.7 seconds, and the
    // fraction is dropped, giving 2:5.
    ASSERT_TRUE(lua.Run(R"(
        local go = GameObject("weather")
        ws = go:AddComponent("WeatherSystem")
        heard = {}
        ws.OnPhaseChanged = function(p) heard[#heard + 1] = p end
        ws.m_FogNoonColor = Color(1, 1, 1, 1)
        ws:SetPhase(2)
        phase, kind = ws:GetPhase(), ws:GetCurrentDayTimeType()
        ws:SetTime(0.75)
        night = ws:GetPhase()
        ws.SecondsPerDay = 3600
        ws.m_nCurrentDayTime = 125.7
        clock = ws:GetCurrentDayTimeMinute() .. ":" .. ws:GetCurrentDayTimeSeconds()
        ws:Pause(true)
    )"));
    EXPECT_EQ("2 1", Eval("phase .. ' ' .. kind"));
    EXPECT_EQ("4", Eval("night"));
    EXPECT_EQ("2:5", Eval("clock"));
    EXPECT_EQ("0", Eval("#heard"));  // jumps raise no phase change
    world.Tick(0.1f);  // the component starts, resetting its clock
    // A 20 second day has phases of 5 seconds, so 4.95 is just short of the end of phase 1. The 12
    // ticks add 1.2 seconds, which crosses that one boundary and reports phase 2 once.
    ASSERT_TRUE(lua.Run("ws.SecondsPerDay = 20; ws.m_nCurrentDayTime = 4.95; ws:SetSpeed(1)"));
    for (int i = 0; i < 12; ++i)
        world.Tick(0.1f);
    EXPECT_EQ("1 2", Eval("#heard .. ' ' .. tostring(heard[1])"));
}

TEST_F(AtmosphereScripts, FogPushesAndTheBuildingFadeCallback) {
    // The field is written as fog["end"] because end is a reserved word in Lua. The callback keeps
    // the local hero reachable after the chunk has ended.
    ASSERT_TRUE(lua.Run(R"(
        local fog = GameObject("fog"):AddComponent("HeightFogInfo")
        fog.start = 10
        fog["end"] = 100
        fog:ChageFog(3, 30)
        fog:BackChageFog()
        fogStart = fog.start

        local camGo = GameObject("Main Camera")
        camGo.tag = "MainCamera"
        camGo:AddComponent("Camera")
        local hero = GameObject("hero")
        hero.transform.position = Vector3(0, 0, 10)
        fade = GameObject("fade"):AddComponent("DepthZ")
        fade._GetTransform = function() return hero.transform end
        fade.ZSwitch = 1
    )"));
    EXPECT_EQ("10", Eval("fogStart"));
    // A 10 here rather than 3 shows that the value the shaders read is the one from before
    // ChageFog.
    EXPECT_FLOAT_EQ(10.0f, engine::Shader::GetGlobalFloat("Start"));
    world.Tick(0.1f);
    EXPECT_EQ("10", Eval("math.floor(fade.Z + 0.5)"));  // 10 ahead of the camera
    EXPECT_EQ("hero", Eval("fade.Hero.gameObject.name"));
}

TEST_F(AtmosphereScripts, WaterAndSceneSetUpMembers) {
    // The ResetScene calls have no result to compare; they only have to run without an error,
    // which the ASSERT_TRUE around the chunk checks.
    ASSERT_TRUE(lua.Run(R"(
        local go = GameObject("water")
        water = go:AddComponent("Water")
        mode, size, enabled = water:GetWaterMode(), water.m_TextureSize, water.enabled
        water.m_WaterMode = Water.WaterMode.Simple
        simple = water:GetWaterMode()

        local lods = GameObject("lods"):AddComponent("LODGroupClassify")
        lods.Low = 0.2
        lods:Adjust(1)
        quality = lods.currentQuality

        local setting = GameObject("setting"):AddComponent("SceneSetting")
        setting.cameraMask = GameObject("mask")
        local cam = GameObject("cam"):AddComponent("Camera")
        setting:SetCamera(cam)
        children = cam.transform.childCount

        local reset = GameObject("reset"):AddComponent("ResetScene")
        reset:OnEnterScene("town")
        reset:OnLeaveScene("town")
        manager = GameObject("scene"):AddComponent("SceneEffectManager")
        hasProbe = manager.reflectionProbeObj == nil
    )"));
    EXPECT_EQ("1 256 false", Eval("mode .. ' ' .. size .. ' ' .. tostring(enabled)"));  // no renderer: off
    EXPECT_EQ("0", Eval("simple"));
    EXPECT_EQ("1", Eval("quality"));
    EXPECT_EQ("1", Eval("children"));
    // hasProbe holds the result of a comparison with nil, so true means that no probe object is
    // set.
    EXPECT_EQ("true", Eval("hasProbe"));
}

TEST_F(AtmosphereScripts, TheBlendCurveAndMaterialGroupsAreTheScriptsToSet) {
    // At the start of a phase the fraction passed is 0: only the curve moves the colour blend.
    const struct {
        // Lua source pasted into the chunk below. With nil the component keeps its own curve. The
        // curves work in percent, so a constant 50 gives a blend of 0.5 and a constant 100 a blend
        // of 1.
        const char* curve;
        float grey;
    } cases[] = {{"nil", 0.0f}, {"AnimationCurve.Constant(0, 100, 50)", 0.5f},
                 {"AnimationCurve.Linear(0, 100, 100, 100)", 1.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(lua.Run(std::string(R"(
            local ws = GameObject("weather"):AddComponent("WeatherSystem")
            ws.m_FogMorningColor = Color(0, 0, 0, 1)
            ws.m_FogNoonColor = Color(1, 1, 1, 1)
            local curve = )") + c.curve + R"(
            if curve then ws.m_MaterialCurve = curve end
            ws:SetPhase(1)
        )")) << c.curve;
        EXPECT_NEAR(c.grey, engine::RenderSettings::fogColor.r, 1e-5f) << c.curve;
    }

    // A script hands one day cycle's material groups to another, which then colours them.
    auto* source = engine::GameObject::Create("source")->AddComponent<WeatherSystem>();
    auto wall = std::make_shared<engine::Material>("wall");
    // One group with one material, matched by the single entry in each colour list of the script.
    // Both entries are the same grey, so the result does not depend on how far the blend has gone.
    source->m_MaterialList.MasterList = {ListContainer{{wall}}};
    ASSERT_TRUE(lua.Run(R"(
        local source = GameObject.Find("source"):GetComponent("WeatherSystem")
        local ws = GameObject("copy"):AddComponent("WeatherSystem")
        ws.m_MaterialList = source.m_MaterialList
        ws.m_MorningColor = {Color(0.25, 0.25, 0.25, 1)}
        ws.m_NoonColor = {Color(0.25, 0.25, 0.25, 1)}
        ws:SetPhase(1)
        carried = ws.m_FogColorCurve:Evaluate(40) .. " " .. ws.m_EmbientColorCurve:Evaluate(70)
    )"));
    EXPECT_NEAR(0.25f, wall->color().r, 1e-5f);
    // The script sets neither curve, and both return their input: 40 at 40 and 70 at 70.
    EXPECT_EQ("40 70", Eval("carried"));
}

}  // namespace
