/*
 * Runs the action set for the pressed button, then hides the panel; without one, nothing happens.
 */
#include "boot/ConfirmUpdate.h"

#include "engine/scene/GameObject.h"

namespace ResUpdater {

void ConfirmUpdate::OnYse() {
    if (!ConfirmAction) return;
    ConfirmAction();
    gameObject()->SetActive(false);
}

void ConfirmUpdate::OnNo() {
    if (!CancelAction) return;
    CancelAction();
    gameObject()->SetActive(false);
}

}  // namespace ResUpdater
