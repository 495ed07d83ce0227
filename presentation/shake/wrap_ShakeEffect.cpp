/*
 * Registers the noise shake for Lua as Effector.ShakeEffect; seed is set only through the
 * constructor, while LastTime is a field that the class itself does not update, so callers set it
 * before GetLastShakeValue.
 */
#include "engine/lua/Class.h"
#include "presentation/shake/ShakeEffect.h"
#include "presentation/wrap_Presentation.h"

namespace Effector {

void BindShakeEffect(lua_State* L) {
    using namespace engine::lua;
    Class<ShakeEffect>(L, "Effector.ShakeEffect")
        .ctor<Args<engine::Vec3, float, engine::AnimationCurve, float, float>>()
        .field<&ShakeEffect::amp>("amp")
        .field<&ShakeEffect::freq>("freq")
        .field<&ShakeEffect::attenu>("attenu")
        .field<&ShakeEffect::duration>("duration")
        .field<&ShakeEffect::LastTime>("LastTime")
        .method<&ShakeEffect::GetShakeValue>("GetShakeValue")
        .method<&ShakeEffect::GetLastShakeValue>("GetLastShakeValue")
        .staticMethod<&ShakeEffect::noise11>("noise11")
        .staticMethod<&ShakeEffect::hash11>("hash11")
        .finish();
}

}  // namespace Effector
