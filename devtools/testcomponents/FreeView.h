#pragma once
// A test-scene free camera: orbits Target while the right mouse button is
// held, zooms with the wheel between MinDistance and MaxDistance, and
// eases rotation and position when damping is on.

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

class FreeView : public engine::GameBehaviour {
public:
    engine::Transform* Target = nullptr;  // The transform orbited; set in the scene.
    float Distance = 5;                   // Current distance from the target.
    float SpeedX = 240;                   // Yaw speed factor.
    float SpeedY = 120;                   // Pitch speed factor.
    float MinLimitY = -180;               // Lowest pitch, degrees.
    float MaxLimitY = 180;                // Highest pitch, degrees.
    float mX = 0;                         // Accumulated yaw, degrees.
    float mY = 0;                         // Accumulated pitch, degrees.
    float MaxDistance = 100;              // Farthest zoom.
    float MinDistance = 1.5f;             // Nearest zoom.
    float ZoomSpeed = 2;                  // Distance change per unit of wheel input.
    bool isNeedDamping = true;            // Ease rotation and position.
    float Damping = 10;                   // Easing rate, per second.
    engine::Quat mRotation{0, 0, 0, 0};   // Orbit rotation; all zero until the first drag.

    void Start() override;
    void LateUpdate() override;

    static float ClampAngle(float angle, float min, float max);
};
