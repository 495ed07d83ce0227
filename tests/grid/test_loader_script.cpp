// A script loads a grid world through the loader, asks the facade it is
// called back with for a background path and polls it frame by frame; the
// loader's statics, its argument record and the curve-driven jump as the
// scripts see them.

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/wrap_GridApi.h"
#include "grid/files/wrap_GridLoader.h"
#include "grid/move/wrap_GridMove.h"
#include "test_astar_fixture.h"
#include "tests/support/ScriptProbe.h"
#include "tests/support/TempDir.h"

using namespace Brisel;
using gridtest::At;

namespace {

// Rows run along z and characters along x, so the four holes are cells 3 to 6 of row 2. The path
// from (0, 0) to (8, 4) has to cross that row around them.
const std::vector<std::string> kRoom = {
    "..........", "..........", "...####...", "..........", "..........",
};

struct Host : engine::GameBehaviour {};

// The load as a script writes it: every argument field filled, the callback
// files a background search, and Update polls it once a frame.
const char* kLoadScript = R"(
    local s = AStarPathfinding.PathfindingSettingArg()
    s.obstacleProximityPenalty = 3
    s.blurKernelSize = 1
    s.terrainTypeCount = 1
    s.penaltyCoefficientListList = {1}
    s.allowSmoothListList = {true}
    s.isAsync = true
    s.typeCount = 2
    local private = Brisel.PrivateColliderSetting()
    private.colliderFileName = "blockcfg/private.colliders"
    private.requiredColliderNames = {}
    local arrange = Brisel.GridArrangeSetting()
    arrange.checkCubeArrange = true
    local arg = Brisel.GridLoaderArg()
    arg.blockfileName = "blockcfg/scene1"
    arg.hitTypeArray = {0, 0}
    arg.ingoreDynamicObjWhenClickGround = false
    arg.pathfindingSettingArg = s
    arg.dynamicColliderFileName = "blockcfg/dynamic.colliders"
    arg.arrangeSetting = arrange
    arg.privateColliderSetting = private

    frames, polls = 0, 0
    Brisel.GridLoader.LoadFile(host, arg, function(api)
        grid = api
        calledAt = frames
        isLive = rawequal(api, Brisel.GridLoader.gridApi)
        hasCart = Brisel.GridLoader.GetDynamicCollider("cart") ~= nil
        api:AsyncFindPath(1, 42, AStarPathfinding.PathRequest(Vector3(0.5, 1, 0.5), Vector3(8.5, 1, 4.5), false))
    end)
    loadedAtOnce = Brisel.GridLoader.gridApi ~= nil

    function Update()
        frames = frames + 1
        if grid and not result then
            polls = polls + 1
            local done, r = grid:AsyncGetFindPathResult(1, 42, nil)
            if done then result = r end
        end
    end
)";

// Drives the loader's process-wide statics from a script. Members are destroyed in reverse order:
// the probe and the Lua runtime go before the world that owns the host component, and the folder
// goes last.
class GridLoaderScriptTest : public ::testing::Test {
protected:
    GridLoaderScriptTest() {
        // The bindings must be registered before any script runs, because kLoadScript uses engine
        // types such as Vector3 as well as the grid classes.
        for (auto* list : {&engine::lua::GetEngineBindList, &Brisel::GetGridBindList,
                           &Brisel::GetGridMoveBindList, &Brisel::GetGridApiBindList})
            engine::lua::RegisterNow(rt.State(), list());
        previousResolve = GridLoader::ResolvePath;
        // The lambda keeps its own copy of the folder path, so "blockcfg/scene1" resolves inside
        // this test's folder. The resolver is static, hence the saved one that the destructor puts
        // back.
        GridLoader::ResolvePath = [d = dir.path()](std::string_view name) {
            return (d / std::string(name)).string();
        };
        // Starts from empty statics, whatever an earlier test in the same process left loaded.
        Reset();
        const auto block = gridtest::BlockZip(gridtest::DrawMap(kRoom));
        dir.Write("blockcfg/scene1", std::string(block.begin(), block.end()));
        auto cart = ColliderFile::Shape::Make(2, 2, 0.5f, 1, 1, 0);
        cart.Column(1, 1).push_back({1, 0});
        const auto shapes = engine::Zip::Write({{"cart", ColliderFile::Write(cart), true}});
        // Only the map and the shared shapes are written. The script also names a private archive
        // that is not in the folder, but it requires no shapes from it, and the load is still
        // expected to reach its callback.
        dir.Write("blockcfg/dynamic.colliders", std::string(shapes.begin(), shapes.end()));

        Host* host = world.CreateGameObject("grid")->AddComponent<Host>();
        lua_State* L = rt.State();
        // Pushed as the base type GameBehaviour; lua_setglobal then pops the value, leaving the
        // stack balanced.
        engine::lua::Value<engine::GameBehaviour*>::Push(rt.Bind(), L, host);
        lua_setglobal(L, "host");
    }
    // The body runs before any member is destroyed, so the facade is disposed while the runtime
    // and world still exist.
    ~GridLoaderScriptTest() override {
        Reset();
        GridLoader::ResolvePath = previousResolve;
    }
    static void Reset() {
        // Dropping the static pointer alone would not dispose a facade that someone else still
        // holds, such as the script's global `grid`, so Dispose is called first.
        if (GridLoader::gridApi) GridLoader::gridApi->Dispose();
        GridLoader::gridApi.reset();
        gridtest::ColliderMapsReset::Reset();
    }
    // Frames with a script update each, until `stop` holds (bounded).
    template <class Stop>
    void RunFrames(Stop stop) {
        // The condition is tested before each frame, so nothing runs if it already holds. Reaching
        // the bound is not reported here; callers check the condition again afterwards.
        for (int frame = 0; frame < 3000 && !stop(); ++frame) {
            world.Tick(0.02f);
            // Update runs after the tick, so a callback fired in the first tick would see `frames`
            // as 0. A failed ASSERT leaves only this function, not the calling test.
            ASSERT_TRUE(lua.Run("Update()"));
            // Gives the background search real time to finish: at least three seconds over the
            // full bound.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Passes the value through a global to get it as a double instead of text. A result that is
    // not a number reads as 0.
    double Number(const std::string& expr) {
        EXPECT_TRUE(lua.Run("__n = " + expr));
        lua_State* L = rt.State();
        lua_getglobal(L, "__n");
        const double n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    }

    testsupport::TempDir dir;
    std::function<std::string(std::string_view)> previousResolve;
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(GridLoaderScriptTest, ScriptLoadsAMapAndPollsABackgroundPathFromTheCallback) {
    ASSERT_TRUE(lua.Run(kLoadScript));
    EXPECT_EQ(lua.Eval("loadedAtOnce"), "false");
    RunFrames([&] { return lua.Eval("result ~= nil") == "true"; });
    ASSERT_EQ(lua.Eval("result ~= nil"), "true") << "no result within the frame bound";
    ASSERT_NE(GridLoader::gridApi, nullptr);
    // `frames` counts completed updates, so a value above 1 means the callback came in the third
    // tick or later.
    EXPECT_GT(Number("calledAt"), 1) << "the load is spread over frames";
    EXPECT_EQ(lua.Eval("isLive"), "true");
    EXPECT_EQ(lua.Eval("hasCart"), "true") << "shared shapes are in before the callback";
    // The callback sets `grid` during a tick and Update polls right after it, so one poll is the
    // least possible.
    EXPECT_GE(Number("polls"), 1);

    // The path the script got is the one a synchronous search of the same
    // map with the same settings finds.
    auto scene = gridtest::DrawScene(kRoom);
    // These values must match the penalty 3, kernel size 1 and single terrain type set in
    // kLoadScript; other penalties could give a different path.
    auto setting = gridtest::Settings(1, 3, 1);
    auto pf = std::make_shared<AStarPathfinding::Pathfinding>(setting, scene->staticMap->totalCubeCount);
    pf->Initialize(*scene);
    // The same end points as in the script: cell centres (0.5, 0.5) and (8.5, 4.5).
    const auto want = GridApi(scene, pf).FindPath({At(0, 0), At(8, 4), false});
    ASSERT_TRUE(want.success);
    EXPECT_EQ(lua.Eval("tostring(result.success) .. tostring(result.jumpAtEnd)"), "truefalse");
    ASSERT_EQ(Number("result.path.Length"), static_cast<double>(want.path.size()));
    for (std::size_t i = 0; i < want.path.size(); ++i) {
        // getItem counts from 0, unlike a plain Lua table, so the C++ index is used unchanged.
        const std::string p = "result.path:getItem(" + std::to_string(i) + ")";
        EXPECT_FLOAT_EQ(static_cast<float>(Number(p + ".x")), want.path[i].x) << p;
        EXPECT_FLOAT_EQ(static_cast<float>(Number(p + ".z")), want.path[i].z) << p;
    }

    // The unloads as the scripts call them.
    ASSERT_TRUE(lua.Run("Brisel.GridLoader.UnloadGrid4PerfTest(5)"));
    // Type 5 drops nothing, and rawequal shows that the script still gets the very same object.
    EXPECT_EQ(lua.Eval("rawequal(grid, Brisel.GridLoader.gridApi)"), "true");
    ASSERT_TRUE(lua.Run("Brisel.GridLoader.UnloadGrid()"));
    EXPECT_EQ(lua.Eval("Brisel.GridLoader.gridApi"), "nil");
    EXPECT_EQ(GridLoader::gridApi, nullptr);
    // UnloadGrid drops the facade but not the shared shape map, so the cart is still found.
    EXPECT_EQ(lua.Eval("Brisel.GridLoader.GetDynamicCollider('cart') ~= nil"), "true")
        << "shared shapes stay";
}

TEST_F(GridLoaderScriptTest, ArgumentRecordAndCurveDrivenJumpFromScript) {
    ASSERT_TRUE(lua.Run(R"(
        arg = Brisel.GridLoaderArg()
        arg.blockfileName = "blockcfg/x"
        arg.hitTypeArray = {0, 1, 2}
        arg.ingoreDynamicObjWhenClickGround = true
        local s = AStarPathfinding.PathfindingSettingArg()
        s.typeCount = 7
        arg.pathfindingSettingArg = s
        arg.dynamicColliderFileName = "blockcfg/dynamic.colliders"
        local a = Brisel.GridArrangeSetting()
        a.allowableErrorHeightDifference = 0.5
        arg.arrangeSetting = a
        local p = Brisel.PrivateColliderSetting()
        p.requiredColliderNames = {"door", "gate"}
        arg.privateColliderSetting = p
    )"));
    // The second row joins two values: item 2 is 2 and the length is 3, giving "23". The last row
    // reads a default from a fresh record.
    const std::pair<const char*, const char*> fields[] = {
        {"arg.blockfileName", "blockcfg/x"},
        {"arg.hitTypeArray:getItem(2) .. arg.hitTypeArray.Length", "23"},
        {"arg.ingoreDynamicObjWhenClickGround", "true"},
        {"arg.pathfindingSettingArg.typeCount", "7"},
        {"arg.dynamicColliderFileName", "blockcfg/dynamic.colliders"},
        {"arg.arrangeSetting.allowableErrorHeightDifference", "0.5"},
        {"arg.privateColliderSetting.requiredColliderNames:getItem(1)", "gate"},
        {"Brisel.GridLoaderArg().pathfindingSettingArg.astarNodePoolCapacity", "-1"},
    };
    for (auto [expr, want] : fields)
        EXPECT_EQ(lua.Eval(expr), want) << expr;
    // A nil component has to surface as a script error with a readable message.
    const std::string noHost = lua.ErrorOf("Brisel.GridLoader.LoadFile(nil, arg, nil)");
    EXPECT_NE(noHost.find("no component"), std::string::npos) << noHost;

    // Curves built by the script drive the jump exactly as the host's do.
    ASSERT_TRUE(lua.Run(kLoadScript));
    // This waits for the facade, not the callback, which comes later, once the shared shapes are
    // in. The script below therefore reads the static gridApi, as `grid` may still be nil.
    RunFrames([&] { return GridLoader::gridApi != nullptr; });
    ASSERT_NE(GridLoader::gridApi, nullptr);
    ASSERT_TRUE(lua.Run(R"(
        local height = AnimationCurve({Keyframe(0, 0), Keyframe(0.5, 1.5), Keyframe(1, 0)})
        local along = AnimationCurve.Linear(0, 0, 1, 3)
        mid = height:Evaluate(0.5) .. ' ' .. along:Evaluate(0.5) .. ' ' .. height.length
        landed = Brisel.GridLoader.gridApi:SimulateJump(0, 1.8, Vector3(0.5, 1, 0.5), Vector3(1, 0, 0),
                                                        height, along, 1, 10)
    )"));
    // The height curve has a key of 1.5 at 0.5, the line from 0 to 3 is 1.5 halfway, and the curve
    // has 3 keys.
    EXPECT_EQ(lua.Eval("mid"), "1.5 1.5 3");
    // Must repeat the script's keys exactly, since the two landing points are compared.
    const engine::AnimationCurve height({{0, 0}, {0.5f, 1.5f}, {1, 0}});
    const engine::AnimationCurve along = engine::AnimationCurve::Linear(0, 0, 1, 3);
    const engine::Vec3 want =
        GridLoader::gridApi->SimulateJump(0, 1.8f, At(0, 0), {1, 0, 0}, height, along, 1, 10);
    // The jump starts at x = 0.5, so passing 1.0 means it left its first cell. Without this check,
    // two jumps that never moved would also agree.
    EXPECT_GT(want.x, 1.0f) << "the jump went somewhere";
    EXPECT_FLOAT_EQ(static_cast<float>(Number("landed.x")), want.x);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("landed.y")), want.y);
    EXPECT_FLOAT_EQ(static_cast<float>(Number("landed.z")), want.z);
}
