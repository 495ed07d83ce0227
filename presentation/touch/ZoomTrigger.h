#pragma once
// A UI element that reports to a script how far apart two fingers on it
// moved this frame: positive when they spread, in screen pixels. It counts
// the fingers down on it through its pointer events and evaluates at most
// once a frame, on a drag, while exactly two are down. Its finger set is
// cleared when it is enabled or disabled and when the application loses
// focus or is paused; a finger lifted while the element did not see the
// pointer-up stays counted until then.

#include <vector>

#include "engine/lua/SharedCallbacks.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/events/PointerEvents.h"

class ZoomTrigger : public engine::UIBehaviour,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::DragHandler {
public:
    ZoomTrigger() = default;
    // A copy starts with no fingers down, no handler and no listeners.
    ZoomTrigger(const ZoomTrigger& other) : engine::UIBehaviour(other) {}

    engine::lua::Action<float> zoomHandler;             // Called with the change of finger distance.
    engine::UIEvent<engine::PointerEventData*> onDrag;  // Offered to the scripts; never raised here.
    std::vector<int> pointers;                          // Finger ids down on the element, in arrival order.
    int lastZoomFrame = 0;                              // Frame of the last zoom evaluation, 0 after a reset.

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    int GetPointersCount() const { return static_cast<int>(pointers.size()); }

    void OnEnable() override { Reset(); }
    void OnDisable() override { Reset(); }
    void OnApplicationFocus(bool focus) override {
        if (!focus) Reset();
    }
    void OnApplicationPause(bool paused) override {
        if (paused) Reset();
    }

private:
    void Reset();
    void DoZoom(int fingerID1, int fingerID2);
};
