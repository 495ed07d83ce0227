/*
 * Registers the DebugFlag component by name and gives Lua the four switches as static properties
 * of DebugFlagUtils.
 */
#include "devtools/debugflags/wrap_DebugFlag.h"

#include <mutex>

#include "devtools/debugflags/DebugFlag.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

namespace Utils {

void RegisterDebugFlagType() {
    // Shared by all Lua states, so repeated binding registers the type once.
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentTypes::Register<DebugFlag>("Utils.DebugFlag"); });
}

void BindDebugFlagUtils(lua_State* L) {
    RegisterDebugFlagType();
    using U = DebugFlagUtils;
    // Scripts go through the accessors, so a write without a live DebugFlag is dropped.
    engine::lua::Class<U>(L, "Utils.DebugFlagUtils")
        .ctor<engine::lua::Args<>>()
        .staticProperty<&U::EnableHitZoneTest, &U::SetEnableHitZoneTest>("EnableHitZoneTest")
        .staticProperty<&U::EnableDrawLocation, &U::SetEnableDrawLocation>("EnableDrawLocation")
        .staticProperty<&U::EnableHpTxtId, &U::SetEnableHpTxtId>("EnableHpTxtId")
        .staticProperty<&U::DisableTv, &U::SetDisableTv>("DisableTv")
        .finish();
}

}  // namespace Utils
