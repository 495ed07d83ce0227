// What the scripts see of movement, jump links and placement: the result
// enumerations as tables of integers and the records they fill.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/lua/ScriptRuntime.h"
#include "grid/move/wrap_GridMove.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Each test gets its own script state, with the engine's bindings registered before the grid
// movement ones. The constructor body runs after both members exist, so registration works on a
// live state.
class MoveScriptTest : public ::testing::Test {
protected:
    MoveScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetGridMoveBindList());
    }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }
    // Must stay declared above the probe, which is built from it: members are constructed in
    // declaration order and destroyed in reverse.
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(MoveScriptTest, ResultTablesAndRecords) {
    // Expected values are literal text, so renumbering an enumerator fails here. The two
    // enumerations differ: BLOCK is 2 for moves but 1 for curves. Record cases wrap their
    // statements in a function called at once, making them one expression; 0.25 is exact in
    // binary, so it reads back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Brisel.EMoveResult.PASS", "0"},
        {"Brisel.EMoveResult.EDGE", "1"},
        {"Brisel.EMoveResult.BLOCK", "2"},
        {"Brisel.EMoveResult.DROP", "3"},
        {"Brisel.EMoveResult.INVALID", "4"},
        {"Brisel.EMoveResult.STUCK", "5"},
        {"Brisel.ECurveResult.PASS", "0"},
        {"Brisel.ECurveResult.BLOCK", "1"},
        {"Brisel.ECurveResult.GROUND", "2"},
        {"Brisel.ECurveResult.INVALID", "3"},
        {"Brisel.ECurveResult.STUCK", "4"},
        {"(function() local s = Brisel.GridArrangeSetting() return tostring(s.checkCubeArrange) .. ' ' .. "
         "s.allowableErrorHeightDifference end)()",
         "false 0"},
        {"(function() local s = Brisel.GridArrangeSetting() s.checkCubeArrange = true "
         "s.allowableErrorHeightDifference = 0.25 return tostring(s.checkCubeArrange) .. ' ' .. "
         "s.allowableErrorHeightDifference end)()",
         "true 0.25"},
        {"(function() local j = AStarPathfinding.JumpJoinpoint(7, Vector3(1, 2, 3), Vector3(4, 5, 6), 30) "
         "return j.Jumpid .. ' ' .. j.Start.y .. ' ' .. j.End.z .. ' ' .. j.JumpCost end)()",
         "7 2 6 30"},
    };
    for (auto [expr, want] : cases)
        EXPECT_EQ(Eval(expr), want) << expr;
}
