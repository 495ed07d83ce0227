/*
 * Poses a camera relative to a focus object, either over time through a coroutine or once for a
 * chosen key. Both paths turn the key's offset by the focus rotation.
 */
#include "presentation/cameraanim/CameraAnimMaker.h"

#include "engine/scene/Time.h"

namespace CameraAnim {

void CameraAnimMaker::Play() {
    if (isPlaying) return;
    StartCoroutine(PlayAnimOnce());
}

engine::Task CameraAnimMaker::PlayAnimOnce() {
    isPlaying = true;
    float t = 0.0f;
    // With duration 0 the first pose is still applied. Clearing data ends the run at the next
    // frame.
    while (t <= duration && data) {
        AnimKeyPtr key;
        engine::Transform* focus = focusTrans.Get();
        engine::Camera* camera = focusCamera.Get();
        // Focus and camera are fetched anew each frame; while either is missing the pose is
        // skipped but time runs on.
        if (data->Evaluate(t, key) && focus && camera) {
            const engine::Quat q = focus->rotation();
            const engine::Vec3 p = focus->position();
            engine::Transform* cam = camera->transform();
            cam->SetLocalEulerAngles(engine::ToEuler(q * engine::Euler(key->offsetEuler)));
            // With the focus facing +x, an offset of (0, 0, -5) puts the camera at p + (-5, 0, 0),
            // behind it.
            cam->SetLocalPosition(p + q * key->offsetPos);
            camera->SetFieldOfView(key->fov);
        }
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    isPlaying = false;
}

void CameraAnimMaker::SelectPid(int index) {
    engine::Transform* focus = focusTrans.Get();
    engine::Camera* camera = focusCamera.Get();
    if (!focus || !camera || !data || index < 0 || index >= data->keyInfos.Count()) return;
    const AnimKeyPtr& key = data->keyInfos.items[static_cast<std::size_t>(index)];
    if (!key) return;
    // Set only after all checks, so a rejected index leaves pid unchanged.
    pid = index;
    const engine::Quat q = focus->rotation();
    engine::Transform* cam = camera->transform();
    cam->SetLocalPosition(focus->position() + q * key->offsetPos);
    cam->SetLocalEulerAngles(engine::ToEuler(q * engine::Euler(key->offsetEuler)));
}

void CameraAnimMaker::OnValidate() {
    if (data) duration = data->duration;
}

}  // namespace CameraAnim
