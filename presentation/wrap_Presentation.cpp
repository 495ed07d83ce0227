#include "presentation/wrap_Presentation.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "presentation/touch/TouchObj.h"
#include "presentation/touch/ZoomTrigger.h"

void RegisterPresentationTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ComponentTypes::Register<ZoomTrigger>("ZoomTrigger");
        engine::ComponentTypes::Register<BriselAR::TouchObj>("BriselAR.TouchObj");
    });
}

engine::lua::BindList GetPresentationBindList() {
    return {[](lua_State* L) {
                RegisterPresentationTypes();
                Utils::BindCameraUtils(L);
            },
            BindZoomTrigger, BriselAR::BindTouchObj};
}
