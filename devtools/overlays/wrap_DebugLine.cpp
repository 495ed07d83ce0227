/*
 * Makes the overlay components known to the engine by name and gives scripts a full class for
 * DebugLine alone. Binding registers the names first, so the two steps need no ordering by the
 * caller.
 */
#include "devtools/overlays/wrap_DebugLine.h"

#include <mutex>

#include "devtools/overlays/CameraInfo.h"
#include "devtools/overlays/DebugInfo.h"
#include "devtools/overlays/DebugLine.h"
#include "devtools/overlays/NcDrawFpsRect.h"
#include "devtools/overlays/UserGuideMask.h"
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"

void RegisterOverlayTypes() {
    static std::once_flag once;
    // Later calls skip the body, so binding several script states registers each name once; a
    // concurrent caller waits until the first has finished.
    std::call_once(once, [] {
        engine::ComponentTypes::Register<DebugLine>("DebugLine");
        engine::ComponentTypes::Register<NcDrawFpsRect>("NcDrawFpsRect");
        engine::ComponentTypes::Register<DebugInfo>("DebugInfo");
        engine::ComponentTypes::Register<DefaultNamespace::CameraInfo>("DefaultNamespace.CameraInfo");
        engine::ComponentTypes::Register<UserGuideMask>("UserGuideMask");
    });
}

void BindDebugLine(lua_State* L) {
    RegisterOverlayTypes();
    engine::lua::Class<DebugLine, engine::GameBehaviour>(L, "DebugLine")
        .method<&DebugLine::AddPoint>("AddPoint")
        .field<&DebugLine::Vector3List>("Vector3List")
        .field<&DebugLine::Index>("Index")
        .field<&DebugLine::DestroyTime>("DestroyTime")
        .finish();
}
