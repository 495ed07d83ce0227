#include "boot/update/ConfirmUpdate.h"

#include "engine/scene/GameObject.h"

namespace ResUpdater {

void ConfirmUpdate::OnYse() {
    if (!ConfirmAction) return;
    // A copy runs, so the action may clear or replace the panel's actions.
    auto action = ConfirmAction;
    action();
    gameObject()->SetActive(false);
}

void ConfirmUpdate::OnNo() {
    if (!CancelAction) return;
    auto action = CancelAction;
    action();
    gameObject()->SetActive(false);
}

}  // namespace ResUpdater
