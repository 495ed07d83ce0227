#pragma once
// Moves the player character from the rig's joystick: joystick up walks away
// from the camera, at MoveSpeed along the character's facing, which turns at
// once toward the wanted direction when it differs by AngleDeltaThreshold
// degrees or more. Starts and stops the run animation on the character's
// state-machine animator, or else on its clip animation. No ground or
// collision test here: the scripts and the grid world keep the character on
// the ground. Missing references are tolerated (nothing moves, nothing plays).

#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Camera;
}
class RpgJoystick;

class RpgCharacterController : public engine::GameBehaviour {
public:
    RpgCharacterController() = default;
    // A copy holds no subscriptions; it makes its own when it starts.
    RpgCharacterController(const RpgCharacterController& other);

    engine::Ref<engine::Camera> AttachedCamera;  // The rig's camera; its heading is "forward".
    engine::Ref<engine::Transform> Player;       // The character moved.
    engine::Ref<RpgJoystick> Joystick;           // The on-screen joystick.
    float MoveSpeed = 4.0f;                      // World units per second.
    bool UseWASD = true;                         // Kept for the scene; nothing reads it.
    bool IsMoving = false;                       // A joystick drag is in progress.
    engine::Vec3 JoystickDir{0.0f};              // Last joystick direction as (x, 0, y).
    std::string RunAnimName = "run";             // Run clip (clip animation).
    std::string StandAnimName = "Stand01";       // Stand clip (clip animation).
    std::string RunStateName = "run";            // State tested before running (animator).
    std::string RunTriggerName = "run";          // Trigger that starts running (animator).
    std::string StandTriggerName = "idle";       // Trigger that stops running (animator).
    float AngleDeltaThreshold = 1.0f;            // Smallest turn, degrees, that updates the facing.

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapAfterClone(const engine::CloneMap& map) override;

    void OnDrag(const engine::Vec2& normalizedDir);
    void OnDragEnd();

private:
    void Unsubscribe();

    engine::Ref<RpgJoystick> subscribed_;                    // Joystick whose events we listen to.
    engine::UIEvent<engine::Vec2>::ListenerId dragSub_ = 0;  // On its Drag.
    engine::UIEvent<>::ListenerId dragEndSub_ = 0;           // On its DragEnd.
};
