/*
 * Ties the presentation components to the engine in two ways. RegisterPresentationTypes files
 * component classes under string names, once per process, and GetPresentationBindList returns the
 * functions that describe classes to a Lua state. The first function in that list also triggers
 * the registration, so running the list is enough to get both. The two sets overlap but are not
 * equal: many components are registered without a binder here, and some binders serve enums, base
 * classes or helpers that have no registration here.
 */
#include "presentation/wrap_Presentation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "presentation/animals/AnimalAI.h"
#include "presentation/animals/SceneBirds.h"
#include "presentation/atmosphere/AtmosphereExtras.h"
#include "presentation/atmosphere/HeightFogInfo.h"
#include "presentation/atmosphere/WeatherSystem.h"
#include "presentation/cameraanim/CameraAnimMaker.h"
#include "presentation/combat/DamageMotion.h"
#include "presentation/cutscene/ActionClips.h"
#include "presentation/cutscene/BulletClips.h"
#include "presentation/cutscene/LuaPut.h"
#include "presentation/combat/EffectTrails.h"
#include "presentation/combat/HitEffects.h"
#include "presentation/effects/ParticleTiming.h"
#include "presentation/effects/ParticleTween.h"
#include "presentation/effects/SfxComponents.h"
#include "presentation/grass/GrassReactions.h"
#include "presentation/imageeffects/Blooms.h"
#include "presentation/imageeffects/CameraFeeds.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "presentation/imageeffects/PyramidBlur.h"
#include "presentation/imageeffects/ScreenEffects.h"
#include "presentation/material/MaterialAnimators.h"
#include "presentation/material/TextureAnimators.h"
#include "presentation/model/DataHolders.h"
#include "presentation/model/ModelComponents.h"
#include "presentation/lightmap/LightmapSwitching.h"
#include "presentation/lightmap/TerrainNeighbours.h"
#include "presentation/range/AttackRange.h"
#include "presentation/range/shanxingkaihe.h"
#include "presentation/scene/SceneComponents.h"
#include "presentation/scenesetup/SceneSetup.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "presentation/shadow/QuentaShadow.h"
#include "presentation/shake/ShakeAction.h"
#include "presentation/skeleton/SkeletonBinding.h"
#include "presentation/skeleton/WeaponColors.h"
#include "presentation/touch/TouchObj.h"
#include "presentation/touch/ZoomTrigger.h"
#include "presentation/water/Water.h"

// A new component needs a line here to be known by name, and separately an entry in the bind list
// if scripts are to use its members. Neither follows from the other.
void RegisterPresentationTypes() {
    // The flag is static, so it is shared by all callers. A second call returns without doing
    // anything, and a call from another thread waits until the first has finished. If the block
    // threw, the flag would stay unset and the next call would run the whole block again.
    static std::once_flag once;
    // Nothing called from inside this block may call RegisterPresentationTypes again, since
    // re-entering std::call_once on the same flag can hang.
    std::call_once(once, [] {
        using engine::ComponentTypes;
        ComponentTypes::Register<ZoomTrigger>("ZoomTrigger");
        // For a class in a namespace the string is written with a dot in place of the C++ "::". It
        // is the same name that BindTouchObj gives the Lua class, so keep the two equal when
        // either changes.
        ComponentTypes::Register<BriselAR::TouchObj>("BriselAR.TouchObj");
        // Camera shakes and key-frame camera animation.
        ComponentTypes::Register<Effector::CameraRoundShaker>("Effector.CameraRoundShaker");
        ComponentTypes::Register<ShakeAction>("ShakeAction");
        // The bind list has an entry for CameraAnimData but none for this component.
        ComponentTypes::Register<CameraAnim::CameraAnimMaker>("CameraAnim.CameraAnimMaker");
        // Combat feedback.
        ComponentTypes::Register<DamageMotion>("DamageMotion");
        ComponentTypes::Register<BeHitScript>("BeHitScript");
        // Of this group DamageMotion, BeHitScript and SinkDown also appear in the bind list; the
        // others are registered only.
        ComponentTypes::Register<BodyFallOff>("BodyFallOff");
        ComponentTypes::Register<SinkDown>("SinkDown");
        ComponentTypes::Register<CanYing>("CanYing");
        ComponentTypes::Register<TrackEffect>("TrackEffect");
        ComponentTypes::Register<LockPosAll>("LockPosAll");
        // Effect tweens, particle timing and effect helpers.
        ComponentTypes::Register<ParticlePositionTween>("ParticlePositionTween");
        ComponentTypes::Register<ParticleRotationTween>("ParticleRotationTween");
        // The one type of this group with a binder in the list below.
        ComponentTypes::Register<ParticleSysTimeModifier>("ParticleSysTimeModifier");
        ComponentTypes::Register<ParticleHideOnInvisible>("ParticleHideOnInvisible");
        ComponentTypes::Register<SfxDelay>("SfxDelay");
        ComponentTypes::Register<SfxWrapper>("SfxWrapper");
        ComponentTypes::Register<ShowLineOnly>("ShowLineOnly");
        // Model components and data holders.
        ComponentTypes::Register<AjustFace>("AjustFace");
        ComponentTypes::Register<SimpleModel>("SimpleModel");
        ComponentTypes::Register<FashionClothSelector>("FashionClothSelector");
        ComponentTypes::Register<SfxBodyBinder>("SfxBodyBinder");
        ComponentTypes::Register<SfxViewer>("SfxViewer");
        ComponentTypes::Register<Brisel::DodgeCurve>("Brisel.DodgeCurve");
        ComponentTypes::Register<Brisel::QteRange>("Brisel.QteRange");
        ComponentTypes::Register<BriselAR::ColorfulMonsterGen>("BriselAR.ColorfulMonsterGen");
        // Material and texture animators.
        ComponentTypes::Register<AnimatedTextureUV>("AnimatedTextureUV");
        ComponentTypes::Register<UVmove_tile>("UVmove_tile");
        ComponentTypes::Register<uvAnimation>("uvAnimation");
        ComponentTypes::Register<GlowPlane>("GlowPlane");
        ComponentTypes::Register<MirrorEffect>("MirrorEffect");
        // The string is the key, exactly as spelled. Changing its spelling here registers another
        // name, and whatever asks for the old one no longer matches.
        ComponentTypes::Register<FadInOut>("FadInOut");
        ComponentTypes::Register<PlanRotate>("PlanRotate");
        // Small scene components.
        ComponentTypes::Register<EffectDestory>("EffectDestory");
        ComponentTypes::Register<AutoDestroy>("AutoDestroy");
        ComponentTypes::Register<Delay>("Delay");
        ComponentTypes::Register<lookk>("lookk");
        ComponentTypes::Register<ArtScript::AutoSetScreenSize>("ArtScript.AutoSetScreenSize");
        ComponentTypes::Register<PanoramaHelper>("PanoramaHelper");
        // Attack-range warnings.
        ComponentTypes::Register<AttackRange>("AttackRange");
        // Registered in lower case like the class itself, and its binder is named
        // Bindshanxingkaihe to match.
        ComponentTypes::Register<shanxingkaihe>("shanxingkaihe");
        // Skeleton binding and weapon colours.
        ComponentTypes::Register<SkeletonBoneInfo>("SkeletonBoneInfo");
        ComponentTypes::Register<PartBoneInfo>("PartBoneInfo");
        ComponentTypes::Register<SfxCollectionPart>("SfxCollectionPart");
        // SfxPartBinder and SkinMeshToBone have no entry in the bind list, unlike the other four
        // types of this group.
        ComponentTypes::Register<SfxPartBinder>("SfxPartBinder");
        ComponentTypes::Register<PartWeaponColorInfo>("PartWeaponColorInfo");
        ComponentTypes::Register<SkinMeshToBone>("SkinMeshToBone");
        // Camera image effects.
        ComponentTypes::Register<RadialBlurEffect>("RadialBlurEffect");
        // PostEffectsBase has a binder in the list but no line in this group, so it is described
        // to Lua without being registered by name here.
        ComponentTypes::Register<SelectiveColor>("SelectiveColor");
        ComponentTypes::Register<MaskTexWipe>("MaskTexWipe");
        ComponentTypes::Register<Dravik_DepthOfField>("Dravik_DepthOfField");
        ComponentTypes::Register<Quenta_DepthOfField>("Quenta_DepthOfField");
        ComponentTypes::Register<Dravik_Blur>("Dravik_Blur");
        // DravikBloom, Dravik_Bloom and Bloom are three separate classes whose names differ by
        // little. The bind list covers the last two and has no entry for DravikBloom, so check the
        // underscore when editing either place.
        ComponentTypes::Register<DravikBloom>("DravikBloom");
        ComponentTypes::Register<Dravik_Bloom>("Dravik_Bloom");
        ComponentTypes::Register<Bloom>("Bloom");
        ComponentTypes::Register<Dravik_ScreenAngulation>("Dravik_ScreenAngulation");
        ComponentTypes::Register<Dravik_ScreenAngulation2>("Dravik_ScreenAngulation2");
        ComponentTypes::Register<Dravik_ScreenGray>("Dravik_ScreenGray");
        ComponentTypes::Register<GodRay>("GodRay");
        ComponentTypes::Register<ScreenBlurEffect>("ScreenBlurEffect");
        ComponentTypes::Register<RTSceneRen>("RTSceneRen");
        // Projector shadow, grass and trigger reactions.
        RegisterShadowTypes();
        // These two helpers do their registration elsewhere but run under the same once flag, so
        // this path calls them a single time.
        RegisterGrassTypes();
        // Day cycle, fog and atmosphere.
        ComponentTypes::Register<WeatherSystem>("WeatherSystem");
        ComponentTypes::Register<HeightFogInfo>("HeightFogInfo");
        ComponentTypes::Register<CameraSnow>("CameraSnow");
        ComponentTypes::Register<DepthZ>("DepthZ");
        ComponentTypes::Register<SetGlobleArray>("SetGlobleArray");
        ComponentTypes::Register<LightDir>("LightDir");
        ComponentTypes::Register<CreatLightning>("CreatLightning");
        // Only the component is registered. Its mode enum is no component and reaches Lua through
        // BindWaterMode, which stands directly before BindWater in the list.
        ComponentTypes::Register<Water>("Water");
        // Quality-tier scene set-up.
        ComponentTypes::Register<SceneEffectManager>("SceneEffectManager");
        ComponentTypes::Register<SceneAnimatorEffectManager>("SceneAnimatorEffectManager");
        ComponentTypes::Register<GameObjectListLod>("GameObjectListLod");
        ComponentTypes::Register<GameObjectLod>("GameObjectLod");
        ComponentTypes::Register<LODGroupClassify>("LODGroupClassify");
        ComponentTypes::Register<LayerDistanceCameraTest>("LayerDistanceCameraTest");
        ComponentTypes::Register<nearOBJ>("nearOBJ");
        ComponentTypes::Register<SceneSetting>("SceneSetting");
        ComponentTypes::Register<StaticCombine>("StaticCombine");
        ComponentTypes::Register<ResetScene>("ResetScene");
        // Lightmaps of loaded scene parts.
        ComponentTypes::Register<LightmapUpdate>("LightmapUpdate");
        // None of the lightmap types has a binder in the list below.
        ComponentTypes::Register<TerrainLightMapIniter>("TerrainLightMapIniter");
        ComponentTypes::Register<MeshLightMapIniter>("MeshLightMapIniter");
        ComponentTypes::Register<PrefabLightmapData>("PrefabLightmapData");
        ComponentTypes::Register<MultiTerrain::TerrainNeighbours>("MultiTerrain.TerrainNeighbours");
        // Ambient animals.
        ComponentTypes::Register<AnimalAI::AnimalAI>("AnimalAI.AnimalAI");
        ComponentTypes::Register<SceneBirdTrigger>("SceneBirdTrigger");
        ComponentTypes::Register<SceneBirdsController>("SceneBirdsController");
        ComponentTypes::Register<ScenePeacockController>("ScenePeacockController");
        // Story cutscenes: script conditions, role swap and the host's clips.
        InstallCutsceneHooks();
        // The cutscene hooks are installed just before these types and inside the once block, so
        // binding a second Lua state does not install them again through this function.
        ComponentTypes::Register<TvReplaceText>("TvReplaceText");
        ComponentTypes::Register<TVSkip>("TVSkip");
        ComponentTypes::Register<TiledBulletScriptManager>("TiledBulletScriptManager");
    });
}

// The entries share one signature, taking the Lua state, and the first is a lambda without
// captures that bundles several steps. Binders that live in a namespace must be written with it,
// as in BriselAR::BindTouchObj.
engine::lua::BindList GetPresentationBindList() {
    return {[](lua_State* L) {
                // Registration sits in the first entry so that a caller walking the list from the
                // front has the component names in place before the later binders run. It is cheap
                // to repeat for a further Lua state because of the once flag.
                RegisterPresentationTypes();
                // Unlike the registration above, this call has no once guard here, so it runs each
                // time the first entry is run.
                DeclareRenderAssetTypes();
                // The attack-range binder is called here and not listed again below, so removing
                // the lambda would drop it as well.
                BindAttackRange(L);
            },
            BindLODGroupClassify,
            BindSimpleModel,
            BindParticleSysTimeModifier,
            BindResetScene,
            BindSceneSetting,
            BindSfxCollectionPart,
            Bindshanxingkaihe,
            BindSceneAnimatorEffectManager,
            BindSceneEffectManager,
            BindZoomTrigger,
            BindDamageMotion,
            BindPanoramaHelper,
            BindAutoDestroy,
            BindPartBoneInfo,
            BindPartWeaponColorInfo,
            BindSinkDown,
            BindSkeletonBoneInfo,
            BindDepthZ,
            BindDravik_ScreenAngulation,
            BindDravik_ScreenAngulation2,
            BindQuenta_DepthOfField,
            BindPostEffectsBase,
            BindMaskTexWipe,
            BindRadialBlurEffect,
            BindDravik_DepthOfField,
            BindScreenBlurEffect,
            BindHeightFogInfo,
            CameraAnim::BindCameraAnimData,
            Effector::BindShakeEffect,
            Brisel::BindDodgeCurve,
            Brisel::BindQteRange,
            Utils::BindCameraUtils,
            BriselAR::BindColorfulMonsterGen,
            BriselAR::BindTouchObj,
            BindQuenta_Shadow,
            BindBloom,
            BindDravik_Blur,
            BindDravik_Bloom,
            BindWaterMode,
            BindWater,
            BindBeHitScript,
            BindDravik_ScreenGray,
            BindWeatherSystem,
            BindDayTimeType,
            BindLuaPut};
}
