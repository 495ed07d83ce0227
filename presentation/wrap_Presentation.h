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
void BindAnimKeyInfo(lua_State* L);     // "CameraAnim.AnimKeyInfo" (the host's own list)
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
void BindAttackRange(lua_State* L);              // "AttackRange"
void Bindshanxingkaihe(lua_State* L);            // "shanxingkaihe"
void BindSfxCollectionPart(lua_State* L);        // "SfxCollectionPart"
void BindPartBoneInfo(lua_State* L);             // "PartBoneInfo"
void BindPartWeaponColorInfo(lua_State* L);      // "PartWeaponColorInfo"
void BindSkeletonBoneInfo(lua_State* L);         // "SkeletonBoneInfo"
void BindBoneMap(lua_State* L);                  // its map (the host's own list)
void BindDravik_ScreenAngulation(lua_State* L);  // "Dravik_ScreenAngulation"
void BindDravik_ScreenAngulation2(lua_State* L); // "Dravik_ScreenAngulation2"
void BindQuenta_DepthOfField(lua_State* L);      // "Quenta_DepthOfField"
void BindPostEffectsBase(lua_State* L);          // "PostEffectsBase"
void BindMaskTexWipe(lua_State* L);              // "MaskTexWipe"
void BindRadialBlurEffect(lua_State* L);         // "RadialBlurEffect"
void BindDravik_DepthOfField(lua_State* L);      // "Dravik_DepthOfField"
void BindScreenBlurEffect(lua_State* L);         // "ScreenBlurEffect"
void BindQuenta_Shadow(lua_State* L);            // "Quenta_Shadow"
void BindBloom(lua_State* L);                    // "Bloom"
void BindDravik_Blur(lua_State* L);              // "Dravik_Blur"
void BindDravik_Bloom(lua_State* L);             // "Dravik_Bloom"
void BindDravik_ScreenGray(lua_State* L);        // "Dravik_ScreenGray"
void BindWeatherSystem(lua_State* L);            // "WeatherSystem"
void BindDayTimeType(lua_State* L);              // "WeatherSystem.DAYTIMETYPE"
void BindHeightFogInfo(lua_State* L);            // "HeightFogInfo"
void BindDepthZ(lua_State* L);                   // "DepthZ"
void BindWaterMode(lua_State* L);                // "Water.WaterMode"
void BindWater(lua_State* L);                    // "Water"
void BindLODGroupClassify(lua_State* L);         // "LODGroupClassify"
void BindSceneSetting(lua_State* L);             // "SceneSetting"
void BindResetScene(lua_State* L);               // "ResetScene"
void BindSceneEffectManager(lua_State* L);       // "SceneEffectManager"
void BindSceneAnimatorEffectManager(lua_State* L);  // "SceneAnimatorEffectManager"
void BindLuaPut(lua_State* L);                   // "LuaPut"

// Shaders, materials and textures as engine objects to the binder, so the
// effects' asset fields cross as boxes.
void DeclareRenderAssetTypes();

// Registers the presentation components by type name ("ZoomTrigger",
// "DamageMotion", "Effector.CameraRoundShaker", ...). Safe to call more
// than once.
void RegisterPresentationTypes();

// Every registration above, in the registry's order; the first also
// registers the types.
engine::lua::BindList GetPresentationBindList();
