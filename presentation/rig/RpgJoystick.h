#pragma once
// The on-screen joystick of the camera rig: a UI element whose knob follows
// the finger within a range and that reports the finger's direction from its
// centre while dragged. The centre is the element's own anchored position,
// taken when it is created, compared directly with pointer positions (the
// rig's canvas is set up so the two agree).

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {
class GameObject;
}

class RpgJoystick : public engine::UIBehaviour,
                    public engine::PointerDownHandler,
                    public engine::DragHandler,
                    public engine::PointerUpHandler {
public:
    RpgJoystick() = default;
    // A copy starts without subscribers: they belong to the original.
    RpgJoystick(const RpgJoystick& other);

    // Subscribing while an event runs takes effect from its next raise.
    engine::UIEvent<engine::Vec2> Drag;  // Unit direction from the centre, while dragged past the threshold.
    engine::UIEvent<> DragEnd;           // The finger was lifted.

    engine::Ref<engine::GameObject> Background;  // The pad's art (kept for the scene; nothing reads it).
    engine::Ref<engine::GameObject> Handler;     // The movable knob; may be missing.
    int MovementRange = 75;                      // Largest knob distance from the centre, pixels.
    int DragThreshold = 1;                       // Smallest distance from the centre that counts as a drag.
    bool IsUsing = false;                        // A finger is on the joystick.
    engine::Vec2 center{0.0f};                   // Own anchored position when created.

    int PointerId() const { return pointerId_; }
    void SetPointerId(int id) { pointerId_ = id; }

    void Awake() override;
    void RemapAfterClone(const engine::CloneMap& map) override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;

private:
    void DragStep(const engine::PointerEventData& event);

    int pointerId_ = 0;  // Finger of the last pointer event that reached the joystick.
};
