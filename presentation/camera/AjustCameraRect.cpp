/*
 * Each setter stores its value first, then reads the camera's whole rectangle, changes one
 * coordinate and writes it back, so the other three keep what the camera has now, not what the
 * fields hold.
 */
#include "presentation/camera/AjustCameraRect.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

// Looks again at each call while no camera is held, so one added later is found.
engine::Camera* AjustCameraRect::Cam() {
    if (!_cam) _cam = GetComponent<engine::Camera>();
    return _cam.Get();
}

void AjustCameraRect::SetX(float value) {
    x = value;
    if (engine::Camera* cam = Cam()) {
        engine::Rect r = cam->rect();
        r.x = value;
        cam->SetRect(r);
    }
}

void AjustCameraRect::SetY(float value) {
    y = value;
    if (engine::Camera* cam = Cam()) {
        engine::Rect r = cam->rect();
        r.y = value;
        cam->SetRect(r);
    }
}

void AjustCameraRect::SetW(float value) {
    w = value;
    if (engine::Camera* cam = Cam()) {
        engine::Rect r = cam->rect();
        r.width = value;
        cam->SetRect(r);
    }
}

void AjustCameraRect::SetH(float value) {
    h = value;
    if (engine::Camera* cam = Cam()) {
        engine::Rect r = cam->rect();
        r.height = value;
        cam->SetRect(r);
    }
}
