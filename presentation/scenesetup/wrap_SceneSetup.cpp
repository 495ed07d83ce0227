/*
 * Describes five of the scene set-up components to Lua, one function per class, each taking the
 * state to register in. The script names equal the C++ member names, so renaming a member here
 * without its string keeps existing scripts working, while changing the string breaks them.
 */
#include "engine/lua/Class.h"
#include "presentation/scenesetup/SceneSetup.h"
#include "presentation/wrap_Presentation.h"

void BindSceneEffectManager(lua_State* L) {
    using S = SceneEffectManager;
    engine::lua::Class<S, engine::GameBehaviour>(L, "SceneEffectManager")
        .component()
        .field<&S::lowHideGameObj>("lowHideGameObj")
        .field<&S::AndroidHideGameObj>("AndroidHideGameObj")
        .field<&S::animatorObj>("animatorObj")
        .field<&S::boxColliderObj>("boxColliderObj")
        .field<&S::staticObj>("staticObj")
        .field<&S::reflectionProbeObj>("reflectionProbeObj")
        .finish();
}

// Show is private and stays out of the binding; scripts get the animator reference, which is empty
// until the first visibility change unless something assigns it.
void BindSceneAnimatorEffectManager(lua_State* L) {
    engine::lua::Class<SceneAnimatorEffectManager, engine::GameBehaviour>(L, "SceneAnimatorEffectManager")
        .component()
        .field<&SceneAnimatorEffectManager::aniObj>("aniObj")
        .finish();
}

// currentQuality is what Adjust compares against, so a script that assigns it decides whether the
// next call does any work.
void BindLODGroupClassify(lua_State* L) {
    using C = LODGroupClassify;
    engine::lua::Class<C, engine::GameBehaviour>(L, "LODGroupClassify")
        .component()
        .field<&C::Low>("Low")
        .field<&C::Medium>("Medium")
        .field<&C::High>("High")
        .field<&C::currentQuality>("currentQuality")
        .method<&C::Adjust>("Adjust")
        .finish();
}

// SetCamera does nothing while cameraMask is empty, so the template has to be set before the call.
void BindSceneSetting(lua_State* L) {
    engine::lua::Class<SceneSetting, engine::GameBehaviour>(L, "SceneSetting")
        .component()
        .field<&SceneSetting::m_camera>("m_camera")
        .field<&SceneSetting::cameraMask>("cameraMask")
        .method<&SceneSetting::SetCamera>("SetCamera")
        .finish();
}

void BindResetScene(lua_State* L) {
    engine::lua::Class<ResetScene, engine::GameBehaviour>(L, "ResetScene")
        .component()
        .field<&ResetScene::obj>("obj")
        .field<&ResetScene::effectObj>("effectObj")
        .method<&ResetScene::OnEnterScene>("OnEnterScene")
        .method<&ResetScene::OnLeaveScene>("OnLeaveScene")
        .finish();
}
