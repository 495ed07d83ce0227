#pragma once
// A one-line frame-rate label measured in real time over half-second
// windows, drawn in the immediate-mode GUI pass.

#include "engine/gui/GuiPass.h"
#include "engine/scene/GameBehaviour.h"

class DebugInfo : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    static constexpr float INTERVAL = 0.5f;  // Length of a measuring window, real seconds.

    float oldTime = 0;    // Real time since start-up at which the current window began.
    int frame = 0;        // Frames in the current window.
    float frameRate = 0;  // Last measured rate; 0 until the first window closes.

    float getFrameRate() const { return frameRate; }

    void Start() override;
    void Update() override;
    void OnGUI() override;
};
