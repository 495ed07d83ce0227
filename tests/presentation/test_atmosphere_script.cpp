// The day cycle, fog, building fade, water and scene set-up classes as
// scripts see them under the host's whole bind list.

#include <gtest/gtest.h>

#include <string>

#include "app/HostBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

class AtmosphereScripts : public ::testing::Test {
protected:
    AtmosphereScripts() {
        engine::Shader::ResetGlobals();
        engine::lua::RegisterNow(rt.State(), engine::lua::GetEngineBindList());
        engine::lua::RegisterNow(rt.State(), engine::lua::GetEngineUIBindList());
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
    ASSERT_TRUE(lua.Run("ws.SecondsPerDay = 20; ws.m_nCurrentDayTime = 4.95; ws:SetSpeed(1)"));
    for (int i = 0; i < 12; ++i)
        world.Tick(0.1f);
    EXPECT_EQ("1 2", Eval("#heard .. ' ' .. tostring(heard[1])"));
}

TEST_F(AtmosphereScripts, FogPushesAndTheBuildingFadeCallback) {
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
    EXPECT_FLOAT_EQ(10.0f, engine::Shader::GetGlobalFloat("Start"));
    world.Tick(0.1f);
    EXPECT_EQ("10", Eval("math.floor(fade.Z + 0.5)"));  // 10 ahead of the camera
    EXPECT_EQ("hero", Eval("fade.Hero.gameObject.name"));
}

TEST_F(AtmosphereScripts, WaterAndSceneSetUpMembers) {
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
    EXPECT_EQ("true", Eval("hasProbe"));
}

}  // namespace
