/*
 * Makes the component known to the engine by name and exposes its two texts and its run method to
 * Lua.
 */
#include "devtools/rerun/wrap_PrintLua.h"

#include <mutex>

#include "devtools/rerun/PrintLua.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

void RegisterPrintLuaType() {
    static std::once_flag once;
    // Binding may happen for several Lua states; the process-wide flag still registers the type a
    // single time.
    std::call_once(once, [] { engine::ComponentTypes::Register<PrintLua>("PrintLua"); });
}

void BindPrintLua(lua_State* L) {
    RegisterPrintLuaType();
    engine::lua::Class<PrintLua, engine::GameBehaviour>(L, "PrintLua")
        .field<&PrintLua::prefix>("prefix")
        .field<&PrintLua::content>("content")
        .method<&PrintLua::DoString>("DoString")
        .finish();
}
