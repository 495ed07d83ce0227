#pragma once
// The base of controls a pointer can select (buttons, toggles): a press on
// an interactable one makes it the event system's selected object.

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {

class Selectable : public UIBehaviour,
                   public PointerDownHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    // Interactable, active and enabled.
    bool IsInteractable() const { return interactable && IsActive(); }
    bool isSelected() const { return selected_; }

    void OnPointerDown(PointerEventData& event) override;
    void OnSelect(BaseEventData& event) override;
    void OnDeselect(BaseEventData& event) override;
    void OnDisable() override { selected_ = false; }

    bool interactable = true;  // Pointer input is ignored when false.

protected:
    Selectable() = default;
    Selectable(const Selectable& other) : UIBehaviour(other), interactable(other.interactable) {}

private:
    bool selected_ = false;  // The event system's selected object.
};

}  // namespace engine
