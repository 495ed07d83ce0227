/*
 * Registers the camera helpers with Lua under Utils.CameraUtils. Most functions are bound
 * directly; the two that return values through reference parameters go through Outs, whose Out
 * parameters mark what the script receives as extra results.
 */
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "presentation/camera/CameraUtils.h"
#include "presentation/wrap_Presentation.h"

namespace Utils {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::lua::Out;

// Out values come back to the script after the result.
struct Outs {
    // The script passes t, x and z and gets the two ground components back.
    static void TransformXzDir(engine::Transform* t, float x, float z, Out<float>& ox, Out<float>& oz) {
        CameraUtils::TransformXzDir(t, x, z, ox, oz);
    }
    // Naming the float outputs also selects the grid-loading overload, so scripts never supply a
    // CameraGridQueries. A script receives the flag, then x, y and z.
    static bool CameraCollision(const Vec3& cameraPosition, const Vec3& targetPosition, float minOffsetDistance,
                                float fov, float aspect, Out<float>& x, Out<float>& y, Out<float>& z) {
        return CameraUtils::CameraCollision(cameraPosition, targetPosition, minOffsetDistance, fov, aspect, x, y,
                                            z);
    }
};

}  // namespace

// The quoted names are what scripts call, so changing one breaks its callers.
void BindCameraUtils(lua_State* L) {
    engine::lua::Class<CameraUtils>(L, "Utils.CameraUtils")
        .ctor<engine::lua::Args<>>()
        .staticMethod<&CameraUtils::WorldToScreenPoint>("WorldToScreenPoint")
        .staticMethod<&Outs::TransformXzDir>("TransformXzDir")
        .staticMethod<&CameraUtils::SetUIPositionByWorldPosition>("SetUIPositionByWorldPosition")
        .staticMethod<&CameraUtils::SetUIPositionByWorldTransLocalPosition>("SetUIPositionByWorldTransLocalPosition")
        .staticMethod<&Outs::CameraCollision>("CameraCollision")
        .staticMethod<&CameraUtils::SetCameraLayerDistance>("SetCameraLayerDistance")
        .staticMethod<&CameraUtils::IsINTriangle>("IsINTriangle")
        .finish();
}

}  // namespace Utils
