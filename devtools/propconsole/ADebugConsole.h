#pragma once
// The on-screen property console: scripts register named integer
// properties with a getter; the component samples them each frame and, in
// the immediate-mode GUI pass, draws one red label per property and, for
// properties registered as charts, a bar chart of the latest samples.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools/propconsole/RingBuffer.h"
#include "engine/gui/GUIStyle.h"
#include "engine/gui/GuiPass.h"
#include "engine/lua/Delegate.h"
#include "engine/math/Rect.h"
#include "engine/scene/GameBehaviour.h"

namespace ADebugger {

// Supplies a property's value.
using PropertyGetter = engine::lua::Delegate<struct PropertyGetterTag, int()>;

class ADebugConsole : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    struct Prop {
        PropertyGetter Getter;                  // Supplies the value.
        bool IsChart = false;                   // Added as a chart.
        int Min = 0;                            // Bottom of the chart's value range.
        int Max = 0;                            // Top of the chart's value range.
        int FramesPerSample = 0;                // Sampling period of a chart, in frames.
        int ChartWidth = 0;                     // Width of one bar, GUI units.
        int ChartHeight = 0;                    // Height of the chart area, GUI units.
        int CurValue = 0;                       // Shown in the label; 0 until the first sample.
        std::optional<RingBuffer<int>> Values;  // A chart's latest samples, oldest first.
        int ThisSampleFrames = 0;               // Frames since a chart's last sample.
    };
    using Entry = std::pair<std::string, std::shared_ptr<Prop>>;

    static constexpr const char* kChangedWhileSampling =
        "ADebugConsole: the properties changed while they were being sampled; sampling stops for this frame";

    engine::GUIStyle Style;  // Style of the chart bars.
    int LeftSpace = 250;     // Room left of the property column, GUI units.

    void ClearProperties();
    // A plain entry; one of the same name is replaced in place. A missing
    // getter is refused (ArgumentNullError naming "getter").
    void AddProperty(const std::string& prop, PropertyGetter getter);
    // A chart entry with an empty sample buffer of `sampleCnt` samples; a
    // `sampleCnt` below 1 or a missing getter is refused and the table stays
    // as it was.
    void AddPropertyChart(const std::string& prop, PropertyGetter getter, int min, int max,
                          int framesPerSample, int sampleCnt, int chartWidth, int chartHeight);
    // The bar of sample `i` with `value` for a chart whose top-left corner is
    // (sx, sy).
    static engine::Rect GetRect(const Prop& p, float sx, float sy, int i, int value);

    // The properties in drawing order.
    const std::vector<Entry>& properties() const { return _properties; }
    const Prop* Find(const std::string& prop) const;

    void Update() override;
    void OnGUI() override;
    void OnDisable() override;

private:
    void Store(const std::string& prop, std::shared_ptr<Prop> entry);

    std::vector<Entry> _properties;  // Name -> entry, in the order names were first added.
    std::uint64_t version_ = 0;      // Bumped by every change of the table.
};

}  // namespace ADebugger
