/*
 * Binds the water surface and its mode enum for Lua: the settings are open fields, while the
 * reflection texture and cameras stay on the C++ side.
 */
#include "engine/lua/Class.h"
#include "presentation/water/Water.h"
#include "presentation/wrap_Presentation.h"

void BindWaterMode(lua_State* L) {
    engine::lua::Enum(L, "Water.WaterMode")
        .value("Simple", Water::Simple)
        .value("Reflective", Water::Reflective)
        .finish();
}

// The script name "Start" leads straight to CheckRenderer, which is what the C++ Start does too,
// so a script can repeat the renderer check.
void BindWater(lua_State* L) {
    engine::lua::Class<Water, engine::GameBehaviour>(L, "Water")
        .component()
        .field<&Water::m_WaterMode>("m_WaterMode")
        .field<&Water::m_DisablePixelLights>("m_DisablePixelLights")
        .field<&Water::m_TextureSize>("m_TextureSize")
        .field<&Water::m_ClipPlaneOffset>("m_ClipPlaneOffset")
        .field<&Water::replaceShader>("replaceShader")
        .field<&Water::m_ReflectLayers>("m_ReflectLayers")
        .field<&Water::m_RefractLayers>("m_RefractLayers")
        .method<&Water::GetWaterMode>("GetWaterMode")
        .method<&Water::CheckRenderer>("Start")
        .method<&Water::OnWillRenderObject>("OnWillRenderObject")
        .finish();
}
