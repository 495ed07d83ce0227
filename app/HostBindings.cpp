#include "app/HostBindings.h"

#include "core/wrap_Core.h"
#include "net/LinkBindings.h"
#include "net/wrap_Net.h"

namespace app {

engine::lua::BindList HostBindList() {
    engine::lua::BindList list = {
        BindFileUtils,  BindFileAttr,     BindDeviceClassify, BindAESUtil,
        BindGameLogger, BindMemoryHolder, BindStringUtils,    BindTimeUtils,
    };
    for (auto* source : {&Aio::GetNetBindList, &Aio::GetLinkBindList})
        for (auto& op : source()) list.push_back(std::move(op));
    return list;
}

}  // namespace app
