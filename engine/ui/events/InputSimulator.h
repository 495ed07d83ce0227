#pragma once
// One pointer (a finger or the mouse) fed by hand: press, move, release,
// delivered like the engine's pointer input. The topmost raycast target
// under a press receives pointer down (the nearest handler up its parent
// chain) and becomes the click target; the nearest drag handler up the
// chain is told a drag may begin. Moving farther than the drag threshold
// from the press position begins the drag (the press is released to its
// target then, so no click follows); each move then drags. Release sends
// pointer up, the click when the pointer is still over the pressed handler
// and no drag began, and the end of a drag.
//
// Events carry `delta`, the movement since the previous event, and
// `pressPosition`. The threshold is the current event system's, or the
// setting "ui.dragThreshold" (default 10 pixels) without one. The current
// event system also handles selection: a press on something that cannot be
// selected clears it.

#include "engine/ui/events/PointerEvents.h"

namespace engine {

class InputSimulator {
public:
    explicit InputSimulator(int pointerId = -1);

    void Down(const Vec2& position);
    // Moves to `position` (a drag step while pressed).
    void Move(const Vec2& position);
    // Moves to `position` first when it differs, then releases.
    void Up(const Vec2& position);
    void Click(const Vec2& position);
    // Press at `from`, `steps` equal moves to `to`, release there.
    void Drag(const Vec2& from, const Vec2& to, int steps);

    bool pressed() const { return pressed_; }
    const PointerEventData& data() const { return data_; }
    int dragThreshold() const;

private:
    GameObject* RaycastAt(const Vec2& position);

    PointerEventData data_;        // The pointer's event, reused like the engine's.
    bool pressed_ = false;         // Between Down and Up.
    Ref<GameObject> lastPress_;    // Press target of the previous click, for click counts.
    double lastClickTime_ = -1e9;  // Unscaled time of that press.
};

}  // namespace engine
