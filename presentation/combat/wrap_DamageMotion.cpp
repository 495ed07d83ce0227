/*
 * Exposes the damage number to Lua as a component with its callback slot and the Init and Run
 * calls that configure and start it.
 */
#include "engine/lua/Class.h"
#include "presentation/combat/DamageMotion.h"
#include "presentation/wrap_Presentation.h"

void BindDamageMotion(lua_State* L) {
    using namespace engine::lua;
    Class<DamageMotion, engine::GameBehaviour>(L, "DamageMotion")
        .component()
        .slot<&DamageMotion::m_Callback>("m_Callback")
        .method<&DamageMotion::Init>("Init")
        .method<&DamageMotion::Run>("Run")
        .finish();
}
