#include "engine/render/Camera.h"

#include <algorithm>
#include <mutex>

#include "engine/app/Screen.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

CameraMath Camera::Math() const {
    CameraMath m = math_;
    if (const Transform* t = transform()) {
        m.position = t->position();
        m.rotation = t->rotation();
    }
    m.screenWidth = Screen::width;
    m.screenHeight = Screen::height;
    return m;
}

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* world = World::Current();
    if (!world) return out;
    world->VisitObjects(
        [&](GameObject* go) {
            for (Camera* cam : go->GetComponents<Camera>())
                if (cam->enabled()) out.push_back(cam);
            return true;
        },
        false);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

void RegisterCameraType() {
    static std::once_flag once;
    std::call_once(once, [] { ComponentTypes::Register<Camera>("Camera"); });
}

}  // namespace engine
