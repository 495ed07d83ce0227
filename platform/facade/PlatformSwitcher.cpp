/*
 * Wires the platform facade into the scene: Awake adds the back-end component to the switcher's
 * own object, and a separate function registers the component types by name.
 */
#include "platform/facade/PlatformSwitcher.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "platform/android/AndroidHelper.h"
#include "platform/device/ApplicationTrigger.h"
#include "platform/facade/EditorHelper.h"
#include "platform/device/NotchScreenAdapt.h"
#include "platform/facade/PlatformVariants.h"

void PlatformSwitcher::Awake() {
    auto* backEnd = gameObject()->AddComponent<Platform::AndroidHelper>();
    // The reference is stored before OnInit runs, so code reached from OnInit can already read the
    // facade through helper.
    helper = engine::Ref<Platform::PlatformHelper>(backEnd);
    backEnd->OnInit();
}

namespace Platform {

// Text lookups match these exact strings, so changing one breaks scripts that use it.
void RegisterComponentTypes() {
    engine::ComponentTypes::Register<PlatformHelper>("Platform.PlatformHelper");
    engine::ComponentTypes::Register<AndroidHelper>("Platform.AndroidHelper");
    engine::ComponentTypes::Register<EditorHelper>("Platform.EditorHelper");
    engine::ComponentTypes::Register<IOSHelper>("Platform.IOSHelper");
    engine::ComponentTypes::Register<NonHelper>("Platform.NonHelper");
    engine::ComponentTypes::Register<PlatformSwitcher>("PlatformSwitcher");
    engine::ComponentTypes::Register<ApplicationTrigger>("ApplicationTrigger");
    engine::ComponentTypes::Register<NotchScreenAdapt>("NotchScreenAdapt");
}

}  // namespace Platform
