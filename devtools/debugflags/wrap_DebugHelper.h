#pragma once
// Script registration of the object formatter (Utils.DebugHelper).

struct lua_State;

namespace Utils {

// "Utils.DebugHelper": IsBehaviour, IsScriptBehaviour, Test, FormatOutput,
// ShowStatic, ShowNonPublic and FormatComplex, all class-wide.
void BindDebugHelper(lua_State* L);

}  // namespace Utils
