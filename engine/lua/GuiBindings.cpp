#include "engine/lua/GuiBindings.h"

#include "engine/gui/GUIStyle.h"
#include "engine/lua/Class.h"

namespace engine::lua {

void BindTextAnchor(lua_State* L) {
    Enum(L, "TextAnchor")
        .value("UpperLeft", TextAnchor::UpperLeft)
        .value("UpperCenter", TextAnchor::UpperCenter)
        .value("UpperRight", TextAnchor::UpperRight)
        .value("MiddleLeft", TextAnchor::MiddleLeft)
        .value("MiddleCenter", TextAnchor::MiddleCenter)
        .value("MiddleRight", TextAnchor::MiddleRight)
        .value("LowerLeft", TextAnchor::LowerLeft)
        .value("LowerCenter", TextAnchor::LowerCenter)
        .value("LowerRight", TextAnchor::LowerRight)
        .finish();
}

void BindGuiTypes(lua_State* L) {
    // A style is a reference object: scripts hold the component's own style
    // and change it in place; GUIStyle(other) copies one.
    Class<GUIStyle>(L, "GUIStyle")
        .ctor<Args<>, Args<const GUIStyle&>>()
        .field<&GUIStyle::name>("name")
        .field<&GUIStyle::fontSize>("fontSize")
        .field<&GUIStyle::alignment>("alignment")
        .field<&GUIStyle::textColor>("textColor")
        .field<&GUIStyle::wordWrap>("wordWrap")
        .finish();
}

}  // namespace engine::lua
