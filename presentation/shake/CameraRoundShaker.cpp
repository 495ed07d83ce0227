/*
 * Runs a cosine shake as a per-frame coroutine and keeps one record per camera object in a map
 * shared by all shakers. SetDataAndStart counts the shake in and starts Shake, which moves the
 * camera each frame; Finish counts it out, and the last one out restores the position. Finish is
 * reached both from the end of the coroutine and from OnDestroy, so counted_ makes the second call
 * do nothing.
 */
#include "presentation/shake/CameraRoundShaker.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/rig/RpgCameraController.h"

namespace Effector {

namespace {

struct CameraShakes {
    int running = 0;              // Round shakes counted on this camera.
    engine::Vec3 iniPos{0.0f};    // Its position before the first of them.
    engine::Ref<engine::Transform> camera;  // The camera moved.
};

// Keyed by the instance id of the camera's object. An entry lives only while its count is above
// zero, because Finish erases it at zero.
std::unordered_map<int, CameraShakes>& Running() {
    static std::unordered_map<int, CameraShakes> running;
    return running;
}

}  // namespace

int CameraRoundShaker::RunningOn(const engine::Transform* target) {
    if (!target) return 0;
    auto it = Running().find(target->gameObject()->GetInstanceID());
    return it == Running().end() ? 0 : it->second.running;
}

engine::Vec3 CameraRoundShaker::iniPosOf(const engine::Transform* target) {
    if (!target) return engine::Vec3(0.0f);
    auto it = Running().find(target->gameObject()->GetInstanceID());
    return it == Running().end() ? engine::Vec3(0.0f) : it->second.iniPos;
}

void CameraRoundShaker::SetDataAndStart(float strenth_, float duration_, float round, const engine::Vec3& heading_,
                                        engine::Transform* target_, float freezeStart_, float freezeEnd_) {
    mytime = 0.0f;
    duration = duration_;
    strenth = strenth_ / 30.0f;
    heading = heading_;
    target = target_;
    freezeStart = freezeStart_;
    freezeEnd = freezeEnd_;
    freezeDuration = freezeEnd_ - freezeStart_;
    // Swinging time without the freeze; at this speed, round full turns take swing seconds.
    // Duration 2, freeze 0.5 to 1 and round 3 give swing 1.5 and speed 2 * pi / 1.5 * 3, about
    // 12.57.
    const float swing = duration_ - freezeDuration;
    if (swing > 0.0f) {
        speed = 2.0f * pi / swing * round;
    } else {
        speed = 0.0f;
        engine::Log::Warning(fmt::format(
            "CameraRoundShaker on {}: the freeze window {} to {} s is not shorter than the duration {} s; the "
            "camera does not swing",
            name(), freezeStart_, freezeEnd_, duration_));
    }
    // Counted once per component even if started again, since Finish subtracts only one. Without a
    // target nothing is counted, so nothing is restored either.
    if (target_ && !counted_) {
        counted_ = true;
        cameraId_ = target_->gameObject()->GetInstanceID();
        CameraShakes& shakes = Running()[cameraId_];
        // Later shakes find the camera already displaced, so they must not overwrite iniPos.
        if (shakes.running == 0) {
            shakes.iniPos = target_->position();
            shakes.camera = target_;
        }
        ++shakes.running;
    }
    StartCoroutine(Shake());
}

engine::Task CameraRoundShaker::Shake() {
    while (mytime <= duration) {
        if (engine::Transform* t = target.Get()) {
            engine::Vec3 dir =
                engine::Normalize(t->right() * heading.x + t->up() * heading.y + t->forward() * heading.z);
            // Only the step is zeroed: mytime runs on, so the cosine resumes at a later phase
            // after the freeze.
            if (freezeStart < mytime && mytime < freezeEnd) dir = engine::Vec3(0.0f);
            t->SetPosition(t->position() + dir * (std::cos(mytime * speed) * strenth));
        }
        mytime += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    Finish();
    if (engine::Application::isEditor && !engine::Application::isPlaying)
        engine::Object::DestroyImmediate(this);
    else
        engine::Object::Destroy(this);
}

void CameraRoundShaker::Finish() {
    if (!counted_) return;
    counted_ = false;
    auto it = Running().find(cameraId_);
    if (it == Running().end()) return;
    // With two shakes counted, the first to end leaves 1 and returns without touching the camera;
    // the second reaches 0 and restores it.
    if (--it->second.running > 0) return;
    // Copied because erase destroys the entry that camera and iniPos are read from below.
    const CameraShakes shakes = it->second;
    Running().erase(it);
    if (engine::Transform* camera = shakes.camera.Get()) camera->SetPosition(shakes.iniPos);
    // The controller is looked for on the parent of this component's object, not on the target's
    // parent.
    if (engine::Transform* rig = transform()->parent())
        if (auto* controller = rig->gameObject()->GetComponent<RpgCameraController>()) controller->SetEnabled(true);
}

void CameraRoundShaker::OnDestroy() {
    // Removed before its end (its object destroyed, a scene unloaded): it
    // stops counting, and the camera is put back if it was the last one.
    Finish();
}

}  // namespace Effector
