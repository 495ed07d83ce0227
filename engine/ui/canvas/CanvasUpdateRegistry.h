#pragma once
// The canvas update of one world: the layout roots and graphics marked
// dirty since the last update, rebuilt at the frame's canvas-update step
// (after LateUpdate): every layout first, then every graphic, so a graphic
// builds its mesh from the rect the layout gave it.
//
// Marks that arrive while the layout is being rebuilt are dropped: they are
// the echo of the sizes and positions the rebuild itself is writing.

#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

class Graphic;
class RectTransform;

class CanvasUpdateRegistry {
public:
    explicit CanvasUpdateRegistry(World& world);

    // The registry of the current world (made, and hooked into its frame,
    // on first use); null without a world.
    static CanvasUpdateRegistry* Current();
    static CanvasUpdateRegistry& Of(World& world);

    // Queues a layout root for the next update; false while the layout is
    // being rebuilt (the mark is dropped).
    bool RegisterLayoutRebuild(RectTransform* root);
    // Queues a graphic for the next update; during the graphics step it is
    // rebuilt in the same step.
    void RegisterGraphicRebuild(Graphic* graphic);

    bool IsRebuildingLayout() const { return rebuildingLayout_; }
    bool IsRebuildingGraphics() const { return rebuildingGraphics_; }
    std::size_t pendingLayoutCount() const { return layout_.size(); }
    std::size_t pendingGraphicCount() const { return graphics_.size(); }

    // The whole update: layout roots, shallowest first, then graphics.
    void PerformUpdate();
    // Only the queued layout (code that needs positions before the frame's
    // update, such as a scroll view reading its content's bounds).
    void PerformLayout();
    // Rebuilds one layout now, dropping the marks it causes.
    void RebuildNow(RectTransform* root);

private:
    std::vector<Ref<RectTransform>> layout_;  // Queued layout roots, no repeats.
    std::vector<Ref<Graphic>> graphics_;      // Queued graphics, no repeats.
    bool rebuildingLayout_ = false;           // Inside PerformLayout.
    bool rebuildingGraphics_ = false;         // Inside the graphics step.
};

}  // namespace engine
