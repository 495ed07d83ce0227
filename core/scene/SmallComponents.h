#pragma once
// Small components placed by scene content.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {
class TrailRenderer;
}

namespace Utils {

// Clears the trail of its own object when it starts and whenever it is
// disabled, so a re-enabled effect does not draw a streak from where it was.
class TrailClear : public engine::GameBehaviour {
public:
    engine::Ref<engine::TrailRenderer> trail;  // The object's trail, found at start.

    void Start() override;
    void OnDisable() override;
    // Nothing without a trail.
    void Clear();
};

}  // namespace Utils

// Sets the application's target frame rate when it starts.
class SetFps : public engine::GameBehaviour {
public:
    int fps = 30;  // Frames per second to aim for.

    void Start() override;
};

// Keeps its object across scene loads.
class KeepOnSceneLoad : public engine::GameBehaviour {
public:
    void Awake() override;
};

// Rotation resets and a remembered position, called from scene content
// (event bindings, animation events).
class SetRotation : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::Transform>> TargetList;  // Reset to identity by SetTargetRotation.
    engine::Ref<engine::Transform> Target;                   // Turned by SetTargetRotationOnComplete.
    engine::Vec3 TargetRotation{0.0f};                       // Euler angles for Target.
    engine::Ref<engine::Transform> TargetStay;               // Moved back by SetTargetPosition.
    engine::Vec3 OriginalPos{0.0f};                          // TargetStay's world position at start.

    void Start() override;
    void SetTargetRotation();
    void SetTargetRotationOnComplete();
    void SetTargetPosition();
};

// Registers the components above by name. Safe to call more than once.
void RegisterSmallComponentTypes();
