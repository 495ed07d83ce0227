/*
 * Forwards Awake to the base class and registers the component type by name, once however often it
 * is asked.
 */
#include "boot/startup/SurviveSceneLoad.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

void SurviveSceneLoad::Awake() {
    KeepOnSceneLoad::Awake();
}

namespace boot {

void RegisterSurviveSceneLoadType() {
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentTypes::Register<SurviveSceneLoad>("SurviveSceneLoad"); });
}

}  // namespace boot
