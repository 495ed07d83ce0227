/*
 * Publishes the table view and its row range to Lua under dotted "Brisel." names. BindRange
 * describes the small value that the visibleRowRange property returns, and BindTableView registers
 * the component type before building its class.
 */
#include "ui/wrap_TableView.h"

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/TableView.h"

namespace Brisel {

// The row range visibleRowRange hands out (a copy).
void BindRange(lua_State* L) {
    using namespace engine::lua;
    // Both fields are read-only: scripts receive a copy, so writing to it could not move the
    // table's rows.
    Class<Range>(L, "Brisel.Range")
        .record()
        .readonlyField<&Range::from>("from")
        .readonlyField<&Range::count>("count")
        .finish();
}

void BindTableView(lua_State* L) {
    using namespace engine::lua;
    // The callback types get their script names first, ahead of the class whose setters install
    // the renderer, cleaner and calculator.
    NameCallback<TableView::ItemRenderer>("Brisel.TableView.ItemRenderer");
    NameCallback<TableView::ItemCleaner>("Brisel.TableView.ItemCleaner");
    NameCallback<TableView::ItemCalculator>("Brisel.TableView.ItemCalculator");
    engine::ComponentTypes::Register<TableView>("Brisel.TableView");
    // A property given one accessor can only be read, as with isEmpty, visibleRowRange and
    // scrollableHeight. scrollY also names SetScrollY, so assigning it from a script goes through
    // that setter.
    Class<TableView, engine::UIBehaviour>(L, "Brisel.TableView")
        .field<&TableView::m_cellPrototype>("m_cellPrototype")
        .field<&TableView::m_itemCountPerCell>("m_itemCountPerCell")
        .field<&TableView::m_itemNamePrefixInPrototype>("m_itemNamePrefixInPrototype")
        .field<&TableView::m_isVertical>("m_isVertical")
        .method<&TableView::SetItemRenderer>("SetItemRenderer")
        .method<&TableView::SetItemCleaner>("SetItemCleaner")
        .method<&TableView::SetItemCalculator>("SetItemCalculator")
        .method<&TableView::SetItemCount>("SetItemCount")
        .method<&TableView::GetScrollYForRow>("GetScrollYForRow")
        .method<&TableView::ScrollToTop>("ScrollToTop")
        .method<&TableView::ScrollToBottom>("ScrollToBottom")
        .method<&TableView::ScrollToRowNoAnimated>("ScrollToRowNoAnimated")
        .method<&TableView::ScrollToRowAnimated>("ScrollToRowAnimated")
        .property<&TableView::isEmpty>("isEmpty")
        .property<&TableView::visibleRowRange>("visibleRowRange")
        .property<&TableView::scrollableHeight>("scrollableHeight")
        .property<&TableView::scrollY, &TableView::SetScrollY>("scrollY")
        .finish();
}

}  // namespace Brisel
