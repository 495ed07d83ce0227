#include "ui/wrap_UI.h"

#include "ui/text/wrap_TextWidgets.h"
#include "ui/wrap_TableView.h"

namespace Brisel {

engine::lua::BindList GetUIBindList() {
    return {&BindTableView, &BindTextEventTrigger, &BindTextBgSizeFitter, &BindTextNumberIncrement};
}

}  // namespace Brisel
