// The presentation classes as scripts see them, under the host's whole bind
// list: the registry check, the camera helpers (with the pull-in on a grid
// world the script loads through the grid loader), the zoom source and the
// model manipulator.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/HostBindings.h"
#include "engine/app/Input.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "tests/grid/GridFixtures.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

namespace {

struct Host : engine::GameBehaviour {};

class PresentationScripts : public ::testing::Test {
protected:
    PresentationScripts() {
        engine::lua::RegisterNow(rt.State(), engine::lua::GetEngineBindList());
        engine::lua::RegisterNow(rt.State(), app::HostBindList());
        engine::Input::Reset();
    }
    ~PresentationScripts() override {
        engine::Input::Reset();
        if (Brisel::GridLoader::gridApi) Brisel::GridLoader::gridApi->Dispose();
        Brisel::GridLoader::gridApi.reset();
        gridtest::ColliderMapsReset::Reset();
    }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

TEST_F(PresentationScripts, TheHostListPassesTheRegistryCheck) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    for (const char* name : {"Utils.CameraUtils", "ZoomTrigger", "BriselAR.TouchObj", "Camera", "PointerEventData"})
        EXPECT_EQ("table", Eval("type(" + std::string(name) + ")")) << name;
    // The rig and the small camera components stay out of the scripts' reach.
    for (const char* name : {"RpgCameraController", "RpgCharacterController", "RpgJoystick", "AjustCameraRect",
                             "CamEdge"})
        EXPECT_EQ("nil", Eval(name)) << name;
}

TEST_F(PresentationScripts, CameraHelpersAsScriptsCallThem) {
    ASSERT_TRUE(lua.Run(R"(
        local go = GameObject("cam")
        cam = go:AddComponent("Camera")
        cam.orthographic = true
        cam.orthographicSize = 360
        local p = Utils.CameraUtils.WorldToScreenPoint(cam, 0, 0, 4)
        sx, sy, sz = p.x, p.y, p.z
        dx, dz = Utils.CameraUtils.TransformXzDir(go.transform, 0, 1)
        inside = Utils.CameraUtils.IsINTriangle(Vector2(1, 1), Vector2(0, 0), Vector2(4, 0), Vector2(0, 4))
        Utils.CameraUtils.SetCameraLayerDistance(nil, 1, 2, 3)
        Utils.CameraUtils.SetUIPositionByWorldPosition(nil, 0, 0, 0, cam, cam, 0)
        made = Utils.CameraUtils() ~= nil
    )"));
    EXPECT_EQ("640 360 4", Eval("sx .. ' ' .. sy .. ' ' .. sz"));
    EXPECT_EQ("0 1", Eval("dx .. ' ' .. dz"));
    EXPECT_EQ("true", Eval("inside"));
    EXPECT_EQ("true", Eval("made"));
    EXPECT_NE(std::string::npos, lua.ErrorOf("Utils.CameraUtils.WorldToScreenPoint(nil, 0, 0, 1)")
                                     .find("CameraUtils.WorldToScreenPoint: the camera is missing"));
    EXPECT_NE(std::string::npos,
              lua.ErrorOf("Utils.CameraUtils.CameraCollision(Vector3(0, 3, 0), Vector3(0, 2, 0), 0.3, 60, 1.5)")
                  .find("no grid world is loaded"));
}

TEST_F(PresentationScripts, CameraCollisionOnAGridTheScriptLoaded) {
    // Ground over 12 x 3 cells with a wall in column 6.
    auto map = Brisel::BlockFile::Map::Make(12, 3, 1.0f, 0.6f);
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 3; ++z)
            map.Column(x, z).push_back(
                {gridtest::Mask(0, Brisel::GridCube::MASK_MAINLAND), x == 6 ? 10.0f : 1.0f, 0.0f, 1});
    testsupport::TempDir dir;
    const auto block = gridtest::BlockZip(map);
    dir.Write("blockcfg/scene1", std::string(block.begin(), block.end()));
    auto cart = Brisel::ColliderFile::Shape::Make(2, 2, 0.5f, 1, 1, 0);
    cart.Column(1, 1).push_back({1, 0});
    const auto shapes = engine::Zip::Write({{"cart", Brisel::ColliderFile::Write(cart), true}});
    dir.Write("blockcfg/dynamic.colliders", std::string(shapes.begin(), shapes.end()));
    const auto previousResolve = Brisel::GridLoader::ResolvePath;
    Brisel::GridLoader::ResolvePath = [d = dir.path()](std::string_view name) {
        return (d / std::string(name)).string();
    };
    Host* host = world.CreateGameObject("grid")->AddComponent<Host>();
    engine::lua::Value<engine::GameBehaviour*>::Push(rt.Bind(), rt.State(), host);
    lua_setglobal(rt.State(), "host");

    ASSERT_TRUE(lua.Run(R"(
        local s = AStarPathfinding.PathfindingSettingArg()
        s.terrainTypeCount = 1
        s.penaltyCoefficientListList = {1}
        s.allowSmoothListList = {true}
        s.typeCount = 1
        local arg = Brisel.GridLoaderArg()
        arg.blockfileName = "blockcfg/scene1"
        arg.hitTypeArray = {0, 0}
        arg.pathfindingSettingArg = s
        arg.dynamicColliderFileName = "blockcfg/dynamic.colliders"
        Brisel.GridLoader.LoadFile(host, arg, function(api)
            hit, x, y, z = Utils.CameraUtils.CameraCollision(Vector3(14, 2, 1.5), Vector3(2.5, 2, 1.5), 0.3, 60, 16 / 9)
            clear = Utils.CameraUtils.CameraCollision(Vector3(5, 3, 1.5), Vector3(2.5, 2, 1.5), 0.3, 60, 16 / 9)
        end)
    )"));
    for (int frame = 0; frame < 2000 && Eval("hit") == "nil"; ++frame) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Brisel::GridLoader::ResolvePath = previousResolve;
    EXPECT_EQ("true", Eval("hit"));
    EXPECT_EQ("6.3", Eval("string.format('%.1f', x)"));
    EXPECT_EQ("2.0 1.5", Eval("string.format('%.1f %.1f', y, z)"));
    EXPECT_EQ("false", Eval("clear"));
}

TEST_F(PresentationScripts, ZoomTriggerReportsToAScriptHandler) {
    ASSERT_TRUE(lua.Run(R"(
        zoom = GameObject("pinch"):AddComponent("ZoomTrigger")
        changes = {}
        zoom.zoomHandler = function(d) changes[#changes + 1] = d end
        local function finger(id)
            local e = PointerEventData()
            e.pointerId = id
            return e
        end
        zoom:OnPointerDown(finger(1))
        zoom:OnPointerDown(finger(2))
        zoom:OnPointerDown(nil)
        count = zoom:GetPointersCount()
        hasDragEvent = zoom.onDrag ~= nil
        drag = finger(1)
    )"));
    EXPECT_EQ("2", Eval("count"));
    EXPECT_EQ("true", Eval("hasDragEvent"));
    engine::Input::BeginTouch(1, engine::Vec2(100, 100));
    engine::Input::BeginTouch(2, engine::Vec2(200, 100));
    world.Tick(0.02f);
    engine::Input::MoveTouch(2, engine::Vec2(210, 100));
    ASSERT_TRUE(lua.Run("zoom:OnDrag(drag)"));
    EXPECT_EQ("1 10", Eval("#changes .. ' ' .. changes[1]"));
    ASSERT_TRUE(lua.Run("zoom:OnPointerUp(drag) count = zoom:GetPointersCount()"));
    EXPECT_EQ("1", Eval("count"));
}

TEST_F(PresentationScripts, TouchObjSwitchesAsScriptsSetThem) {
    ASSERT_TRUE(lua.Run(R"(
        local model = GameObject("model")
        touch = model:AddComponent("BriselAR.TouchObj")
        touch.lookCamera = GameObject("look"):AddComponent("Camera")
        touch.canMove = true
        touch.canScale = true
        looks = touch.lookCamera ~= nil
    )"));
    EXPECT_EQ("true true false", Eval("tostring(touch.canMove) .. ' ' .. tostring(touch.canScale) .. ' ' .. "
                                      "tostring(touch.canRotate)"));
    EXPECT_EQ("true", Eval("looks"));
}

}  // namespace
