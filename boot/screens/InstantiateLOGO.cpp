/*
 * Hides the logo in Start; a coroutine switches it back on after its wait.
 */
#include "boot/screens/InstantiateLOGO.h"

void InstantiateLOGO::Start() {
    if (logo) logo->SetActive(false);
    StartCoroutine(ShowLater());
}

engine::Task InstantiateLOGO::ShowLater() {
    engine::Seconds wait{1.0f};
    co_await wait;
    if (logo) logo->SetActive(true);
}
