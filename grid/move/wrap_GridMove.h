#pragma once
// What the scripts see of movement, jump links and placement on their own:
// the result enumerations and the records they fill.

#include "engine/lua/Registration.h"

namespace Brisel {

void BindEMoveResult(lua_State* L);     // "Brisel.EMoveResult"
void BindECurveResult(lua_State* L);    // "Brisel.ECurveResult"
void BindArrangeSetting(lua_State* L);  // "Brisel.GridArrangeSetting"
void BindJumpJoinpoint(lua_State* L);   // "AStarPathfinding.JumpJoinpoint"

// All of the above, in that order.
engine::lua::BindList GetGridMoveBindList();

}  // namespace Brisel
