/*
 * Gives Lua the touch handler's camera reference and its three permission flags as plain fields,
 * so a script decides which gestures work; the saved touches are not bound.
 */
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "presentation/touch/TouchObj.h"
#include "presentation/wrap_Presentation.h"

namespace BriselAR {

void BindTouchObj(lua_State* L) {
    engine::lua::Class<TouchObj, engine::GameBehaviour>(L, "BriselAR.TouchObj")
        .component()
        .field<&TouchObj::lookCamera>("lookCamera")
        .field<&TouchObj::canRotate>("canRotate")
        .field<&TouchObj::canScale>("canScale")
        .field<&TouchObj::canMove>("canMove")
        .finish();
}

}  // namespace BriselAR
