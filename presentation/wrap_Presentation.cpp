#include "presentation/wrap_Presentation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "presentation/cameraanim/CameraAnimMaker.h"
#include "presentation/combat/DamageMotion.h"
#include "presentation/combat/EffectTrails.h"
#include "presentation/combat/HitEffects.h"
#include "presentation/effects/ParticleTiming.h"
#include "presentation/effects/ParticleTween.h"
#include "presentation/effects/SfxComponents.h"
#include "presentation/material/MaterialAnimators.h"
#include "presentation/material/TextureAnimators.h"
#include "presentation/model/DataHolders.h"
#include "presentation/model/ModelComponents.h"
#include "presentation/scene/SceneComponents.h"
#include "presentation/shake/CameraRoundShaker.h"
#include "presentation/shake/ShakeAction.h"
#include "presentation/touch/TouchObj.h"
#include "presentation/touch/ZoomTrigger.h"

void RegisterPresentationTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ComponentTypes;
        ComponentTypes::Register<ZoomTrigger>("ZoomTrigger");
        ComponentTypes::Register<BriselAR::TouchObj>("BriselAR.TouchObj");
        // Camera shakes and key-frame camera animation.
        ComponentTypes::Register<Effector::CameraRoundShaker>("Effector.CameraRoundShaker");
        ComponentTypes::Register<ShakeAction>("ShakeAction");
        ComponentTypes::Register<CameraAnim::CameraAnimMaker>("CameraAnim.CameraAnimMaker");
        // Combat feedback.
        ComponentTypes::Register<DamageMotion>("DamageMotion");
        ComponentTypes::Register<BeHitScript>("BeHitScript");
        ComponentTypes::Register<BodyFallOff>("BodyFallOff");
        ComponentTypes::Register<SinkDown>("SinkDown");
        ComponentTypes::Register<CanYing>("CanYing");
        ComponentTypes::Register<TrackEffect>("TrackEffect");
        ComponentTypes::Register<LockPosAll>("LockPosAll");
        // Effect tweens, particle timing and effect helpers.
        ComponentTypes::Register<ParticlePositionTween>("ParticlePositionTween");
        ComponentTypes::Register<ParticleRotationTween>("ParticleRotationTween");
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
        ComponentTypes::Register<FadInOut>("FadInOut");
        ComponentTypes::Register<PlanRotate>("PlanRotate");
        // Small scene components.
        ComponentTypes::Register<EffectDestory>("EffectDestory");
        ComponentTypes::Register<AutoDestroy>("AutoDestroy");
        ComponentTypes::Register<Delay>("Delay");
        ComponentTypes::Register<lookk>("lookk");
        ComponentTypes::Register<ArtScript::AutoSetScreenSize>("ArtScript.AutoSetScreenSize");
        ComponentTypes::Register<PanoramaHelper>("PanoramaHelper");
    });
}

engine::lua::BindList GetPresentationBindList() {
    return {[](lua_State* L) {
                RegisterPresentationTypes();
                BindSimpleModel(L);
            },
            BindParticleSysTimeModifier,
            BindZoomTrigger,
            BindDamageMotion,
            BindPanoramaHelper,
            BindAutoDestroy,
            BindSinkDown,
            CameraAnim::BindCameraAnimData,
            Effector::BindShakeEffect,
            Brisel::BindDodgeCurve,
            Brisel::BindQteRange,
            Utils::BindCameraUtils,
            BriselAR::BindColorfulMonsterGen,
            BriselAR::BindTouchObj,
            BindBeHitScript};
}
