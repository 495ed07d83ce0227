/*
 * Converts pointer positions into a knob offset and a unit direction for listeners. Press and drag
 * share DragStep, which raises Drag; release recentres the knob and raises DragEnd.
 */
#include "presentation/rig/RpgJoystick.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

using engine::Vec2;
using engine::Vec3;

// Drag and DragEnd are not taken over, so listeners of the source are not called by the copy.
RpgJoystick::RpgJoystick(const RpgJoystick& other)
    : engine::UIBehaviour(other),
      Background(other.Background),
      Handler(other.Handler),
      MovementRange(other.MovementRange),
      DragThreshold(other.DragThreshold),
      IsUsing(other.IsUsing),
      center(other.center),
      pointerId_(other.pointerId_) {}

void RpgJoystick::RemapAfterClone(const engine::CloneMap& map) {
    Background = map.Remap(Background);
    Handler = map.Remap(Handler);
}

void RpgJoystick::Awake() {
    // Read once here; DragStep measures pointer offsets from this point, even if the joystick is
    // moved later.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
        center = rt->anchoredPosition();
    else if (transform())
        center = Vec2(transform()->localPosition());
}

void RpgJoystick::OnPointerDown(engine::PointerEventData& event) {
    DragStep(event);
}

void RpgJoystick::OnDrag(engine::PointerEventData& event) {
    DragStep(event);
}

void RpgJoystick::DragStep(const engine::PointerEventData& event) {
    // Set before the threshold test, so the finger counts as the joystick's from the first touch.
    IsUsing = true;
    pointerId_ = event.pointerId;
    const Vec2 offset = event.position - center;
    // With a range of 50, an offset of (60, 80) has length 100, clamped to 50, and puts the knob
    // at (30, 40). The threshold is compared with the clamped length, so it must be below
    // MovementRange for Drag to be raised.
    const float length = std::clamp(glm::length(offset), 0.0f, static_cast<float>(std::max(MovementRange, 0)));
    // Within the threshold the knob keeps where it was and nothing is raised.
    if (!(length > static_cast<float>(DragThreshold))) return;
    const Vec2 direction = engine::Normalize(offset);
    if (engine::GameObject* knob = Handler.Get()) knob->transform()->SetLocalPosition(Vec3(direction * length, 0.0f));
    Drag.Invoke(direction);
}

void RpgJoystick::OnPointerUp(engine::PointerEventData&) {
    // Cleared before DragEnd, so listeners already see the joystick idle. DragEnd follows even a
    // press that never passed the threshold.
    IsUsing = false;
    if (engine::GameObject* knob = Handler.Get()) knob->transform()->SetLocalPosition(Vec3(0.0f));
    DragEnd.Invoke();
}
