#pragma once
// A test-scene walker: W/A/S/D (or one finger on the left half of the
// screen on Android) turn the character relative to the yaw of the pivot
// "CameraPoint" and walk it forward; the right mouse button (Windows
// editor) or a finger on the right half (Android) orbits the pivot; the
// scroll wheel moves the pivot's first child (its camera) in and out.

#include "engine/math/Math.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

class PlayerController : public engine::GameBehaviour {
public:
    float moveSpeed = 10;                           // Walking speed while steering, units per second.
    float speed = 0;                                // Current walking speed: 0 or moveSpeed.
    engine::Transform* m_transform = nullptr;       // Own transform, taken at start.
    engine::CharacterController* m_character = nullptr;  // Controller on the same object.
    engine::GameObject* cameraPoint = nullptr;      // The pivot "CameraPoint".
    engine::Vec3 cameraDistance{0.0f};              // Pivot offset from the character.
    engine::Vec3 mouseBaganPos{0.0f};               // Mouse position at right-button down.
    engine::Vec3 pointAngels{0.0f};                 // Pivot Euler angles when the orbit drag began.
    engine::Vec3 pointOverAngels{0.0f};             // Euler angles last applied by an orbit drag.
    engine::Vec3 touchPos{0.0f};                    // Start of the current left-half touch.
    engine::Vec3 touch02Pos{0.0f};                  // Start of the current right-half touch.

    void Start() override;
    void Update() override;

    // The key table's yaw offset in degrees; false for no steering keys.
    static bool KeyYawOffset(bool w, bool a, bool s, bool d, float& offset);
    // The yaw offset of a left-half drag (dx, dy), screen y up.
    static float DragYawOffset(float dx, float dy);

private:
    void Steer(float offset);
    void Orbit(const engine::Vec3& start, const engine::Vec3& now);
    void Move();
    void TouchSteering();
};
