#pragma once
// A frame-rate window and a memory window drawn in the immediate-mode GUI
// pass, tinted green, yellow or red by the frame rate measured over the
// last `frequency` seconds.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/gui/GUIStyle.h"
#include "engine/gui/GuiPass.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/GameBehaviour.h"

class NcDrawFpsRect : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    static constexpr engine::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};

    bool centerTop = true;                         // Centre the frame-rate window horizontally, once.
    engine::Rect startRect{0, 0, 100, 100};        // The frame-rate window, screen pixels from the top left.
    bool updateColor = true;                       // Tint with the measured colour; false: white.
    float frequency = 0.5f;                        // Averaging window, seconds of scaled time.
    int nbDecimal = 1;                             // Decimals of the rate text, clamped to 0..10.
    float accum = 0;                               // Sum of per-frame rates since the last evaluation.
    int frames = 0;                                // Frames counted since the last evaluation.
    engine::Color color = engine::Color::white();  // Tint picked at the last evaluation.
    std::string sFPS;                              // Rate text of the last evaluation.
    std::optional<engine::GUIStyle> style;         // Label style, made at the first GUI pass.
    std::uint32_t baseValue = 1048576;             // Divisor from bytes to the shown units (0 counts as 1).
    bool isShowTag = false;                        // The one-time centring is done.
    bool m_bUpdate = false;                        // Set at start; counting and drawing need it.

    // Green from 26 up, yellow above 10, red at 10 and below.
    static engine::Color RateColor(float rate);
    // Bytes in the shown units: whole units of `baseValue` bytes.
    std::uint64_t InUnits(std::int64_t bytes) const;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void DoMyWindow(int id);
    void DoMyWindowMemory(int id);

private:
    engine::Task FPS();
    // One evaluation of the averaging window.
    void Evaluate();
    void Labels(const std::string& a, const std::string& b, const std::string& c) const;
};
