#pragma once
// A button: raises onClick when clicked while interactable on an active,
// enabled object.

#include "engine/ui/UIEvent.h"
#include "engine/ui/controls/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
public:
    UIEvent<> onClick;  // Click handlers.

    // A click on the button (pointer or test).
    void Click();
    void OnPointerClick(PointerEventData& event) override;
    void RemapAfterClone(const CloneMap& map) override { onClick.RemapAfterClone(map); }
};

}  // namespace engine
