#pragma once
// Script registration of Utils.DrawCurveUtils and its point-type enumeration.

#include "engine/lua/LuaApi.h"

namespace Utils {

void BindDrawCurveUtils(lua_State* L);
void BindDrawPointType(lua_State* L);  // Utils.DrawCurveUtils.EDrawPointType

}  // namespace Utils
