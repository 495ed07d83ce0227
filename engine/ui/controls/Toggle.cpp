/*
 * Sends clicks and direct calls through SetIsOn, which keeps the value, the graphic's alpha and
 * the change event in step.
 */
#include "engine/ui/controls/Toggle.h"

#include "engine/ui/graphics/CanvasRenderer.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before listeners run, so one that sets the same value again returns at once.
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& event) {
    if (event.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::RemapAfterClone(const CloneMap& map) {
    onValueChanged.RemapAfterClone(map);
    graphic = map.Remap(graphic);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->canvasRenderer()->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

}  // namespace engine
