#pragma once
// Lets the player handle a shown model with the fingers, as the scripts
// allow: one finger drags it over the horizontal plane at its own height
// (seen through lookCamera), two fingers pinch-scale it between 0.01 and 3
// or, moving the same way, turn it about its own up axis. Nothing happens in
// a frame whose first touch is over a UI element.

#include "engine/app/Input.h"
#include "engine/scene/GameBehaviour.h"

namespace engine {
class Camera;
}

namespace BriselAR {

class TouchObj : public engine::GameBehaviour {
public:
    engine::Ref<engine::Camera> lookCamera;  // Camera through which the model is seen.
    bool canRotate = false;                  // Two fingers moving the same way turn the model.
    bool canScale = false;                   // Two-finger handling is on (pinch scales).
    bool canMove = false;                    // One finger drags the model over its plane.
    engine::Touch touch0;                    // First touch of the last two-finger frame.
    engine::Touch touch1;                    // Second touch of the last two-finger frame.

    void Update() override;
    void RemapAfterClone(const engine::CloneMap& map) override;

    static constexpr float kMinScale = 0.01f;
    static constexpr float kMaxScale = 3.0f;

private:
    void Move(const engine::Touch& touch);
    void TwoFingers(const engine::Touch& t0, const engine::Touch& t1);
};

}  // namespace BriselAR
