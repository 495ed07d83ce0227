/*
 * Exposes ParticleSysTimeModifier to Lua as a component, with its SetDuration method and
 * myIniDuration field; fastFowardTime and mParticles are not bound.
 */
#include "engine/lua/Class.h"
#include "presentation/effects/ParticleTiming.h"
#include "presentation/wrap_Presentation.h"

void BindParticleSysTimeModifier(lua_State* L) {
    engine::lua::Class<ParticleSysTimeModifier, engine::GameBehaviour>(L, "ParticleSysTimeModifier")
        .component()
        .method<&ParticleSysTimeModifier::SetDuration>("SetDuration")
        .field<&ParticleSysTimeModifier::myIniDuration>("myIniDuration")
        .finish();
}
