/*
 * Exposes SimpleModel to Lua through one builder chain.
 */
#include "engine/lua/Class.h"
#include "presentation/model/ModelComponents.h"
#include "presentation/wrap_Presentation.h"

// Only the scale and the file fields are bound; isangry, nowindex and the two matrices are not.
// The two methods are bound although their bodies are empty, so scripts can still call them.
void BindSimpleModel(lua_State* L) {
    engine::lua::Class<SimpleModel, engine::GameBehaviour>(L, "SimpleModel")
        .component()
        .field<&SimpleModel::scale>("scale")
        .field<&SimpleModel::mocFile>("mocFile")
        .field<&SimpleModel::textureFiles>("textureFiles")
        .field<&SimpleModel::motionFile>("motionFile")
        .field<&SimpleModel::mtnFiles>("mtnFiles")
        .method<&SimpleModel::DoRefresh>("DoRefresh")
        .method<&SimpleModel::SetPartVisible>("SetPartVisible")
        .finish();
}
