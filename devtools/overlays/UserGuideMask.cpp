/*
 * Looks for a fresh press in each update, mouse first and touch second, and reduces it to one
 * screen position. A raycast through the UI event system at that position then picks which of two
 * messages is logged.
 */
#include "devtools/overlays/UserGuideMask.h"

#include "engine/app/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/events/EventSystem.h"

void UserGuideMask::Update() {
    engine::Vec2 position;
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vec3 mouse = engine::Input::mousePosition();
        position = {mouse.x, mouse.y};
    } else if (engine::Input::touchCount() > 0 &&
               engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
        position = engine::Input::GetTouch(0).position;
    } else {
        return;
    }
    // Without an event system there is nothing to ask, and nothing is logged.
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) return;
    engine::Log::Info(events->gameObject()->name());
    engine::PointerEventData pointer;
    pointer.position = position;
    // Any hit counts: the result list is tested for emptiness only, and no particular object is
    // looked for.
    const bool over = !engine::EventSystem::RaycastAll(pointer).empty();
    engine::Log::Info(over ? kOverMask : kNotOverMask);
}
