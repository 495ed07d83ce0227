#include "ui/wrap_UI.h"

#include "ui/emoticons/wrap_Emoticons.h"
#include "ui/text/wrap_TextWidgets.h"
#include "ui/wrap_TableView.h"

namespace Brisel {

engine::lua::BindList GetUIBindList() {
    return {&BindTableView,       &BindAnimateImage,     &BindRichTextProcess,  &BindTextEventTrigger,
            &BindUsualEmoticon,   &BindUsualExpression,  &BindTextBgSizeFitter, &BindTextNumberIncrement};
}

}  // namespace Brisel
