#pragma once
// The box a shape baker samples: the bounds of an object's enabled colliders.

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace GridEditor {

// The union of the bounds of the enabled colliders under `object`; a zero box
// at the origin when it has none.
inline engine::Bounds EnabledCollidersBounds(engine::GameObject* object) {
    const std::vector<engine::Collider*> colliders = object->GetComponentsInChildren<engine::Collider>(false);
    engine::Bounds bounds(engine::Vec3(0.0f), engine::Vec3(0.0f));
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        if (k == 0)
            bounds = colliders[k]->bounds();
        else
            bounds.Encapsulate(colliders[k]->bounds());
    }
    return bounds;
}

}  // namespace GridEditor
