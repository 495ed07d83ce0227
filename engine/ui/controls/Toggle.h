#pragma once
// An on/off control. A click while interactable flips isOn; onValueChanged
// is raised only when the value really changes, with the new value. The
// optional graphic (a check mark) is shown exactly while on.

#include "engine/ui/UIEvent.h"
#include "engine/ui/controls/Selectable.h"
#include "engine/ui/graphics/Graphic.h"

namespace engine {

class Toggle : public Selectable, public PointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);

    void OnPointerClick(PointerEventData& event) override;
    void RemapAfterClone(const CloneMap& map) override;
    void OnEnable() override { ShowGraphic(); }

    UIEvent<bool> onValueChanged;  // The new value, after each change.
    Ref<Graphic> graphic;          // Shown while on.

private:
    void ShowGraphic();

    bool isOn_ = false;  // Current value.
};

}  // namespace engine
