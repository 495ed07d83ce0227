#pragma once
// Script registration of the debug polyline ("DebugLine") and the type
// names of the other overlays (for AddComponent).

struct lua_State;

void RegisterOverlayTypes();
// "DebugLine" with AddPoint, Vector3List, Index and DestroyTime.
void BindDebugLine(lua_State* L);
