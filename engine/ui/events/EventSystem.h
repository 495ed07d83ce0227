#pragma once
// The UI event system of a world: which object is selected, how far a
// press must move before it becomes a drag, and the raycast over every
// enabled GraphicRaycaster. The current system is the first enabled one.
// Pointer input itself is fed by the InputSimulator (or by calling the
// handlers directly).
//
// Setting: "ui.dragThreshold" (pixels, default 10) is the drag threshold of
// a new event system.

#include <vector>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {

class EventSystem : public UIBehaviour {
public:
    static constexpr const char* kDragThresholdSetting = "ui.dragThreshold";

    EventSystem();
    EventSystem(const EventSystem& other);

    // The threshold from the setting (10 when absent or out of 0 to 10000).
    static int DefaultDragThreshold();

    // The first enabled event system of the current world; null when none.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object, then selects the new one (each told
    // through its select handlers). Selecting while a selection is being
    // made is refused with an error.
    void SetSelectedGameObject(GameObject* selected);
    bool alreadySelecting() const { return selecting_; }

    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int pixels);

    // Hits of every enabled raycaster of the current world at the event's
    // position: higher sorting layers and orders first, then the topmost
    // graphic.
    static std::vector<RaycastResult> RaycastAll(const PointerEventData& event);

    void OnDisable() override;

private:
    Ref<GameObject> selected_;     // Selected object.
    bool selecting_ = false;       // Inside SetSelectedGameObject.
    int pixelDragThreshold_ = 10;  // Pixels before a press becomes a drag.
};

}  // namespace engine
