#pragma once
// Script registration of the property console (ADebugger.ADebugConsole)
// and its getter callback type (PropertyGetter).

struct lua_State;

namespace ADebugger {

// Registers the component type by name (for AddComponent), once.
void RegisterADebugConsoleType();
void BindADebugConsole(lua_State* L);

}  // namespace ADebugger
