/*
 * Makes the snap pager usable from Lua by registering its component type and binding its tabs,
 * glide rate, callback slot and methods. Drag calls from scripts pass through adapters that check
 * the event pointer first. The RectTransform and ScrollRect headers supply the full types that
 * ScrollPage.h merely forward-declares.
 */
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/controls/ScrollRect.h"
#include "ui/pagers/ScrollPage.h"
#include "ui/pagers/wrap_Pagers.h"

namespace {

// The handlers as scripts call them: a missing event does nothing.
struct Handlers {
    static void OnBeginDrag(ScrollPage* p, engine::PointerEventData* e) {
        if (e) p->OnBeginDrag(*e);
    }
    static void OnDrag(ScrollPage* p, engine::PointerEventData* e) {
        if (e) p->OnDrag(*e);
    }
    static void OnEndDrag(ScrollPage* p, engine::PointerEventData* e) {
        if (e) p->OnEndDrag(*e);
    }
};

}  // namespace

void BindScrollPage(lua_State* L) {
    using namespace engine::lua;
    engine::ComponentTypes::Register<ScrollPage>("ScrollPage");
    // The scroll view reference srect and the engine calls Start and Update have no entry in this
    // chain; scripts can rebuild the page positions through ListPageValueInit.
    Class<ScrollPage, engine::GameBehaviour>(L, "ScrollPage")
        .field<&ScrollPage::ImageTabs>("ImageTabs")
        .field<&ScrollPage::smooting>("smooting")
        .slot<&ScrollPage::OnDragBeginHandler>("OnDragBeginHandler")
        .method<&ScrollPage::ListPageValueInit>("ListPageValueInit")
        .method<&ScrollPage::UpdateTabs>("UpdateTabs")
        .method<&Handlers::OnBeginDrag>("OnBeginDrag")
        .method<&Handlers::OnDrag>("OnDrag")
        .method<&Handlers::OnEndDrag>("OnEndDrag")
        .method<&ScrollPage::SetStartPage>("SetStartPage")
        .finish();
}
