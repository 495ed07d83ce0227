/*
 * Registers the marker component by name, once per process, even when several threads call it.
 */
#include "core/scene/IgnoreShadow.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

void RegisterIgnoreShadowType() {
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentTypes::Register<IgnoreShadow>("IgnoreShadow"); });
}
