#pragma once
// A rigid body. Headless there is no simulation: the settings are kept for
// the tools that make one (a kinematic body without gravity under a zone
// object, so the engine treats its collider as moved by code).

#include "engine/scene/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic) { kinematic_ = kinematic; }
    bool useGravity() const { return gravity_; }
    void SetUseGravity(bool gravity) { gravity_ = gravity; }

private:
    bool kinematic_ = false;  // Moved by code, not by forces.
    bool gravity_ = true;     // Gravity acts on it.
};

}  // namespace engine
