/*
 * Turns a scene's ordered root transforms into a new vector of their game objects, in the same
 * order.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Transform.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_)
        out.push_back(t->gameObject());
    return out;
}

}  // namespace engine
