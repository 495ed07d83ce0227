#pragma once
// A UI canvas: where UI objects are drawn, in what order, and at what scale.
// Headless: nothing is drawn; the values are kept for code that lifts a
// canvas above others and for tests, and two of them act:
//
// - A root canvas drawn in screen space (overlay or camera mode) keeps its
//   transform's scale at scaleFactor, so its world units are screen pixels
//   and its content measures in canvas units (pixels / scaleFactor). Pointer
//   movements turned into local movements are divided by the scale this way.
// - ForceUpdateCanvases runs the pending layout and graphic rebuilds at once.

#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

enum class RenderMode {
    ScreenSpaceOverlay = 0,  // Over everything, in screen pixels.
    ScreenSpaceCamera = 1,   // In screen pixels, at a distance in front of a camera.
    WorldSpace = 2,          // An object in the scene like any other.
};

class Canvas : public Behaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // Screen pixels per canvas unit; values <= 0 are refused with an error.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    // The sorting layer's id for sortingLayerName (0, "Default", for an unknown name).
    int sortingLayerID() const;
    void SetSortingLayerID(int id);

    bool isRootCanvas() const;
    // The outermost canvas this one sits in (itself for a root).
    Canvas* rootCanvas() const;

    // Runs every pending layout and graphic rebuild of the current world now.
    static void ForceUpdateCanvases();

    float referencePixelsPerUnit = 100.0f;  // Sprite pixels per unit; texts use it for their pixels per unit.
    bool pixelPerfect = false;              // Snap graphics to whole pixels.
    bool overrideSorting = false;           // Sorts by its own layer and order, not its parent's.
    std::string sortingLayerName = "Default";  // Sorting layer.
    int sortingOrder = 0;                      // Order within the layer.
    Ref<Camera> worldCamera;  // Camera of a camera-mode canvas, events camera of a world one.

private:
    // Keeps the root's scale in line with scaleFactor (screen-space roots only).
    void ApplyScale();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;  // How the canvas is drawn.
    float scaleFactor_ = 1.0f;                                // Screen pixels per canvas unit.
};

}  // namespace engine
