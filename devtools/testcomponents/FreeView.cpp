/*
 * Places its own transform around a target. Start seeds yaw and pitch from the scene's rotation;
 * LateUpdate turns a right-button drag into a new rotation and then, drag or not, derives the
 * position from that rotation and the zoom distance.
 */
#include "devtools/testcomponents/FreeView.h"

#include <algorithm>

#include "engine/app/Input.h"
#include "engine/scene/Time.h"

using engine::Input;
using engine::Quat;
using engine::Vec3;

float FreeView::ClampAngle(float angle, float min, float max) {
    // At most one turn is added or taken: with limits -180 and 180, -370 becomes -10, but 800
    // becomes 440 and is clamped to 180.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void FreeView::Start() {
    const Vec3 e = transform()->eulerAngles();
    // Without these start values the first drag would begin from zero angles and swing the view.
    mX = e.y;
    mY = e.x;
}

void FreeView::LateUpdate() {
    if (!Target) return;
    // The cap at 1 keeps a long frame from overshooting: with damping 10, a 0.2 s frame gives 2,
    // used as 1.
    const float t = std::clamp(engine::Time::deltaTime() * Damping, 0.0f, 1.0f);
    if (Input::GetMouseButton(1)) {
        // The 0.02 factor is fixed, not the frame time.
        mX += Input::GetAxis("Mouse X") * SpeedX * 0.02f;
        mY -= Input::GetAxis("Mouse Y") * SpeedY * 0.02f;
        mY = ClampAngle(mY, MinLimitY, MaxLimitY);
        mRotation = engine::Euler(mY, mX, 0);
        transform()->SetRotation(isNeedDamping ? engine::Lerp(transform()->rotation(), mRotation, t) : mRotation);
    }
    Distance = std::clamp(Distance - Input::GetAxis("Mouse ScrollWheel") * ZoomSpeed, MinDistance, MaxDistance);
    // An unset (all-zero) rotation leaves the offset as it is: straight behind along -Z.
    const Vec3 offset(0, 0, -Distance);
    const bool unset = mRotation.w == 0 && mRotation.x == 0 && mRotation.y == 0 && mRotation.z == 0;
    const Vec3 desired = (unset ? offset : mRotation * offset) + Target->position();
    transform()->SetPosition(isNeedDamping ? engine::Lerp(transform()->position(), desired, t) : desired);
}
