/*
 * Tracks which fingers are down on the element and turns their drags into distance changes for the
 * script's handler. The pointer events maintain the id list, and OnDrag passes its two ids to
 * DoZoom, which looks up the live touches.
 */
#include "presentation/touch/ZoomTrigger.h"

#include <algorithm>

#include "engine/app/Input.h"
#include "engine/scene/Time.h"

void ZoomTrigger::Reset() {
    pointers.clear();
    lastZoomFrame = 0;
}

void ZoomTrigger::OnPointerDown(engine::PointerEventData& eventData) {
    // A repeated down event must not add the id twice, or one finger would count as two.
    if (std::find(pointers.begin(), pointers.end(), eventData.pointerId) == pointers.end())
        pointers.push_back(eventData.pointerId);
}

void ZoomTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    std::erase(pointers, eventData.pointerId);
}

void ZoomTrigger::OnDrag(engine::PointerEventData&) {
    if (pointers.size() != 2) return;
    const int frame = engine::Time::frameCount();
    if (frame == lastZoomFrame) return;
    lastZoomFrame = frame;
    DoZoom(pointers[0], pointers[1]);
}

void ZoomTrigger::DoZoom(int fingerID1, int fingerID2) {
    if (!zoomHandler) return;
    const engine::Touch* first = nullptr;
    const engine::Touch* second = nullptr;
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.fingerId == fingerID1) first = &touch;
        if (touch.fingerId == fingerID2) second = &touch;
    }
    if (!first || !second) return;
    // Position minus delta is last frame's position: fingers 280 apart then and 300 now report
    // +20.
    const float previous = glm::length((first->position - first->deltaPosition) -
                                       (second->position - second->deltaPosition));
    const float current = glm::length(first->position - second->position);
    const float change = current - previous;
    if (change != 0.0f) zoomHandler(change);
}
