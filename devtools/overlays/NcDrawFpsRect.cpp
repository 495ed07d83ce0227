#include "devtools/overlays/NcDrawFpsRect.h"

#include <algorithm>

#include "engine/app/MemoryStats.h"
#include "engine/app/Screen.h"
#include "engine/gui/GUI.h"
#include "engine/scene/Time.h"
#include "engine/text/NumberText.h"

engine::Color NcDrawFpsRect::RateColor(float rate) {
    if (rate >= 26) return engine::Color::green();
    if (rate > 10) return kYellow;
    return engine::Color::red();
}

std::uint64_t NcDrawFpsRect::InUnits(std::int64_t bytes) const {
    // In 64 bits: figures of 4 GiB and more would wrap in 32.
    const std::uint64_t divisor = baseValue == 0 ? 1 : baseValue;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0)) / divisor;
}

void NcDrawFpsRect::Start() {
    m_bUpdate = true;
    StartCoroutine(FPS());
}

void NcDrawFpsRect::Update() {
    if (!m_bUpdate) return;
    // The rate of this frame in scaled time. A frame of zero scaled length
    // (time scale 0) has no such rate; its real rate stands in, so a paused
    // game does not show NaN for ever.
    const float dt = engine::Time::deltaTime();
    if (dt > 0) {
        accum += engine::Time::timeScale() / dt;
    } else if (engine::Time::unscaledDeltaTime() > 0) {
        accum += 1.0f / engine::Time::unscaledDeltaTime();
    } else {
        return;
    }
    ++frames;
}

void NcDrawFpsRect::Evaluate() {
    // Before any frame was counted there is no rate to show: the text and
    // the tint stay as they were.
    if (frames > 0) {
        const float rate = accum / static_cast<float>(frames);
        sFPS = engine::FixedText(rate, std::clamp(nbDecimal, 0, 10));
        color = RateColor(rate);
    }
    accum = 0;
    frames = 0;
}

engine::Task NcDrawFpsRect::FPS() {
    for (;;) {
        Evaluate();
        co_await engine::Seconds{frequency};
    }
}

void NcDrawFpsRect::OnGUI() {
    if (!m_bUpdate) return;
    if (!style) {
        style = engine::GUI::skin().label;
        style->textColor = engine::Color::white();
        style->fontSize = 20;
        style->alignment = engine::TextAnchor::MiddleCenter;
    }
    engine::GUI::color = updateColor ? color : engine::Color::white();
    engine::Rect rect = startRect;
    if (centerTop && !isShowTag) {
        isShowTag = true;
        rect.x = rect.x + static_cast<float>(engine::Screen::width / 2) - rect.width * 0.5f;
    }
    startRect = engine::GUI::Window(
        0, rect, [this](int id) { DoMyWindow(id); }, "");
    rect.x = rect.x + startRect.width;
    engine::GUI::Window(
        1, rect, [this](int id) { DoMyWindowMemory(id); }, "");
}

void NcDrawFpsRect::Labels(const std::string& a, const std::string& b, const std::string& c) const {
    const float w = startRect.width;
    const float h = startRect.height;
    engine::GUI::Label({0, -30, w, h}, a, *style);
    engine::GUI::Label({0, -3, w, h}, b, *style);
    engine::GUI::Label({0, 30, w, h}, c, *style);
}

void NcDrawFpsRect::DoMyWindow(int) {
    const std::int64_t used = engine::MemoryStats::managedUsedSize();
    const float usedMb = static_cast<float>(std::max<std::int64_t>(used, 0) / 10240) / 100.0f;
    Labels(sFPS + " FPS", "H: " + std::to_string(InUnits(engine::MemoryStats::managedHeapSize())),
           "U: " + engine::FloatText(usedMb));
}

void NcDrawFpsRect::DoMyWindowMemory(int) {
    Labels("TRM: " + std::to_string(InUnits(engine::MemoryStats::totalReservedMemory())),
           "TAM: " + std::to_string(InUnits(engine::MemoryStats::totalAllocatedMemory())),
           "TUR: " + std::to_string(InUnits(engine::MemoryStats::totalUnusedReservedMemory())));
}
