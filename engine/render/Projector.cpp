/*
 * Registers the projector and the kit components by type name. Each function has its own
 * once_flag, so repeated or concurrent calls register its types a single time.
 */
#include "engine/render/Projector.h"

#include <mutex>

#include "engine/render/KitComponents.h"
#include "engine/scene/ComponentTypes.h"

namespace engine {

void RegisterProjectorType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<Projector>("Projector"); });
}

void RegisterKitComponentTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<TextureScroller>("TextureScroller");
        ComponentTypes::Register<BloomKitEffect>("BloomKitEffect");
    });
}

}  // namespace engine
