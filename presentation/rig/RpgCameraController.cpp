/*
 * Keeps the camera on an orbit described by three values: yaw, height and radius. Start seeds
 * them, then CameraStep runs once per LateUpdate: touches change the values, AutoFollow may add
 * some yaw, and Place turns the result into a camera position. The stored height stays on the
 * sphere; the squash below the look-at point is computed afresh for each placement and never
 * written back.
 */
#include "presentation/rig/RpgCameraController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/rig/RpgCharacterController.h"
#include "presentation/rig/RpgJoystick.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

}  // namespace

// The negated comparison also rejects a NaN setting, which a plain test for <= 0 would let
// through. The result is a positive divisor for AdjustView.
float RpgCameraController::ScreenDpi() {
    if (engine::Screen::dpi > 0.0f && std::isfinite(engine::Screen::dpi)) return engine::Screen::dpi;
    double fallback = engine::GetSetting<"presentation.fallbackDpi">();
    if (!(fallback > 0.0) || !std::isfinite(fallback)) fallback = kDefaultFallbackDpi;
    if (!dpiWarned_) {
        dpiWarned_ = true;
        engine::Log::Warning(fmt::format("RpgCameraController: the screen reports a density of {} dpi; using {} dpi",
                                         engine::Screen::dpi, fallback));
    }
    return static_cast<float>(fallback);
}

void RpgCameraController::Start() {
    CharController = GetComponent<RpgCharacterController>();
    engine::Log::Info(fmt::format("xxxxx{}", engine::Screen::dpi));
    // Stays 0 when the controller or its player is missing, so the orbit still gets a defined
    // start.
    float playerYaw = 0.0f;
    if (RpgCharacterController* rig = CharController.Get())
        if (engine::Transform* player = rig->Player.Get()) playerYaw = player->eulerAngles().y;
    CurrentRotationY = playerYaw + DefaultRotateAngleToTarget;
    CurrentHeight = DefaultHeight;
    CurrentDistance = DefaultDistance;
}

void RpgCameraController::LateUpdate() {
    CameraStep();
}

void RpgCameraController::AdjustView(float deltaX, float deltaY) {
    const float dpi = ScreenDpi();
    // At 160 dpi a drag of 80 pixels is half an inch, which at 360 degrees per inch turns the yaw
    // by 180.
    CurrentRotationY += deltaX / dpi * SensitivityX;
    // A height beyond the radius (a scene whose DefaultHeight exceeds its
    // DefaultDistance) is taken as straight above or below instead of
    // giving acos a value it has no angle for.
    float c = CurrentDistance != 0.0f ? CurrentHeight / CurrentDistance : 0.0f;
    c = std::isnan(c) ? 0.0f : std::clamp(c, -1.0f, 1.0f);
    // Only the height is stored, so the pitch is recovered from it, changed and converted back.
    // Height 2 at distance 5 is about 66.4 degrees; 16 pixels at 160 dpi add 20, and the new
    // height is 5 * cos(86.4), about 0.31.
    float pitch = std::acos(c) * kRad2Deg;
    pitch += deltaY / dpi * SensitivityY;
    pitch = std::clamp(pitch, MinAngle, MaxAngle);
    CurrentHeight = CurrentDistance * std::cos(pitch * kDeg2Rad);
}

void RpgCameraController::HandleSingleTouch(int touchIdx) {
    const engine::Touch touch = engine::Input::GetTouch(touchIdx);
    // The finger holding the joystick steers the character, so it must not turn the camera as
    // well.
    if (RpgCharacterController* rig = CharController.Get())
        if (RpgJoystick* joystick = rig->Joystick.Get())
            if (joystick->IsUsing && joystick->PointerId() == touch.fingerId) return;
    AdjustView(touch.deltaPosition.x, touch.deltaPosition.y);
}

void RpgCameraController::PinchZoom(float deltaMagnitudeDiff) {
    const float old = CurrentDistance;
    // Spreading the fingers by 4 pixels passes -4; at speed 0.5 the distance drops from 5 to 3,
    // and a height of 2 becomes 1.2.
    const float distance = std::clamp(old + PerspectiveZoomSpeed * deltaMagnitudeDiff, MinDistance, MaxDistance);
    // The pitch stays: the height scales with the radius (a zero radius has
    // no pitch to keep, its height is already 0).
    if (distance != old && old != 0.0f) CurrentHeight *= distance / old;
    CurrentDistance = distance;
}

void RpgCameraController::ZoomIfNeeded(float& distance, float& height) const {
    if (CurrentHeight >= 0.0f) {
        distance = CurrentDistance;
        height = CurrentHeight;
        return;
    }
    const float d = CurrentDistance;
    const float h = CurrentHeight;
    const float b = LookAtTargetPointHeight;
    // Follows the line from the look-at point to the sphere position until it meets an ellipse
    // with half-axes d across and b down. For d = 5, h = -3, b = 1.5: c = 4, den = 261, h2 is
    // about 1.94, so height is about -1.39 and distance about 2.32. The angle of view is kept
    // while the camera moves closer.
    const float c = std::sqrt(std::max(d * d - h * h, 0.0f));
    const float den = h * h * d * d + b * b * c * c;
    float h2 = den > 0.0f ? b * b * h * h * d * d / den : 0.0f;
    h2 = std::max(h2, 0.0f);
    height = -std::sqrt(h2);
    distance = std::sqrt(std::max(h2 + c * c * h2 / (h * h), 0.0f));
}

void RpgCameraController::AutoFollow() {
    RpgCharacterController* rig = CharController.Get();
    // Measured against the camera as last placed, since Place runs afterwards. Player 10 and
    // camera 350 give -340, wrapped to 20, so the yaw grows; above 180 it shrinks, which takes the
    // shorter way round.
    float a = rig->Player->eulerAngles().y - rig->AttachedCamera->transform()->eulerAngles().y;
    if (a < 0.0f) a += 360.0f;
    const float t = AutoFollowMatchAngleThreshold;
    if (t < a && a < 360.0f - t)
        CurrentRotationY += (a < 180.0f ? 1.0f : -1.0f) * engine::Time::deltaTime() * AutoFollowRotateAnglePerSecond;
}

void RpgCameraController::Place() {
    RpgCharacterController* rig = CharController.Get();
    float distance = 0.0f;
    float height = 0.0f;
    ZoomIfNeeded(distance, height);
    const Vec3 lookAt = rig->Player->position() + Vec3(0.0f, LookAtTargetPointHeight, 0.0f);
    // The horizontal leg of the triangle whose long side is distance. The max guards the root
    // against a slightly negative rounding result.
    const float horizontal = std::sqrt(std::max(distance * distance - height * height, 0.0f));
    const Vec3 forward = engine::Euler(0.0f, CurrentRotationY, 0.0f) * Vec3(0.0f, 0.0f, 1.0f);
    Vec3 position = lookAt - forward * horizontal;
    position.y = lookAt.y + height;
    engine::Transform* camera = rig->AttachedCamera->transform();
    camera->SetPosition(position);
    camera->LookAt(lookAt);
}

void RpgCameraController::CameraStep() {
    RpgCharacterController* rig = CharController.Get();
    // AutoFollow and Place use these references without testing them, so this check has to come
    // first.
    if (!rig || !rig->AttachedCamera || !rig->Player) return;
    RpgJoystick* joystick = rig->Joystick.Get();
    const int count = engine::Input::touchCount();
    if (count == 1) {
        HandleSingleTouch(0);
    } else if (count == 2) {
        // With the joystick held, both touches are offered and HandleSingleTouch drops the
        // joystick's own, leaving the other finger to orbit.
        if (joystick && joystick->IsUsing) {
            HandleSingleTouch(0);
            HandleSingleTouch(1);
        } else {
            const engine::Touch t0 = engine::Input::GetTouch(0);
            const engine::Touch t1 = engine::Input::GetTouch(1);
            // Subtracting each delta gives last frame's positions, hence last frame's finger gap.
            const float previous =
                glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
            const float current = glm::length(t0.position - t1.position);
            PinchZoom(previous - current);
        }
    }
    if (AutoFollowTarget) AutoFollow();
    // Runs with any number of touches, so the camera follows a walking player without input.
    Place();
}
