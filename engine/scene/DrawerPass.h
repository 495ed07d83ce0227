#pragma once
// What the editor's drawing passes (gizmos, immediate-mode GUI) walk.

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Handles to the components of active objects that are a Drawer and, when
// behaviours, enabled; in visiting order. Handles, because a drawer may
// destroy others while the pass runs.
template <class Drawer>
std::vector<Ref<Component>> CollectDrawers(const World& world) {
    std::vector<Ref<Component>> drawers;
    world.VisitObjects(
        [&](GameObject* go) {
            for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
                Component* c = go->GetComponentAt(i);
                if (!dynamic_cast<Drawer*>(c)) continue;
                if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
                drawers.emplace_back(c);
            }
            return true;
        },
        false);
    return drawers;
}

}  // namespace engine
