#pragma once
// The presentation subsystem's script registrations, gathered for the host's
// bind list, and its component types by name (so scenes and scripts can add
// them with AddComponent).

#include "engine/lua/Registration.h"

namespace Utils {
void BindCameraUtils(lua_State* L);  // "Utils.CameraUtils"
}
namespace BriselAR {
void BindTouchObj(lua_State* L);            // "BriselAR.TouchObj"
void BindColorfulMonsterGen(lua_State* L);  // "BriselAR.ColorfulMonsterGen"
}  // namespace BriselAR
namespace Brisel {
void BindDodgeCurve(lua_State* L);  // "Brisel.DodgeCurve"
void BindQteRange(lua_State* L);    // "Brisel.QteRange"
}  // namespace Brisel
namespace Effector {
void BindShakeEffect(lua_State* L);  // "Effector.ShakeEffect"
}
namespace CameraAnim {
void BindCameraAnimData(lua_State* L);  // "CameraAnim.CameraAnimData"
}
void BindZoomTrigger(lua_State* L);              // "ZoomTrigger"
void BindSimpleModel(lua_State* L);              // "SimpleModel"
void BindParticleSysTimeModifier(lua_State* L);  // "ParticleSysTimeModifier"
void BindDamageMotion(lua_State* L);             // "DamageMotion"
void BindPanoramaHelper(lua_State* L);           // "PanoramaHelper"
void BindAutoDestroy(lua_State* L);              // "AutoDestroy"
void BindSinkDown(lua_State* L);                 // "SinkDown"
void BindBeHitScript(lua_State* L);              // "BeHitScript"

// Registers the presentation components by type name ("ZoomTrigger",
// "DamageMotion", "Effector.CameraRoundShaker", ...). Safe to call more
// than once.
void RegisterPresentationTypes();

// Every registration above, in the registry's order; the first also
// registers the types.
engine::lua::BindList GetPresentationBindList();
