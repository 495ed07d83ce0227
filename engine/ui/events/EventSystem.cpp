/*
 * Finds the current event system by walking the world on each call, hands the selection from one
 * object to the next, and merges the hits of the world's raycasters into one ordered list. A
 * selection change runs under the selecting_ flag, so a handler called during it can't start
 * another. Disabling the system deselects through the same path.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/events/GraphicRaycaster.h"

namespace engine {

int EventSystem::DefaultDragThreshold() {
    std::int64_t v = GetSetting<"ui.dragThreshold">();
    // Checked while still 64 bits wide, so the cast below loses nothing. 10000 passes; 10001 gives
    // 10, not the nearest bound.
    if (v < 0 || v > 10000) {
        Log::Warning(std::string("setting ") + EventSystem::kDragThresholdSetting +
                     " out of range (0 to 10000): " + std::to_string(v) + "; using 10");
        return 10;
    }
    return static_cast<int>(v);
}

EventSystem::EventSystem() : pixelDragThreshold_(DefaultDragThreshold()) {}

// The copy takes the threshold but starts with nothing selected and no selection under way.
EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other), pixelDragThreshold_(other.pixelDragThreshold_) {}

EventSystem* EventSystem::current() {
    EventSystem* found = nullptr;
    if (World* world = World::Current())
        world->VisitObjects(
            [&](GameObject* go) {
                for (EventSystem* es : go->GetComponents<EventSystem>())
                    if (es->IsActive()) {
                        found = es;
                        return false;
                    }
                return true;
            },
            false);
    return found;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    if (selecting_) {
        Log::Error("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                   " while already selecting an object.");
        return;
    }
    if (selected == selected_.Get()) return;
    selecting_ = true;
    BaseEventData data;
    try {
        if (GameObject* old = selected_.Get())
            ExecuteEvents::Execute<DeselectHandler>(old, data, &DeselectHandler::OnDeselect);
        // Changed between the two calls: OnDeselect still finds the old object current, OnSelect
        // already finds the new one.
        selected_ = Ref<GameObject>(selected);
        if (selected) ExecuteEvents::Execute<SelectHandler>(selected, data, &SelectHandler::OnSelect);
    } catch (...) {
        // Without this reset, one throwing handler would have later selections refused for good.
        selecting_ = false;
        throw;
    }
    selecting_ = false;
}

void EventSystem::SetPixelDragThreshold(int pixels) {
    pixelDragThreshold_ = std::max(0, pixels);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& event) {
    std::vector<RaycastResult> results;
    if (World* world = World::Current())
        world->VisitObjects(
            [&](GameObject* go) {
                for (GraphicRaycaster* r : go->GetComponents<GraphicRaycaster>())
                    r->Raycast(event, results);
                return true;
            },
            false);
    // Layer 2 with order 0 comes before layer 1 with order 5. Hits equal in all three keys keep
    // the order in which they were added.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return results;
}

void EventSystem::OnDisable() {
    SetSelectedGameObject(nullptr);
}

}  // namespace engine
