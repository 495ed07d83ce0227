#include "ui/wrap_UI.h"

#include "ui/lists/wrap_ScrollLayout.h"
#include "ui/pagers/wrap_Pagers.h"
#include "ui/wrap_TableView.h"

namespace Brisel {

engine::lua::BindList GetUIBindList() {
    // In registry order (no widget here derives from another); one a line.
    // clang-format off
    return {
        &BindDragPage,
        &BindPages,
        &BindScrollLayout,
        &BindScrollPage,
        &BindSpriteList,
        &BindTableView,
    };
    // clang-format on
}

}  // namespace Brisel
