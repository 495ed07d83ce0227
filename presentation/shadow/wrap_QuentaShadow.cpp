/*
 * Exposes the shadow component to Lua as Quenta_Shadow with only its settings as fields; what it
 * builds or finds at run time, such as shadowTexture and proj, is not bound.
 */
#include "engine/lua/Class.h"
#include "presentation/shadow/QuentaShadow.h"
#include "presentation/wrap_Presentation.h"

void BindQuenta_Shadow(lua_State* L) {
    engine::lua::Class<Quenta_Shadow, engine::GameBehaviour>(L, "Quenta_Shadow")
        .component()
        .field<&Quenta_Shadow::TestShadow>("TestShadow")
        .field<&Quenta_Shadow::FallOff>("FallOff")
        .field<&Quenta_Shadow::Size>("Size")
        .field<&Quenta_Shadow::textureSize>("textureSize")
        .field<&Quenta_Shadow::shadow>("shadow")
        .field<&Quenta_Shadow::Hero>("Hero")
        .finish();
}
