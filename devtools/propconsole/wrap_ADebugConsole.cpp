/*
 * Registers the property console as a component type, names its getter callback type, and exposes
 * the console's methods and two layout fields to scripts.
 */
#include "devtools/propconsole/wrap_ADebugConsole.h"

#include <mutex>

#include "devtools/propconsole/ADebugConsole.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

namespace ADebugger {

void RegisterADebugConsoleType() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentTypes::Register<ADebugConsole>("ADebugger.ADebugConsole");
        engine::lua::NameCallback<PropertyGetter>("ADebugger.ADebugConsole.PropertyGetter");
    });
}

void BindADebugConsole(lua_State* L) {
    // Safe to repeat for each script state: the once flag is process-wide, whereas the class below
    // is built anew for the state passed in.
    RegisterADebugConsoleType();
    engine::lua::Class<ADebugConsole, engine::GameBehaviour>(L, "ADebugger.ADebugConsole")
        .method<&ADebugConsole::ClearProperties>("ClearProperties")
        .method<&ADebugConsole::AddProperty>("AddProperty")
        .method<&ADebugConsole::AddPropertyChart>("AddPropertyChart")
        .field<&ADebugConsole::Style>("Style")
        .field<&ADebugConsole::LeftSpace>("LeftSpace")
        .finish();
}

}  // namespace ADebugger
