/*
 * Passes engine pause, quit and orientation events to optional script callbacks and edits the main
 * camera's layer mask.
 */
#include "platform/device/ApplicationTrigger.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"

void ApplicationTrigger::Start() {
    // Taking the starting value keeps the first Update from reporting it as a change.
    curScreenOrientation = engine::Screen::orientation;
}

void ApplicationTrigger::Update() {
    if (engine::Screen::orientation == curScreenOrientation) return;
    // Stored before the callback, so each change is reported once.
    curScreenOrientation = engine::Screen::orientation;
    if (onScreenOrientationChange) onScreenOrientationChange(curScreenOrientation);
}

void ApplicationTrigger::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("ApplicationTrigger.OnApplicationPause ") + (paused ? "True" : "False"));
    if (onApplicationPause) onApplicationPause(paused);
}

void ApplicationTrigger::OnApplicationQuit() {
    if (onApplicationQuit) onApplicationQuit();
}

std::uint32_t ApplicationTrigger::SwitchedMask(std::uint32_t mask, bool isShow) {
    const std::uint32_t layers = (1u << kHiddenLayerA) | (1u << kHiddenLayerB);
    // Other bits are kept: 0xFFFFFFFF with true gives 0xFDFFFBFF, and false sets both bits again.
    return isShow ? (mask & ~layers) : (mask | layers);
}

void ApplicationTrigger::SetMainCameraCullingMask(bool isShow) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    camera->SetCullingMask(SwitchedMask(camera->cullingMask(), isShow));
}
