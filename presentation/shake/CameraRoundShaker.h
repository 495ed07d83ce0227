#pragma once
// The round shake: a component added to a camera's object for one shake. It
// swings the camera back and forth along a heading with a cosine (a step per
// frame added to the current position), holds still inside a freeze window,
// and at the end puts the camera back and switches the rig's camera
// controller on again.
//
// Several round shakes may run on one camera at once. They are counted per
// camera object while they run: the first to start remembers the camera's
// position, and the one whose end brings the count to zero restores it and
// re-enables the controller. (Counting shaker components instead would
// count the ended ones still waiting for their deferred destruction, so two
// shakes ending in one frame would never restore the camera.)

#include "engine/math/Math.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"

namespace Effector {

class CameraRoundShaker : public engine::GameBehaviour {
public:
    static constexpr float pi = 3.1415927f;

    float mytime = 0.0f;             // Seconds since the shake started.
    float speed = 0.0f;              // Angular speed of the cosine, radians per second.
    float duration = 0.0f;           // Shake length, seconds.
    float strenth = 0.0f;            // Displacement per frame at the cosine's peak (strength / 30).
    float freezeStart = 0.0f;        // Freeze window start, seconds (excluded).
    float freezeEnd = 0.0f;          // Freeze window end, seconds (excluded).
    float freezeDuration = 0.0f;     // freezeEnd - freezeStart.
    engine::Vec3 heading{0.0f};      // Swing direction in the target's frame (x right, y up, z forward).
    engine::Ref<engine::Transform> target;  // The camera that is moved.

    // Stores the shake and starts it; the first step runs at once. A freeze
    // window not shorter than the duration leaves the speed 0 (the camera
    // does not swing) with a warning, and the shake still ends and restores.
    void SetDataAndStart(float strenth, float duration, float round, const engine::Vec3& heading,
                         engine::Transform* target, float freezeStart, float freezeEnd);

    // Round shakes running on the camera object of `target`, and the
    // position the first of them remembered.
    static int RunningOn(const engine::Transform* target);
    static engine::Vec3 iniPosOf(const engine::Transform* target);

    void OnDestroy() override;

private:
    engine::Task Shake();
    void Finish();

    int cameraId_ = 0;      // Instance id of the counted camera object.
    bool counted_ = false;  // This shake is counted on its camera.
};

}  // namespace Effector
