#pragma once
// Lets pointer input reach the graphics of the canvas on its object while
// enabled: it finds the graphics under a screen point that are raycast
// targets, topmost (drawn last) first. Graphics below a nested canvas
// belong to that canvas's own raycaster.

#include <vector>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {

class Camera;

class GraphicRaycaster : public UIBehaviour {
public:
    // The camera its canvas's points are seen through; null for an overlay.
    Camera* eventCamera() const;
    // Appends the hits at the event's position.
    void Raycast(const PointerEventData& event, std::vector<RaycastResult>& results) const;
};

}  // namespace engine
