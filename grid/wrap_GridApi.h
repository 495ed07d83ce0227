#pragma once
// What the scripts see of a loaded grid world's facade and of the
// path-finding records it takes and returns.

#include "engine/lua/Registration.h"

namespace Brisel {

void BindGridScene(lua_State* L);              // "Brisel.GridScene"
void BindPathfinding(lua_State* L);            // "AStarPathfinding.Pathfinding"
void BindPathRequest(lua_State* L);            // "AStarPathfinding.PathRequest"
void BindPathResult(lua_State* L);             // "AStarPathfinding.PathResult"
void BindPathfindingSettingArg(lua_State* L);  // "AStarPathfinding.PathfindingSettingArg"
void BindGridApi(lua_State* L);                // "Brisel.GridApi"

// All of the above, in that order.
engine::lua::BindList GetGridApiBindList();

}  // namespace Brisel
