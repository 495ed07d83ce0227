#pragma once
// Tells the scripts about application pause and quit and about screen
// orientation changes, and switches two layers of the main camera.

#include <cstdint>

#include "engine/app/Screen.h"
#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/GameBehaviour.h"

class ApplicationTrigger : public engine::GameBehaviour {
public:
    // The class library's plain callback shapes, shared with every other
    // member of the same shape (one script function may serve several).
    engine::lua::Action<bool> onApplicationPause;                              // Set by the scripts.
    engine::lua::Action<engine::ScreenOrientation> onScreenOrientationChange;  // Set by the scripts.
    engine::lua::Action<> onApplicationQuit;                                   // Set by the scripts.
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
