#include "ui/wrap_UI.h"

#include "ui/wrap_TableView.h"

namespace Brisel {

engine::lua::BindList GetUIBindList() {
    return {&BindTableView};
}

}  // namespace Brisel
