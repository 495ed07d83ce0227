#pragma once
// Script registration of the debug switches (Utils.DebugFlagUtils) and the
// DebugFlag component type (by name, for AddComponent).

struct lua_State;

namespace Utils {

void RegisterDebugFlagType();
// "Utils.DebugFlagUtils": the four switches as class-wide properties.
void BindDebugFlagUtils(lua_State* L);

}  // namespace Utils
