/*
 * Makes the three-slot pager usable from Lua. It names the two page-change callback types,
 * registers the component type, then binds slots, fields and methods in one chain that ends with
 * finish(). Drag calls from scripts pass through small adapters that turn an event pointer into
 * the reference the pager expects.
 */
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/pagers/DragPage.h"
#include "ui/pagers/wrap_Pagers.h"

namespace {

// The handlers as scripts call them: a missing event does nothing.
struct Handlers {
    // The pointer is tested before it is dereferenced, since the pager's own handler takes a
    // reference and cannot be told that there is no event.
    static void OnBeginDrag(DragPage* p, engine::PointerEventData* e) {
        if (e) p->OnBeginDrag(*e);
    }
    static void OnDrag(DragPage* p, engine::PointerEventData* e) {
        if (e) p->OnDrag(*e);
    }
    static void OnEndDrag(DragPage* p, engine::PointerEventData* e) {
        if (e) p->OnEndDrag(*e);
    }
};

}  // namespace

void BindDragPage(lua_State* L) {
    using namespace engine::lua;
    NameCallback<DragPage::OnChangePageStart>("DragPage.OnChangePageStart");
    NameCallback<DragPage::OnChangePageEnd>("DragPage.OnChangePageEnd");
    engine::ComponentTypes::Register<DragPage>("DragPage");
    // The strings are the names scripts use, so a C++ member can be renamed freely as long as its
    // string stays the same.
    Class<DragPage, engine::GameBehaviour>(L, "DragPage")
        .slot<&DragPage::onChangePageStart>("onChangePageStart")
        .slot<&DragPage::onChangePageEnd>("onChangePageEnd")
        .field<&DragPage::threshold>("threshold")
        .field<&DragPage::duration>("duration")
        .field<&DragPage::pagelist>("pagelist")
        .method<&DragPage::GetPageCount>("GetPageCount")
        .method<&DragPage::SetToPage>("SetToPage")
        .method<&Handlers::OnBeginDrag>("OnBeginDrag")
        .method<&Handlers::OnDrag>("OnDrag")
        .method<&Handlers::OnEndDrag>("OnEndDrag")
        .method<&DragPage::nextPage>("nextPage")
        .method<&DragPage::lastPage>("lastPage")
        .finish();
}
