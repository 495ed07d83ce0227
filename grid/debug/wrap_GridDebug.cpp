/*
 * Makes the grid's debug components known to the engine by name, through a bind step that ignores
 * its Lua state.
 */
#include "grid/debug/wrap_GridDebug.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "grid/debug/GridArrangeDebug.h"
#include "grid/debug/GridDebug.h"
#include "grid/debug/SearchResultMarker.h"

namespace Brisel {

void RegisterGridDebugTypes() {
    static std::once_flag once;
    // Later calls do nothing, and a concurrent one waits until the first has finished.
    std::call_once(once, [] {
        engine::ComponentTypes::Register<GridDebug>("Brisel.GridDebug");
        engine::ComponentTypes::Register<GridArrangeDebug>("Brisel.GridArrangeDebug");
        engine::ComponentTypes::Register<SearchResultMarker>("Brisel.SearchResultMarker");
    });
}

engine::lua::BindList GetGridDebugBindList() {
    return {[](lua_State*) { RegisterGridDebugTypes(); }};
}

}  // namespace Brisel
