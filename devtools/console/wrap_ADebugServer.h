#pragma once
// Script registration of the remote script console component.

struct lua_State;

namespace ADebugger {

// Registers the component type by name (for AddComponent), once.
void RegisterADebugServerType();
// "ADebugger.ADebugServer" with Port and ClientCount.
void BindADebugServer(lua_State* L);

}  // namespace ADebugger
