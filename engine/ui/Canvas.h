#pragma once
// A UI canvas's sorting settings and the input raycaster beside it.
// Headless: nothing is drawn or hit-tested; the values are kept for code
// that lifts a canvas above others or blocks its input, and for tests.

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class Canvas : public Behaviour {
public:
    bool overrideSorting = false;              // Sorts by its own layer and order, not its parent's.
    std::string sortingLayerName = "Default";  // Sorting layer.
    int sortingOrder = 0;                      // Order within the layer.
};

// Lets pointer input reach the canvas's graphics while enabled.
class GraphicRaycaster : public Behaviour {};

// Registers "Canvas", "GraphicRaycaster" and "RawImage" for AddComponent by name.
void RegisterCanvasTypes();

}  // namespace engine
