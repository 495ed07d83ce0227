#pragma once
// Pointer events and the handler interfaces UI components implement. The
// event system that finds targets and dispatches comes with the UI work;
// tests and scripts call these handlers directly with a built event.

#include "engine/math/Math.h"

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    Vec2 position{0.0f};                         // Current screen position, pixels from the bottom-left.
    Vec2 pressPosition{0.0f};                    // Screen position where the press began.
    Vec2 delta{0.0f};                            // Movement since the previous event.
    PointerButton button = PointerButton::Left;  // Button of a mouse pointer.
    int pointerId = -1;                          // Finger id, or -1 for the left mouse button.
    int clickCount = 0;                          // Clicks in a row.
    bool dragging = false;                       // A drag is in progress.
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

}  // namespace engine
