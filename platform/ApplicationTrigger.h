#pragma once
// Tells the scripts about application pause and quit and about screen
// orientation changes, and switches two layers of the main camera.

#include <cstdint>
#include <functional>

#include "engine/app/Screen.h"
#include "engine/scene/GameBehaviour.h"

class ApplicationTrigger : public engine::GameBehaviour {
public:
    std::function<void(bool)> onApplicationPause;                              // Set by the scripts.
    std::function<void(engine::ScreenOrientation)> onScreenOrientationChange;  // Set by the scripts.
    std::function<void()> onApplicationQuit;                                   // Set by the scripts.
    engine::ScreenOrientation curScreenOrientation = engine::ScreenOrientation::Unknown;  // Last seen.

    // The layers that the switch hides and shows again.
    static constexpr int kHiddenLayerA = 25;
    static constexpr int kHiddenLayerB = 10;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // With isShow true the main camera stops drawing layers 25 and 10;
    // with false it draws them again. No main camera: nothing happens.
    void SetMainCameraCullingMask(bool isShow);
    // The mask after the switch.
    static std::uint32_t SwitchedMask(std::uint32_t mask, bool isShow);
};
