/*
 * Passes a left press on to the event system; the selected flag changes only when OnSelect,
 * OnDeselect or OnDisable runs, not in the press itself.
 */
#include "engine/ui/controls/Selectable.h"

#include "engine/ui/events/EventSystem.h"

namespace engine {

void Selectable::OnPointerDown(PointerEventData& event) {
    if (event.button != PointerButton::Left || !IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
}

}  // namespace engine
