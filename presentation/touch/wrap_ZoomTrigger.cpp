/*
 * Binds the zoom element for Lua, with null-checking adapters between the pointer events a script
 * passes and the C++ handlers, which take references.
 */
#include "engine/lua/Class.h"
#include "presentation/touch/ZoomTrigger.h"
#include "presentation/wrap_Presentation.h"

namespace {

// The handlers as scripts call them: a missing event does nothing.
struct Handlers {
    static void OnPointerDown(ZoomTrigger* z, engine::PointerEventData* e) {
        if (e) z->OnPointerDown(*e);
    }
    static void OnPointerUp(ZoomTrigger* z, engine::PointerEventData* e) {
        if (e) z->OnPointerUp(*e);
    }
    static void OnDrag(ZoomTrigger* z, engine::PointerEventData* e) {
        if (e) z->OnDrag(*e);
    }
};

}  // namespace

// onDrag is read-only, so scripts can reach the event object but not replace it; zoomHandler is a
// slot they assign.
void BindZoomTrigger(lua_State* L) {
    engine::lua::Class<ZoomTrigger, engine::UIBehaviour>(L, "ZoomTrigger")
        .component()
        .slot<&ZoomTrigger::zoomHandler>("zoomHandler")
        .readonlyField<&ZoomTrigger::onDrag>("onDrag")
        .method<&Handlers::OnPointerDown>("OnPointerDown")
        .method<&Handlers::OnPointerUp>("OnPointerUp")
        .method<&Handlers::OnDrag>("OnDrag")
        .method<&ZoomTrigger::GetPointersCount>("GetPointersCount")
        .finish();
}
