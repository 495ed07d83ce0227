/*
 * Registers the movement results, the placement settings and the jump link record with Lua, under
 * the names scripts use. The enumerators and fields are listed by hand, so an addition in C++
 * stays unknown to scripts until it is listed here too.
 */
#include "grid/move/wrap_GridMove.h"

#include "engine/lua/Class.h"
#include "grid/move/GridMove.h"
#include "grid/move/JumpLink.h"
#include "grid/move/Placement.h"

namespace Brisel {

void BindEMoveResult(lua_State* L) {
    using namespace engine::lua;
    Enum(L, "Brisel.EMoveResult")
        .value("PASS", EMoveResult::PASS)
        .value("EDGE", EMoveResult::EDGE)
        .value("BLOCK", EMoveResult::BLOCK)
        .value("DROP", EMoveResult::DROP)
        .value("INVALID", EMoveResult::INVALID)
        .value("STUCK", EMoveResult::STUCK)
        .finish();
}

// Some names also occur in EMoveResult, but they come from another C++ type, so the numbers need
// not match.
void BindECurveResult(lua_State* L) {
    using namespace engine::lua;
    Enum(L, "Brisel.ECurveResult")
        .value("PASS", ECurveResult::PASS)
        .value("BLOCK", ECurveResult::BLOCK)
        .value("GROUND", ECurveResult::GROUND)
        .value("INVALID", ECurveResult::INVALID)
        .value("STUCK", ECurveResult::STUCK)
        .finish();
}

void BindArrangeSetting(lua_State* L) {
    using namespace engine::lua;
    // A new record has the check off and a tolerance of 0, so placement tests only the anchor
    // point.
    Class<GridArrangeSetting>(L, "Brisel.GridArrangeSetting")
        .record()
        .ctor<Args<>>()
        .field<&GridArrangeSetting::checkCubeArrange>("checkCubeArrange")
        .field<&GridArrangeSetting::allowableErrorHeightDifference>("allowableErrorHeightDifference")
        .finish();
}

void BindJumpJoinpoint(lua_State* L) {
    using namespace engine::lua;
    using AStarPathfinding::JumpJoinpoint;
    // The second constructor takes id, take-off point, landing point and cost, in that order.
    Class<JumpJoinpoint>(L, "AStarPathfinding.JumpJoinpoint")
        .record()
        .ctor<Args<>, Args<std::int32_t, engine::Vec3, engine::Vec3, std::int32_t>>()
        .field<&JumpJoinpoint::Jumpid>("Jumpid")
        .field<&JumpJoinpoint::Start>("Start")
        .field<&JumpJoinpoint::End>("End")
        .field<&JumpJoinpoint::JumpCost>("JumpCost")
        .finish();
}

engine::lua::BindList GetGridMoveBindList() {
    return {&BindEMoveResult, &BindECurveResult, &BindArrangeSetting, &BindJumpJoinpoint};
}

}  // namespace Brisel
