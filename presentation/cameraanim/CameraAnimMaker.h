#pragma once
// Plays a CameraAnimData on a camera around a focus object, one key per
// frame from the start to the component's duration, and can put the camera
// on a single key for authoring. The camera's local values are set to world
// results, so the camera is expected to have no parent (or one at the
// origin without rotation). Nothing is restored at the end.

#include <memory>

#include "engine/render/Camera.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Transform.h"
#include "presentation/cameraanim/CameraAnimData.h"

namespace CameraAnim {

class CameraAnimMaker : public engine::GameBehaviour {
public:
    engine::Ref<engine::Transform> focusTrans;   // The object the camera moves around.
    engine::Ref<engine::Camera> focusCamera;     // The camera moved.
    std::shared_ptr<CameraAnimData> data;        // The animation.
    float duration = 0.0f;                       // Playing length (taken from the asset when edited).
    bool isPlaying = false;                      // An animation runs.
    int pid = -1;                                // Index of the key SelectPid last showed.

    // Starts the animation unless one is running. Disabling or destroying
    // the component ends it with isPlaying left as it was.
    void Play();
    bool IsPlaying() const { return isPlaying; }
    // Puts the camera on key `pid` (the field of view is left alone);
    // nothing without focus, camera and data or outside the keys.
    void SelectPid(int pid);
    // The editor's hook when the component's settings are edited.
    void OnValidate();

private:
    engine::Task PlayAnimOnce();
};

}  // namespace CameraAnim
