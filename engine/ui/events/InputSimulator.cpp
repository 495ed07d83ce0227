/*
 * Turns pointer positions fed by hand into handler calls, with one event object carrying the state
 * from press to release. Down and Move store the position and raycast before they call handlers.
 * Down picks a press target and a drag target, Move turns the press into a drag once it has gone
 * far enough, and Up finishes both and clears the targets. Click and Drag are built from these
 * three calls.
 */
#include "engine/ui/events/InputSimulator.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"

namespace engine {

namespace {

// Presses of one target closer together than this count as one multi-click.
constexpr double kDoubleClickTime = 0.3;

}  // namespace

InputSimulator::InputSimulator(int pointerId) {
    data_.pointerId = pointerId;
}

int InputSimulator::dragThreshold() const {
    if (EventSystem* es = EventSystem::current()) return es->pixelDragThreshold();
    return EventSystem::DefaultDragThreshold();
}

// The raycast reads data_.position, so callers must store the new position there first. The
// argument only fills in screenPosition, which a miss would otherwise leave at zero.
GameObject* InputSimulator::RaycastAt(const Vec2& position) {
    data_.pointerCurrentRaycast = RaycastResult{};
    data_.pointerEnter.Reset();
    auto hits = EventSystem::RaycastAll(data_);
    if (!hits.empty()) data_.pointerCurrentRaycast = hits.front();
    data_.pointerCurrentRaycast.screenPosition = position;
    data_.pointerEnter = data_.pointerCurrentRaycast.gameObject;
    return data_.pointerEnter.Get();
}

void InputSimulator::Down(const Vec2& position) {
    // A second press without a release first ends the earlier one at its last position.
    if (pressed_) Up(data_.position);
    data_.used = false;
    data_.delta = Vec2(0.0f);
    data_.position = position;
    GameObject* over = RaycastAt(position);
    data_.eligibleForClick = true;
    data_.dragging = false;
    data_.useDragThreshold = true;
    data_.pressPosition = position;
    data_.pressEventCamera = data_.pointerCurrentRaycast.eventCamera;
    pressed_ = true;

    // Done before pointer down, so a press on another selectable clears the old selection first
    // and its handler then makes the new one. A press on the selected object changes nothing.
    if (EventSystem* es = EventSystem::current())
        if (ExecuteEvents::GetEventHandler<SelectHandler>(over) != es->currentSelectedGameObject())
            es->SetSelectedGameObject(nullptr);

    GameObject* pressedGo =
        ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(over, data_, &PointerDownHandler::OnPointerDown);
    // Lets a target that handles clicks but not presses still be clicked in Up.
    if (!pressedGo) pressedGo = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    const double now = Time::unscaledTime();
    // Each press is compared with the one before: presses of one target at 1.0, 1.2 and 1.4
    // seconds count 1, 2, 3, and one at 1.8 starts again at 1.
    if (pressedGo && pressedGo == lastPress_.Get() && now - lastClickTime_ < kDoubleClickTime)
        ++data_.clickCount;
    else
        data_.clickCount = 1;
    lastClickTime_ = now;
    lastPress_ = Ref<GameObject>(pressedGo);
    data_.pointerPress = Ref<GameObject>(pressedGo);
    data_.rawPointerPress = Ref<GameObject>(over);

    data_.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<DragHandler>(over));
    if (GameObject* drag = data_.pointerDrag.Get())
        ExecuteEvents::Execute<InitializePotentialDragHandler>(
            drag, data_, &InitializePotentialDragHandler::OnInitializePotentialDrag);
}

void InputSimulator::Move(const Vec2& position) {
    // Must come before the position is overwritten, or it would be zero.
    data_.delta = position - data_.position;
    data_.position = position;
    RaycastAt(position);
    if (!pressed_) return;
    GameObject* drag = data_.pointerDrag.Get();
    if (!drag) return;
    if (!data_.dragging) {
        const float threshold = static_cast<float>(dragThreshold());
        const Vec2 moved = data_.pressPosition - data_.position;
        // Squared lengths are compared: at threshold 10, a move of (6, 8) gives 36 + 64 = 100 and
        // begins the drag.
        if (!data_.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
            ExecuteEvents::Execute<BeginDragHandler>(drag, data_, &BeginDragHandler::OnBeginDrag);
            // Set after the call, so OnBeginDrag still sees dragging as false.
            data_.dragging = true;
        }
    }
    if (!data_.dragging) return;
    // A drag cancels the press: its target is released now and is not clicked.
    if (data_.pointerPress.Get() != drag) {
        if (GameObject* press = data_.pointerPress.Get())
            ExecuteEvents::Execute<PointerUpHandler>(press, data_, &PointerUpHandler::OnPointerUp);
        // Reached only when the press and drag targets differ. An object that takes both keeps its
        // press, so Up can still click it.
        data_.eligibleForClick = false;
        data_.pointerPress.Reset();
        data_.rawPointerPress.Reset();
    }
    // Read again because the handlers above may have destroyed the target.
    if ((drag = data_.pointerDrag.Get()))
        ExecuteEvents::Execute<DragHandler>(drag, data_, &DragHandler::OnDrag);
}

void InputSimulator::Up(const Vec2& position) {
    if (!pressed_) return;
    // Going through Move lets a drag begin on release and brings pointerEnter up to date for the
    // click test.
    if (position != data_.position) Move(position);
    GameObject* over = data_.pointerEnter.Get();
    if (GameObject* press = data_.pointerPress.Get())
        ExecuteEvents::Execute<PointerUpHandler>(press, data_, &PointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    // Fetched again, as the pointer up handler may have destroyed it.
    GameObject* press = data_.pointerPress.Get();
    if (press && press == clickHandler && data_.eligibleForClick)
        ExecuteEvents::Execute<PointerClickHandler>(press, data_, &PointerClickHandler::OnPointerClick);
    if (GameObject* drag = data_.pointerDrag.Get(); drag && data_.dragging)
        ExecuteEvents::Execute<EndDragHandler>(drag, data_, &EndDragHandler::OnEndDrag);
    data_.eligibleForClick = false;
    data_.pointerPress.Reset();
    data_.rawPointerPress.Reset();
    data_.pointerDrag.Reset();
    data_.dragging = false;
    pressed_ = false;
}

void InputSimulator::Click(const Vec2& position) {
    Down(position);
    Up(position);
}

void InputSimulator::Drag(const Vec2& from, const Vec2& to, int steps) {
    Down(from);
    // Also keeps the division below from dividing by zero.
    if (steps < 1) steps = 1;
    // Two steps from x 0 to x 100 move to 50, then 100.
    for (int i = 1; i <= steps; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Up(to);
}

}  // namespace engine
