#pragma once
// Event data and the handler interfaces UI components implement. The event
// system (ExecuteEvents, EventSystem, InputSimulator) finds the targets and
// calls the handlers; tests and scripts may also call a handler directly
// with a built event.

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Camera;
class GameObject;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What every event carries.
struct BaseEventData {
    bool used = false;  // A handler consumed the event.
    void Use() { used = true; }
};

// One graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;  // The object of the hit graphic.
    Vec2 screenPosition{0.0f};   // The point tested.
    int depth = 0;               // Draw position (higher is drawn later, on top).
    int sortingOrder = 0;        // Sorting order of the hit graphic's canvas.
    int sortingLayer = 0;        // Drawing position of that canvas's sorting layer.
    Ref<Camera> eventCamera;     // Camera of that canvas's events; null for an overlay.
    bool isValid() const { return static_cast<bool>(gameObject); }
    friend bool operator==(const RaycastResult&, const RaycastResult&) = default;
};

struct PointerEventData : BaseEventData {
    Vec2 position{0.0f};                         // Current screen position, pixels from the bottom-left.
    Vec2 pressPosition{0.0f};                    // Screen position where the press began.
    Vec2 delta{0.0f};                            // Movement since the previous event.
    PointerButton button = PointerButton::Left;  // Button of a mouse pointer.
    int pointerId = -1;                          // Finger id, or -1 for the left mouse button.
    int clickCount = 0;                          // Clicks in a row.
    bool dragging = false;                       // A drag is in progress.
    bool eligibleForClick = false;               // Still a click if released now.
    bool useDragThreshold = true;                // A drag begins only past the threshold.
    Ref<GameObject> pointerEnter;                // Object under the pointer.
    Ref<GameObject> pointerPress;                // Object that received the press.
    Ref<GameObject> rawPointerPress;             // Object under the pointer at the press, handler or not.
    Ref<GameObject> pointerDrag;                 // Object that receives the drag.
    Ref<Camera> pressEventCamera;                // Camera of the pressed canvas; null for an overlay.
    RaycastResult pointerCurrentRaycast;         // Topmost hit under the pointer.
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

// Told when a press may turn into a drag (a scroll view stops its inertia).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(BaseEventData& event) = 0;
};

class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& event) = 0;
};

}  // namespace engine
