/*
 * Makes the page carousel usable from Lua. It names the four callback types, registers the
 * component type, then binds the settings, callback slots and methods in one chain that ends with
 * finish(). Drag calls from scripts pass through adapters that check the event pointer before
 * handing the pager a reference.
 */
#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/ui/controls/ScrollRect.h"
#include "ui/pagers/Pages.h"
#include "ui/pagers/wrap_Pagers.h"

namespace {

// The handlers as scripts call them: a missing event does nothing.
struct Handlers {
    // A null event ends here, because forming a reference from it would be undefined behaviour.
    static void OnBeginDrag(Pages* p, engine::PointerEventData* e) {
        if (e) p->OnBeginDrag(*e);
    }
    static void OnDrag(Pages* p, engine::PointerEventData* e) {
        if (e) p->OnDrag(*e);
    }
    static void OnEndDrag(Pages* p, engine::PointerEventData* e) {
        if (e) p->OnEndDrag(*e);
    }
};

}  // namespace

void BindPages(lua_State* L) {
    using namespace engine::lua;
    NameCallback<Pages::HasPage>("Pages.HasPage");
    NameCallback<Pages::ShowPage>("Pages.ShowPage");
    NameCallback<Pages::ClearPage>("Pages.ClearPage");
    NameCallback<Pages::OnPageChanged>("Pages.OnPageChanged");
    engine::ComponentTypes::Register<Pages>("Pages");
    // Names with and without a leading underscore are separate entries: hasPage, showPage and
    // clearPage are slots that hold callbacks, while _hasPage, _showPage and _clearPage are
    // methods to call. Swapping the two would break scripts that assign to the former or call the
    // latter.
    Class<Pages, engine::GameBehaviour>(L, "Pages")
        .field<&Pages::scrollRect>("scrollRect")
        .field<&Pages::pageTemplate>("pageTemplate")
        .field<&Pages::itemTemplate>("itemTemplate")
        .field<&Pages::elemsPerRow>("elemsPerRow")
        .field<&Pages::elemsPerColumn>("elemsPerColumn")
        .field<&Pages::smooting>("smooting")
        .slot<&Pages::hasPage>("hasPage")
        .slot<&Pages::showPage>("showPage")
        .slot<&Pages::clearPage>("clearPage")
        .slot<&Pages::onPageChanged>("onPageChanged")
        .method<&Pages::SetHandler>("SetHandler")
        .method<&Pages::Init>("Init")
        .method<&Handlers::OnBeginDrag>("OnBeginDrag")
        .method<&Handlers::OnDrag>("OnDrag")
        .method<&Handlers::OnEndDrag>("OnEndDrag")
        .method<&Pages::_hasPage>("_hasPage")
        .method<&Pages::_showPage>("_showPage")
        .method<&Pages::_clearPage>("_clearPage")
        .finish();
}
