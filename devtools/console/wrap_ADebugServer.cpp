/*
 * Makes the console component known to the engine by name and exposes two of its fields to Lua.
 */
#include "devtools/console/wrap_ADebugServer.h"

#include <mutex>

#include "devtools/console/ADebugServer.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

namespace ADebugger {

// Binding a second Lua state calls this again; the once flag keeps the name from being registered
// twice.
void RegisterADebugServerType() {
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentTypes::Register<ADebugServer>("ADebugger.ADebugServer"); });
}

void BindADebugServer(lua_State* L) {
    RegisterADebugServerType();
    engine::lua::Class<ADebugServer, engine::GameBehaviour>(L, "ADebugger.ADebugServer")
        .field<&ADebugServer::ClientCount>("ClientCount")
        .field<&ADebugServer::Port>("Port")
        .finish();
}

}  // namespace ADebugger
