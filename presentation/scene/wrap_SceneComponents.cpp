/*
 * Makes two of the scene components usable from Lua: each function describes one class to the
 * given state, naming its base class and the members scripts may reach, and closes the description
 * with finish().
 */
#include "engine/lua/Class.h"
#include "presentation/scene/SceneComponents.h"
#include "presentation/wrap_Presentation.h"

void BindAutoDestroy(lua_State* L) {
    engine::lua::Class<AutoDestroy, engine::GameBehaviour>(L, "AutoDestroy")
        .component()
        .field<&AutoDestroy::time>("time")
        .field<&AutoDestroy::autoDestroy>("autoDestroy")
        .method<&AutoDestroy::OnCompleteDestroy>("OnCompleteDestroy")
        .finish();
}

void BindPanoramaHelper(lua_State* L) {
    engine::lua::Class<PanoramaHelper, engine::GameBehaviour>(L, "PanoramaHelper")
        .component()
        .field<&PanoramaHelper::material>("material")
        .field<&PanoramaHelper::cubemap>("cubemap")
        .field<&PanoramaHelper::shader>("shader")
        .finish();
}
