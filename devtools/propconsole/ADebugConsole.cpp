#include "devtools/propconsole/ADebugConsole.h"

#include <algorithm>

#include "engine/gui/GUI.h"
#include "engine/log/Log.h"

namespace ADebugger {

void ADebugConsole::ClearProperties() {
    _properties.clear();
    ++version_;
}

void ADebugConsole::Store(const std::string& prop, std::shared_ptr<Prop> entry) {
    ++version_;
    for (auto& [name, existing] : _properties) {
        if (name == prop) {
            existing = std::move(entry);
            return;
        }
    }
    _properties.emplace_back(prop, std::move(entry));
}

void ADebugConsole::AddProperty(const std::string& prop, PropertyGetter getter) {
    // A missing getter would fail at every sampling pass; refusing it here
    // tells the script that made the mistake.
    if (!getter) throw ArgumentNullError("getter");
    auto entry = std::make_shared<Prop>();
    entry->Getter = std::move(getter);
    Store(prop, std::move(entry));
}

void ADebugConsole::AddPropertyChart(const std::string& prop, PropertyGetter getter, int min, int max,
                                     int framesPerSample, int sampleCnt, int chartWidth, int chartHeight) {
    if (!getter) throw ArgumentNullError("getter");
    auto entry = std::make_shared<Prop>();
    entry->Values.emplace(sampleCnt);  // throws for a capacity below 1
    entry->Getter = std::move(getter);
    entry->IsChart = true;
    entry->Min = min;
    entry->Max = max;
    entry->FramesPerSample = framesPerSample;
    entry->ChartWidth = chartWidth;
    entry->ChartHeight = chartHeight;
    Store(prop, std::move(entry));
}

const ADebugConsole::Prop* ADebugConsole::Find(const std::string& prop) const {
    for (const auto& [name, entry] : _properties)
        if (name == prop) return entry.get();
    return nullptr;
}

engine::Rect ADebugConsole::GetRect(const Prop& p, float sx, float sy, int i, int value) {
    // The differences are taken in 64 bits: in 32 they overflow for ranges
    // wider than half the integers and turn full bars into empty ones.
    const std::int64_t range = static_cast<std::int64_t>(p.Max) - p.Min;
    const std::int64_t offset = static_cast<std::int64_t>(value) - p.Min;
    float t;
    if (range == 0)
        t = offset >= 0 ? 1.0f : 0.0f;  // a value at the (single) top of the range fills the chart
    else
        t = std::clamp(static_cast<float>(static_cast<double>(offset) / static_cast<double>(range)), 0.0f,
                       1.0f);
    const float h = t * static_cast<float>(p.ChartHeight);
    const float x = sx + static_cast<float>(static_cast<std::int64_t>(p.ChartWidth) * i);
    const float y = sy + static_cast<float>(p.ChartHeight) - h;
    return {x, y, static_cast<float>(p.ChartWidth), h};
}

void ADebugConsole::Update() {
    const std::uint64_t version = version_;
    // By index, with the entry held: a getter may change the table, which
    // ends this pass (the change itself stands).
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        std::shared_ptr<Prop> p = _properties[i].second;
        bool sample = true;
        if (p->IsChart && p->FramesPerSample != 1) {
            ++p->ThisSampleFrames;
            sample = p->ThisSampleFrames >= p->FramesPerSample;
        }
        if (sample) {
            // A failing script getter is logged by the adapter and reads 0.
            p->CurValue = p->Getter();
            if (p->IsChart) {
                p->Values->PushBack(p->CurValue);
                p->ThisSampleFrames = 0;
            }
        }
        if (version_ != version) {
            engine::Log::Error(kChangedWhileSampling);
            return;
        }
    }
}

void ADebugConsole::OnGUI() {
    using engine::GUILayout;
    GUILayout::BeginHorizontal();
    GUILayout::Space(static_cast<float>(LeftSpace));
    GUILayout::BeginVertical();
    engine::GUI::color = engine::Color::red();
    for (const auto& [name, p] : _properties) {
        GUILayout::Label(name + ": " + std::to_string(p->CurValue));
        if (!p->IsChart) continue;
        const engine::Rect corner = engine::GUILayoutUtility::GetRect(1, 1);
        GUILayout::Space(static_cast<float>(p->ChartHeight));
        const RingBuffer<int>& values = *p->Values;
        for (int i = 0; i < values.Size(); ++i)
            engine::GUI::Box(GetRect(*p, corner.x, corner.y, i, values[i]), "", Style);
    }
    GUILayout::EndVertical();
    GUILayout::EndHorizontal();
}

void ADebugConsole::OnDisable() {
    ClearProperties();
}

}  // namespace ADebugger
