/*
 * Registers the image effects with Lua, one function per class, so that scripts can read and set
 * their values by name. Fields give access to the stored member, while properties go through a C++
 * method, which may do work when read. Classes bound with PostEffectsBase as their base rely on
 * its binding for the shader and material entries instead of repeating them. The quoted names are
 * what scripts use, so they must stay the same even if a C++ member is renamed.
 */
#include "engine/lua/Class.h"
#include "presentation/imageeffects/Blooms.h"
#include "presentation/imageeffects/CameraFeeds.h"
#include "presentation/imageeffects/PostEffectsBase.h"
#include "presentation/imageeffects/PyramidBlur.h"
#include "presentation/imageeffects/ScreenEffects.h"
#include "presentation/wrap_Presentation.h"

// The render assets the effects' fields hold are engine objects to the
// binder (boxes without members of their own).
void DeclareRenderAssetTypes() {
    using namespace engine::lua;
    DeclareBase<engine::Shader, engine::Object>();
    DeclareBase<engine::Material, engine::Object>();
    DeclareBase<engine::Texture, engine::Object>();
    // Texture2D and RenderTexture name Texture as their base, not Object, so they reach Object
    // through the Texture line above.
    DeclareBase<engine::Texture2D, engine::Texture>();
    DeclareBase<engine::RenderTexture, engine::Texture>();
}

// waveStartTime is left out: OnEnable sets it, so the ring restarts by enabling the component
// again. Reading _Material can create the material before the first render.
void BindDravik_ScreenAngulation(lua_State* L) {
    engine::lua::Class<Dravik_ScreenAngulation, engine::GameBehaviour>(L, "Dravik_ScreenAngulation")
        .component()
        .field<&Dravik_ScreenAngulation::shader>("shader")
        .field<&Dravik_ScreenAngulation::distanceFactor>("distanceFactor")
        .field<&Dravik_ScreenAngulation::timeFactor>("timeFactor")
        .field<&Dravik_ScreenAngulation::totalFactor>("totalFactor")
        .field<&Dravik_ScreenAngulation::waveWidth>("waveWidth")
        .field<&Dravik_ScreenAngulation::waveSpeed>("waveSpeed")
        .property<&Dravik_ScreenAngulation::_Material>("_Material")
        .finish();
}

// The spellings strenth and distanceStenth are part of what scripts see; correcting them here
// would break scripts that use them.
void BindDravik_ScreenAngulation2(lua_State* L) {
    engine::lua::Class<Dravik_ScreenAngulation2, engine::GameBehaviour>(L, "Dravik_ScreenAngulation2")
        .component()
        .field<&Dravik_ScreenAngulation2::shader>("shader")
        .field<&Dravik_ScreenAngulation2::strenth>("strenth")
        .field<&Dravik_ScreenAngulation2::distanceStenth>("distanceStenth")
        .field<&Dravik_ScreenAngulation2::speed>("speed")
        .property<&Dravik_ScreenAngulation2::_Material>("_Material")
        .finish();
}

// m_Material is a plain field, so it reads as empty until a render has made it, and a material
// assigned by a script beforehand is kept. focalDistance is not offered, since rendering
// overwrites it. A focus object takes precedence over focalLength, and aperture is divided by ten
// before it is sent: 9 becomes 0.9.
void BindQuenta_DepthOfField(lua_State* L) {
    engine::lua::Class<Quenta_DepthOfField, engine::GameBehaviour>(L, "Quenta_DepthOfField")
        .component()
        .field<&Quenta_DepthOfField::visualize>("visualize")
        .field<&Quenta_DepthOfField::focus>("focus")
        .field<&Quenta_DepthOfField::focalLength>("focalLength")
        .field<&Quenta_DepthOfField::aperture>("aperture")
        .field<&Quenta_DepthOfField::focalSize>("focalSize")
        .field<&Quenta_DepthOfField::downsampleFactor>("downsampleFactor")
        .field<&Quenta_DepthOfField::shader>("shader")
        .field<&Quenta_DepthOfField::m_Material>("m_Material")
        .finish();
}

// The material is offered through its accessor only, so scripts are given no way here to replace
// it.
void BindPostEffectsBase(lua_State* L) {
    engine::lua::Class<PostEffectsBase, engine::GameBehaviour>(L, "PostEffectsBase")
        .component()
        .field<&PostEffectsBase::shader>("shader")
        .property<&PostEffectsBase::_Material>("_Material")
        .finish();
}

// The second template argument has to name the C++ base class; through it come shader and
// _Material, which are therefore not listed here.
void BindMaskTexWipe(lua_State* L) {
    engine::lua::Class<MaskTexWipe, PostEffectsBase>(L, "MaskTexWipe")
        .component()
        .field<&MaskTexWipe::TransitionColor>("TransitionColor")
        .field<&MaskTexWipe::jianbian>("jianbian")
        .field<&MaskTexWipe::Value>("Value")
        .field<&MaskTexWipe::MaskTex>("MaskTex")
        .field<&MaskTexWipe::Speed>("Speed")
        .finish();
}

// Lua names are case-sensitive: this class has downSampleFactor, while the pyramid effects have
// downsampleFactor.
void BindRadialBlurEffect(lua_State* L) {
    engine::lua::Class<RadialBlurEffect, PostEffectsBase>(L, "RadialBlurEffect")
        .component()
        .field<&RadialBlurEffect::blurFactor>("blurFactor")
        .field<&RadialBlurEffect::lerpFactor>("lerpFactor")
        .field<&RadialBlurEffect::downSampleFactor>("downSampleFactor")
        .field<&RadialBlurEffect::blurCenter>("blurCenter")
        .finish();
}

// Here focalDistance is a setting that scripts may write, unlike the value of the same name in
// Quenta_DepthOfField, which is a result. MainCam goes through a method rather than a stored
// field.
void BindDravik_DepthOfField(lua_State* L) {
    engine::lua::Class<Dravik_DepthOfField, PostEffectsBase>(L, "Dravik_DepthOfField")
        .component()
        .field<&Dravik_DepthOfField::focalDistance>("focalDistance")
        .field<&Dravik_DepthOfField::nearBlurScale>("nearBlurScale")
        .field<&Dravik_DepthOfField::farBlurScale>("farBlurScale")
        .field<&Dravik_DepthOfField::downSample>("downSample")
        .field<&Dravik_DepthOfField::samplerScale>("samplerScale")
        .property<&Dravik_DepthOfField::MainCam>("MainCam")
        .finish();
}

// This class is bound directly on GameBehaviour, so it has to list its own shader and _Material.
void BindScreenBlurEffect(lua_State* L) {
    engine::lua::Class<ScreenBlurEffect, engine::GameBehaviour>(L, "ScreenBlurEffect")
        .component()
        .field<&ScreenBlurEffect::shader>("shader")
        .field<&ScreenBlurEffect::BlurRadius>("BlurRadius")
        .field<&ScreenBlurEffect::downSample>("downSample")
        .field<&ScreenBlurEffect::filterMode>("filterMode")
        .property<&ScreenBlurEffect::_Material>("_Material")
        .finish();
}

// Only fields are registered, so a script's read returns what the component holds at that moment
// and runs no accessor.
void BindBloom(lua_State* L) {
    engine::lua::Class<Bloom, engine::GameBehaviour>(L, "Bloom")
        .component()
        .field<&Bloom::Camera_Bloom>("Camera_Bloom")
        .field<&Bloom::RenderTexture_Bloom>("RenderTexture_Bloom")
        .field<&Bloom::m_renderBloomTexShader>("m_renderBloomTexShader")
        .field<&Bloom::m_groupBloomMaterial>("m_groupBloomMaterial")
        .field<&Bloom::BloomIntensity>("BloomIntensity")
        .field<&Bloom::BloomSoft>("BloomSoft")
        .field<&Bloom::BloomRange>("BloomRange")
        .finish();
}

// aperture reaches the shader undivided here, so a value does not carry over from
// Quenta_DepthOfField: 0.2 is sent as 0.2 there only if the field holds 2. A new downsampleFactor
// takes effect at the next render, when the pyramid is sized again.
void BindDravik_Blur(lua_State* L) {
    engine::lua::Class<Dravik_Blur, engine::GameBehaviour>(L, "Dravik_Blur")
        .component()
        .field<&Dravik_Blur::aperture>("aperture")
        .field<&Dravik_Blur::downsampleFactor>("downsampleFactor")
        .field<&Dravik_Blur::shader>("shader")
        .field<&Dravik_Blur::m_Material>("m_Material")
        .finish();
}

// The shader entry is spelled Shader with a capital, after the C++ member; scripts must use that
// form for this class.
void BindDravik_Bloom(lua_State* L) {
    engine::lua::Class<Dravik_Bloom, engine::GameBehaviour>(L, "Dravik_Bloom")
        .component()
        .field<&Dravik_Bloom::threshold>("threshold")
        .field<&Dravik_Bloom::intensity>("intensity")
        .field<&Dravik_Bloom::blurSize>("blurSize")
        .field<&Dravik_Bloom::blurType>("blurType")
        .field<&Dravik_Bloom::Shader>("Shader")
        .finish();
}

// Reading material runs the accessor, which makes the material if none is held, even before the
// first render.
void BindDravik_ScreenGray(lua_State* L) {
    engine::lua::Class<Dravik_ScreenGray, engine::GameBehaviour>(L, "Dravik_ScreenGray")
        .component()
        .field<&Dravik_ScreenGray::shader>("shader")
        .property<&Dravik_ScreenGray::material>("material")
        .finish();
}
