/*
 * Passes left-button clicks on to onClick while the button is interactable.
 */
#include "engine/ui/controls/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& event) {
    if (event.button == PointerButton::Left) Click();
}

}  // namespace engine
