#pragma once
// The rig's follow camera: orbits the look-at point above the player on a
// sphere of radius CurrentDistance (one finger turns it, two fingers pinch
// the radius while the joystick is idle), can turn itself behind the player,
// and places the camera after all per-frame updates so it sees the player
// where this frame left it. Below the look-at point the orbit is squashed
// into a half-ellipse that never reaches below the player's feet.
//
// Switched off (the camera shakes do that while they move the camera) it
// does nothing; switched on again it puts the camera back on its orbit.
// It works with the RpgCharacterController on the same object, whose camera,
// player and joystick it uses; without them it does nothing.

#include "engine/app/SettingTable.h"
#include "engine/scene/GameBehaviour.h"

class RpgCharacterController;

class RpgCameraController : public engine::GameBehaviour {
public:
    float LookAtTargetPointHeight = 1.5f;         // Look-at point above the player's position.
    float SensitivityX = 360.0f;                  // Yaw degrees per inch of horizontal finger movement.
    float SensitivityY = 200.0f;                  // Pitch degrees per inch of vertical finger movement.
    float MinAngle = 10.0f;                       // Smallest pitch, degrees from straight above.
    float MaxAngle = 170.0f;                      // Largest pitch, degrees from straight above.
    float MinDistance = 2.0f;                     // Nearest zoom distance.
    float MaxDistance = 6.0f;                     // Farthest zoom distance.
    float DefaultDistance = 5.0f;                 // Distance when the camera starts.
    float DefaultHeight = 2.0f;                   // Height when the camera starts.
    float DefaultRotateAngleToTarget = 0.0f;      // Yaw offset from the player's yaw at start.
    float AutoFollowRotateAnglePerSecond = 30.0f;  // Yaw speed of the automatic follow.
    float AutoFollowMatchAngleThreshold = 1.0f;   // Yaw difference, degrees, below which the follow rests.
    float PerspectiveZoomSpeed = 0.5f;            // Distance change per pixel of pinch change.
    bool AutoFollowTarget = false;                // Turn behind the player automatically.
    float CurrentRotationY = 0.0f;                // Camera yaw, degrees.
    float CurrentHeight = 0.0f;                   // Height above the look-at point on the orbit (negative below).
    float CurrentDistance = 0.0f;                 // Orbit radius.
    engine::Ref<RpgCharacterController> CharController;  // Found on the same object at start.

    void Start() override;
    void LateUpdate() override;

    // Turns the orbit by a finger movement in pixels.
    void AdjustView(float deltaX, float deltaY);
    // Orbits with touch touchIdx unless it is the joystick's own finger.
    void HandleSingleTouch(int touchIdx);
    // Changes the orbit radius by diff pixels of pinch (negative = closer).
    void PinchZoom(float deltaMagnitudeDiff);
    // The effective orbit distance and height after the squash below the
    // look-at point.
    void ZoomIfNeeded(float& distance, float& height) const;

    // Screen density used for the orbit: the screen's, or the setting
    // "presentation.fallbackDpi" (default 160) when the screen reports none,
    // which is logged once per component.
    float ScreenDpi();

    static constexpr const char* kFallbackDpiSetting = "presentation.fallbackDpi";
    static constexpr float kDefaultFallbackDpi = static_cast<float>(engine::SettingDefault<"presentation.fallbackDpi">());

private:
    void CameraStep();
    void AutoFollow();
    void Place();

    bool dpiWarned_ = false;  // The fallback density has been reported.
};
