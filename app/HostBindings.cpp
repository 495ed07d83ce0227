/*
 * Joins two bind lists into one by moving entries, host types first and BindCustom's after them.
 */
#include "app/HostBindings.h"

#include "scriptapi/BindCustom.h"
#include "scriptapi/HostTypes.h"

namespace app {

engine::lua::BindList HostBindList() {
    engine::lua::BindList list = scriptapi::GetHostTypesBindList();
    for (auto& op : BindCustom::GetBindList())
        list.push_back(std::move(op));
    return list;
}

}  // namespace app
