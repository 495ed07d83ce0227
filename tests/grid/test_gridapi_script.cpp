// What the scripts see of a grid world's facade: the registry stays sound
// with the engine and grid lists, scripts fill the path-finding records,
// search a C++-prepared world synchronously, and get operation results first
// and their output values after them.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"
#include "grid/GridApi.h"
#include "grid/model/GridScene.h"
#include "grid/wrap_GridApi.h"
#include "grid/files/wrap_GridLoader.h"
#include "grid/move/wrap_GridMove.h"
#include "test_astar_fixture.h"
#include "tests/support/ScriptProbe.h"

namespace {

// A 10 × 5 room with a wall of holes across the middle row.
const std::vector<std::string> kRoom = {
    "..........", "..........", "...####...", "....2.....", "..........",
};

// Each call builds a fresh scene and path finder, because a path finder that already serves a
// facade is refused by a second one. The path finder is sized from the scene's map and initialized
// from it before the facade takes both.
std::shared_ptr<Brisel::GridApi> MakeApi(bool async) {
    auto scene = gridtest::DrawScene(kRoom);
    auto arg = gridtest::Settings();
    arg.isAsync = async;
    // The scripts read this value back as TypeCount, and it makes type 99 an invalid one.
    arg.typeCount = 2;
    auto pf = std::make_shared<AStarPathfinding::Pathfinding>(arg, scene->staticMap->totalCubeCount);
    pf->Initialize(*scene);
    return std::make_shared<Brisel::GridApi>(scene, pf);
}

class GridApiScriptTest : public ::testing::Test {
protected:
    // Scripts here mix engine types such as Vector3 with grid types, so both kinds of list must be
    // registered before any script runs. The members are already built when this body starts.
    GridApiScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetGridBindList());
        engine::lua::RegisterNow(rt.State(), Brisel::GetGridMoveBindList());
        engine::lua::RegisterNow(rt.State(), Brisel::GetGridApiBindList());
    }
    // Hands a facade to the scripts as the global `grid`.
    void Give(const std::shared_ptr<Brisel::GridApi>& api) {
        // Some tests pass a temporary, so the pushed value has to keep the facade alive by itself.
        // Setting the global pops that value, leaving the stack as it was, and a second call
        // replaces the former grid.
        lua_State* L = rt.State();
        engine::lua::Value<std::shared_ptr<Brisel::GridApi>>::Push(rt.Bind(), L, api);
        lua_setglobal(L, "grid");
    }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // The probe refers to the runtime, so rt must stay declared before it: it is built first and
    // destroyed last.
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(GridApiScriptTest, RegistryIsSoundAndRecordsAreFilledFieldByField) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());

    // The variables are left global on purpose: the expressions evaluated below run as separate
    // chunks and could not see locals.
    ASSERT_TRUE(lua.Run(R"(
        s = AStarPathfinding.PathfindingSettingArg()
        s.obstacleProximityPenalty = 3
        s.blurKernelSize = 2
        s.terrainTypeCount = 2
        s.penaltyCoefficientListList = {1, 2, 3, 4}
        s.allowSmoothListList = {true, false, false, true}
        s.isAsync = true
        s.typeCount = 4
        r = AStarPathfinding.PathRequest(Vector3(1, 2, 3), Vector3(4, 5, 6), true)
        e = AStarPathfinding.PathResult()
        full = AStarPathfinding.PathResult({Vector3(1, 2, 3), Vector3(7, 8, 9)}, true, true)
    )"));
    // Each expression joins several fields into one text. "322" is penalty 3, kernel 2, terrain
    // count 2; "true4-1" ends with a pool capacity the script never set, so it shows the default
    // -1. getItem counts from 0: item 3 of {1, 2, 3, 4} is 4, and item 1 of the two-point path has
    // z = 9.
    const std::pair<const char*, const char*> cases[] = {
        {"s.obstacleProximityPenalty .. s.blurKernelSize .. s.terrainTypeCount", "322"},
        {"s.penaltyCoefficientListList:getItem(3) .. s.penaltyCoefficientListList.Length", "44"},
        {"tostring(s.allowSmoothListList:getItem(0)) .. tostring(s.allowSmoothListList:getItem(1))",
         "truefalse"},
        {"tostring(s.isAsync) .. s.typeCount .. s.astarNodePoolCapacity", "true4-1"},
        {"r.PathStart.x .. r.PathEnd.z .. tostring(r.CanJump)", "16true"},
        {"AStarPathfinding.PathRequest().CanJump", "false"},
        {"e.path.Length .. tostring(e.jumpAtEnd) .. tostring(e.success)", "0falsefalse"},
        {"full.path.Length .. full.path:getItem(1).z .. tostring(full.jumpAtEnd) .. tostring(full.success)",
         "29truetrue"},
    };
    for (auto [expr, want] : cases)
        EXPECT_EQ(Eval(expr), want) << expr;
}

TEST_F(GridApiScriptTest, SynchronousSearchAndQueriesFromScript) {
    // The world must be synchronous, since FindPath raises an error on an asynchronous one.
    auto api = MakeApi(false);
    Give(api);
    // Calls with output values return their result first and the outputs after it: Move gives
    // result, position, terrain, while Move2 gives the same step with the position as three
    // numbers. The far request ends at x = 40.5, outside the room of 10 cells, so its search must
    // fail without an error. Polling for an asynchronous result in this world gives false and an
    // empty result.
    ASSERT_TRUE(lua.Run(R"(
        local req = AStarPathfinding.PathRequest(Vector3(0.5, 1, 0.5), Vector3(4.5, 1, 4.5), false)
        res = grid:FindPath(req)
        last = res.path:getItem(res.path.Length - 1)
        reach = grid:CheckReachable(req)
        local far = AStarPathfinding.PathRequest(Vector3(0.5, 1, 0.5), Vector3(40.5, 1, 0.5), false)
        miss = grid:FindPath(far)
        moved, at, terrain = grid:Move(0, 1.8, 0.6, Vector3(0.5, 1, 0.5), Vector3(0.5, 1, 1.5))
        m2, ax, ay, az, t2 = grid:Move2(0, 1.8, 0.6, 0.5, 1, 0.5, 0.5, 1, 1.5)
        jumped, landed = grid:Jump(0, 1.8, Vector3(0.5, 1, 0.5), Vector3(1.5, 1, 0.5))
        polled, empty = grid:AsyncGetFindPathResult(0, 1, nil)
    )"));
    // The same search from C++ gives the path the script saw.
    const auto want = api->FindPath({gridtest::At(0, 0), gridtest::At(4, 4), false});
    ASSERT_TRUE(want.success);
    // The room's strings are rows along Z and their characters cells along X, so the "2" drawn in
    // row 3, column 4 is the terrain at (4.5, 3.5). Cell 9 is the last along X: 9.5 is in scope,
    // 10.5 is not.
    const std::pair<std::string, std::string> cases[] = {
        {"tostring(res.success) .. tostring(res.jumpAtEnd)", "truefalse"},
        {"res.path.Length", std::to_string(want.path.size())},
        {"last.x .. ' ' .. last.z", "4.5 4.5"},
        {"reach", "true"},
        {"tostring(miss.success) .. miss.path.Length", "false0"},
        {"grid:GetTerrainType(0, 4.5, 1, 3.5)", "2"},
        {"grid:GetTerrainType(0, 0.5, 1, 0.5)", "0"},
        {"tostring(grid:InGridScope(9.5, 1, 4.5)) .. tostring(grid:InGridScope(10.5, 1, 4.5))", "truefalse"},
        {"moved == Brisel.EMoveResult.PASS", "true"},
        {"at.x .. ' ' .. at.z .. ' ' .. terrain", "0.5 1.5 0"},
        {"m2 .. ' ' .. ax .. ' ' .. az .. ' ' .. t2", "0 0.5 1.5 0"},
        {"tostring(jumped) .. ' ' .. landed.x .. ' ' .. landed.z", "true 1.5 0.5"},
        {"tostring(polled) .. ' ' .. empty.path.Length .. tostring(empty.success)", "false 0false"},
    };
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(Eval(expr), want) << expr;
    // Here want is the C++ result again; the loop above hid it behind the expected text of the
    // same name.
    for (std::size_t i = 0; i < want.path.size(); ++i) {
        const std::string p = "res.path:getItem(" + std::to_string(i) + ")";
        // The expected number also goes through the script, so both sides are printed alike:
        // to_string writes 4.500000 where the script prints 4.5.
        EXPECT_EQ(Eval(p + ".x"), Eval(std::to_string(want.path[i].x))) << p;
        EXPECT_EQ(Eval(p + ".z"), Eval(std::to_string(want.path[i].z))) << p;
    }
}

TEST_F(GridApiScriptTest, WrongModeAndBadArgumentsAreScriptErrors) {
    Give(MakeApi(true));
    // In a call with a colon, grid itself is argument 1, so a wrong request is reported as
    // argument 2.
    const std::pair<const char*, const char*> cases[] = {
        {"grid:FindPath(AStarPathfinding.PathRequest())", Brisel::GridApi::SYNC_CALL_ON_ASYNC},
        {"grid:FindPath('nowhere')", "bad argument #2 to 'FindPath'"},
        {"grid:AsyncFindPath(99, 1, AStarPathfinding.PathRequest())", "99"},
    };
    for (auto [code, want] : cases) {
        const std::string err = lua.ErrorOf(code);
        // A substring is enough, as script errors may carry their place in the chunk in front of
        // the message.
        EXPECT_NE(err.find(want), std::string::npos) << code << " -> " << err;
    }
}

// Scripts reach the facade's parts and may build a facade of their own over a
// world, with a path finder that serves no other facade.
TEST_F(GridApiScriptTest, ScriptsBuildAFacadeFromAWorldAndAFreePathFinder) {
    auto api = MakeApi(false);
    Give(api);
    // The type count is read before it is changed, and SettingArg after it, so the script sees 2
    // on the old finder and 3 on its own. The script never initializes its finder, yet the search
    // through the new facade succeeds. saved keeps the scene reachable for the disposal cases
    // below.
    ASSERT_TRUE(lua.Run(R"(
        local pf = grid.pathfinding
        types, async = pf.TypeCount, pf.IsAsync
        pf.TypeCount = 3
        local arg = pf.SettingArg
        own = AStarPathfinding.Pathfinding(arg, 100)
        mine = Brisel.GridApi(grid.scene, own)
        local req = AStarPathfinding.PathRequest(Vector3(0.5, 1, 0.5), Vector3(4.5, 1, 4.5), false)
        found = mine:FindPath(req)
        saved = grid.scene
    )"));
    // The script's assignment reached the C++ object and not a copy of it.
    EXPECT_EQ(api->pathfinding->TypeCount(), 3);
    const auto want = api->FindPath({gridtest::At(0, 0), gridtest::At(4, 4), false});
    const std::pair<std::string, std::string> cases[] = {
        {"types .. tostring(async) .. own.TypeCount", "2false3"},
        {"tostring(found.success) .. found.path.Length", "true" + std::to_string(want.path.size())},
        {"mine.scene == grid.scene", "true"},
    };
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(Eval(expr), want) << expr;

    // The order matters: the fourth entry disposes the world, and the entries after it rely on
    // that. It builds a new path finder so that it cannot be refused as already in use. In the
    // second entry own already serves mine, yet the missing scene is what gets reported.
    const std::pair<const char*, const char*> refused[] = {
        {"Brisel.GridApi(grid.scene, grid.pathfinding)", "already serves a grid facade"},
        {"Brisel.GridApi(nil, own)", "scene is nil"},
        {"Brisel.GridApi(grid.scene, nil)", "pathfinding is nil"},
        {"grid:Dispose(); Brisel.GridApi(saved, AStarPathfinding.Pathfinding(own.SettingArg, 1))",
         "the scene was disposed"},
        // The other facade over the disposed world, and the disposed one itself.
        {"mine:GetLerpY(0, 0.5, 1, 0.5)", Brisel::GridApi::DISPOSED},
        {"mine:FindPath(AStarPathfinding.PathRequest())", Brisel::GridApi::DISPOSED},
        {"grid:AddJumpJoinpoint({}, true)", Brisel::GridApi::DISPOSED},
        {"grid:Move(0, 1.8, 0.6, Vector3(0.5, 1, 0.5), Vector3(0.5, 1, 1.5))", Brisel::GridApi::DISPOSED},
    };
    for (auto [code, want] : refused) {
        const std::string err = lua.ErrorOf(code);
        EXPECT_NE(err.find(want), std::string::npos) << code << " -> " << err;
    }
}

// The background worker shows only on an asynchronous world, read-only, and
// goes with the world.
TEST_F(GridApiScriptTest, TheWorkerTellsAnAsynchronousWorldApart) {
    struct Case {
        bool async;        // Kind of world handed to the script.
        const char* want;  // Whether the script sees a worker, before and after Dispose.
    } cases[] = {{true, "true false"}, {false, "false false"}};
    for (const auto& c : cases) {
        Give(MakeApi(c.async));
        // The left half looks for the worker while the world is alive; the function on the right
        // then disposes the world and looks again.
        EXPECT_EQ(Eval("tostring(grid.ayncPathfinding ~= nil) .. ' ' .. "
                       "tostring((function() grid:Dispose() return grid.ayncPathfinding ~= nil end)())"),
                  c.want)
            << c.async;
        // By now the world is disposed, and the assignment is still refused for the missing
        // setter.
        EXPECT_NE(lua.ErrorOf("grid.ayncPathfinding = nil").find("has no setter"), std::string::npos);
    }
}
