#include "app/HostBindings.h"

#include "boot/wrap_Boot.h"
#include "core/wrap_Core.h"
#include "core/scene/wrap_DrawCurveUtils.h"
#include "core/scene/wrap_EngineUtils.h"
#include "core/scene/wrap_TransformUtils.h"
#include "devtools/wrap_Devtools.h"
#include "grid/wrap_GridApi.h"
#include "grid/debug/wrap_GridDebug.h"
#include "grid/files/wrap_GridLoader.h"
#include "grid/move/wrap_GridMove.h"
#include "net/link/LinkBindings.h"
#include "net/wrap_Net.h"
#include "platform/wrap_Platform.h"
#include "presentation/wrap_Presentation.h"
#include "ui/wrap_UI.h"

namespace app {

engine::lua::BindList HostBindList() {
    engine::lua::BindList list = {
        BindFileUtils,
        BindFileAttr,
        BindDeviceClassify,
        BindAESUtil,
        BindGameLogger,
        BindMemoryHolder,
        BindStringUtils,
        BindTimeUtils,
        Utils::BindTransformUtils,
        Utils::BindIgnoreShadow,
        Utils::BindDrawCurveUtils,
        Utils::BindDrawPointType,
        Utils::BindEngineUtils,
        Utils::BindPlayableHelper,
        Utils::BindAnimationGraphTypes,
        Utils::BindSmallComponents,
    };
    for (auto* source :
         {&Aio::GetNetBindList, &Aio::GetLinkBindList, &Platform::GetPlatformBindList, &boot::GetBootBindList,
          &Brisel::GetGridBindList, &Brisel::GetGridMoveBindList, &Brisel::GetGridApiBindList})
        for (auto& op : source())
            list.push_back(std::move(op));
    // The grid's developer components, by type name.
    for (auto& op : Brisel::GetGridDebugBindList())
        list.push_back(std::move(op));
    for (auto& op : GetPresentationBindList())
        list.push_back(std::move(op));
    for (auto& op : Brisel::GetUIBindList())
        list.push_back(std::move(op));
    for (auto& op : devtools::GetDevtoolsBindList())
        list.push_back(std::move(op));
    return list;
}

}  // namespace app
