#pragma once
// Script registration of the script runner component.

struct lua_State;

// Registers the component type by name (for AddComponent), once.
void RegisterPrintLuaType();
// "PrintLua" with prefix, content and DoString.
void BindPrintLua(lua_State* L);
