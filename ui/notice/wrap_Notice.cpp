/*
 * Binds the centre notice panel to Lua, exposing only Add and ShowDuration.
 */
#include "ui/notice/wrap_Notice.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/notice/CentreNoticeController.h"

void BindCentreNoticeController(lua_State* L) {
    using namespace engine::lua;
    // Component registration happens once per process, while the class below is bound on each Lua
    // state passed in.
    static std::once_flag once;
    std::call_once(once,
                   [] { engine::ComponentTypes::Register<CentreNoticeController>("CentreNoticeController"); });
    Class<CentreNoticeController, engine::GameBehaviour>(L, "CentreNoticeController")
        .method<&CentreNoticeController::Add>("Add")
        .field<&CentreNoticeController::ShowDuration>("ShowDuration")
        .finish();
}
