#include "ui/wrap_UI.h"

#include "ui/emoticons/wrap_Emoticons.h"
#include "ui/lists/wrap_ScrollLayout.h"
#include "ui/pagers/wrap_Pagers.h"
#include "ui/text/wrap_TextWidgets.h"
#include "ui/wrap_TableView.h"

namespace Brisel {

engine::lua::BindList GetUIBindList() {
    // In registry order (no widget here derives from another); one a line.
    // clang-format off
    return {
        &BindDragPage,
        &BindPages,
        &BindAnimateImage,
        &BindRichTextProcess,
        &BindTextEventTrigger,
        &BindScrollLayout,
        &BindScrollPage,
        &BindUsualEmoticon,
        &BindUsualExpression,
        &BindSpriteList,
        &BindTextBgSizeFitter,
        &BindTextNumberIncrement,
        &BindTableView,
    };
    // clang-format on
}

}  // namespace Brisel
