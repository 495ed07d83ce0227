#pragma once
// The presentation subsystem's script registrations, gathered for the host's
// bind list, and its component types by name (so scenes and scripts can add
// them with AddComponent).

#include "engine/lua/Registration.h"

namespace Utils {
void BindCameraUtils(lua_State* L);  // "Utils.CameraUtils"
}
namespace BriselAR {
void BindTouchObj(lua_State* L);  // "BriselAR.TouchObj"
}
void BindZoomTrigger(lua_State* L);  // "ZoomTrigger"

// Registers the script-visible components by type name ("ZoomTrigger",
// "BriselAR.TouchObj"). Safe to call more than once.
void RegisterPresentationTypes();

// Every registration above, in order; the first also registers the types.
engine::lua::BindList GetPresentationBindList();
