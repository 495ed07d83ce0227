#pragma once
// Keeps the pose of its object's camera as one line of text, "x;y;z;fov;
// pitch;yaw" (the order of the configuration tables' camera placements),
// refreshed every frame. No host code reads it.

#include <string>

#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
}

namespace DefaultNamespace {

class CameraInfo : public engine::GameBehaviour {
public:
    std::string data;  // The pose text; unchanged while there is no camera.

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> _camera;  // The camera of the same object, taken at start.
};

}  // namespace DefaultNamespace
