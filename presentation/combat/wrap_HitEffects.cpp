/*
 * Registers the hit flash and the sinking corpse as Lua components, exposing the flash's remaining
 * time and the sinking's delay, depth and speed as fields, but not the sinking's internal timer or
 * layer flag.
 */
#include "engine/lua/Class.h"
#include "presentation/combat/HitEffects.h"
#include "presentation/wrap_Presentation.h"

void BindBeHitScript(lua_State* L) {
    engine::lua::Class<BeHitScript, engine::GameBehaviour>(L, "BeHitScript")
        .component()
        .field<&BeHitScript::HideTime>("HideTime")
        .finish();
}

void BindSinkDown(lua_State* L) {
    engine::lua::Class<SinkDown, engine::GameBehaviour>(L, "SinkDown")
        .component()
        .field<&SinkDown::Delay>("Delay")
        .field<&SinkDown::SinkDistance>("SinkDistance")
        .field<&SinkDown::SinkSpeed>("SinkSpeed")
        .finish();
}
