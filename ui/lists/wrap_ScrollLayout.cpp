/*
 * Binds the scrolling list to Lua and registers it as a component that scenes can place. Its item
 * renderer type gets a name first, and then the settings, the drag handlers, the edge tests and
 * the single-step changes are bound under their C++ names. The two drag handlers go through small
 * adapters that accept a missing event. topindex, bottomindex and InitialCount are not bound, so
 * scripts affect the window's indexes only through the methods.
 */
#include "ui/lists/wrap_ScrollLayout.h"

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "ui/lists/ScrollLayout.h"

namespace {

// The handlers as scripts call them: a missing event does nothing.
struct Handlers {
    // The member function takes a reference, which cannot stand for a missing event, so the
    // adapter takes a pointer and tests it.
    static void OnDrag(ScrollLayout* s, engine::PointerEventData* e) {
        if (e) s->OnDrag(*e);
    }
    // The list's own handler does not read the event, yet without one the trimming is skipped too.
    static void OnEndDrag(ScrollLayout* s, engine::PointerEventData* e) {
        if (e) s->OnEndDrag(*e);
    }
};

}  // namespace

void BindScrollLayout(lua_State* L) {
    using namespace engine::lua;
    NameCallback<ScrollLayout::ItemRenderer>("ScrollLayout.ItemRenderer");
    engine::ComponentTypes::Register<ScrollLayout>("ScrollLayout");
    // itemrender can be reached as a slot as well as through InitItemRender, which does nothing
    // but assign it. DisplayGo lets a script run the renderer again on an existing copy without
    // changing the window.
    Class<ScrollLayout, engine::UIBehaviour>(L, "ScrollLayout")
        .field<&ScrollLayout::scrollviewrt>("scrollviewrt")
        .field<&ScrollLayout::contentrt>("contentrt")
        .field<&ScrollLayout::itemrt>("itemrt")
        .field<&ScrollLayout::content>("content")
        .field<&ScrollLayout::layoutgroup>("layoutgroup")
        .field<&ScrollLayout::ItemCount>("ItemCount")
        .slot<&ScrollLayout::itemrender>("itemrender")
        .field<&ScrollLayout::lastdeltay>("lastdeltay")
        .field<&ScrollLayout::golist>("golist")
        .method<&ScrollLayout::InitData>("InitData")
        .method<&ScrollLayout::InitItemRender>("InitItemRender")
        .method<&ScrollLayout::InitTotalNum>("InitTotalNum")
        .method<&ScrollLayout::InitFromBottom>("InitFromBottom")
        .method<&ScrollLayout::InitFromTop>("InitFromTop")
        .method<&ScrollLayout::AddToBottom>("AddToBottom")
        .method<&Handlers::OnDrag>("OnDrag")
        .method<&Handlers::OnEndDrag>("OnEndDrag")
        .method<&ScrollLayout::move>("move")
        .method<&ScrollLayout::ResetPivot>("ResetPivot")
        .method<&ScrollLayout::AddBottomItem>("AddBottomItem")
        .method<&ScrollLayout::RemoveTopItem>("RemoveTopItem")
        .method<&ScrollLayout::AddTopItem>("AddTopItem")
        .method<&ScrollLayout::RemoveBottomItem>("RemoveBottomItem")
        .method<&ScrollLayout::bottomhighertop>("bottomhighertop")
        .method<&ScrollLayout::topbellowbottom>("topbellowbottom")
        .method<&ScrollLayout::toplowerbottom>("toplowerbottom")
        .method<&ScrollLayout::bottomhigherbottom>("bottomhigherbottom")
        .method<&ScrollLayout::toplower>("toplower")
        .method<&ScrollLayout::addtop>("addtop")
        .method<&ScrollLayout::addbottom>("addbottom")
        .method<&ScrollLayout::removetop>("removetop")
        .method<&ScrollLayout::removebottom>("removebottom")
        .method<&ScrollLayout::Clear>("Clear")
        .method<&ScrollLayout::DisplayGo>("DisplayGo")
        .method<&ScrollLayout::setcontentTop>("setcontentTop")
        .finish();
}
