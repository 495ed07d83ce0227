#pragma once
// The emoticon and expression panels' input: pointer down, drag and up on
// the object go to script callbacks, and one more callback is called every
// frame while it is set (scripts set and clear it as they need). Unset
// callbacks make their events no-ops. UsualEmoticon and UsualExpression
// are the same component under two names.

#include "engine/lua/SharedCallbacks.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/events/PointerEvents.h"

class UsualPointerInput : public engine::GameBehaviour,
                          public engine::PointerDownHandler,
                          public engine::DragHandler,
                          public engine::PointerUpHandler {
public:
    using PointerHandler = engine::lua::Action<engine::PointerEventData*>;

    void OnPointerDown(engine::PointerEventData& event) override {
        if (pointerDownHandler) pointerDownHandler(&event);
    }
    void OnDrag(engine::PointerEventData& event) override {
        if (pointerDragHandler) pointerDragHandler(&event);
    }
    void OnPointerUp(engine::PointerEventData& event) override {
        if (pointerUpHandler) pointerUpHandler(&event);
    }
    void Update() override {
        if (pointerPressed) pointerPressed();
    }

    PointerHandler pointerDownHandler;    // A pointer went down on the object.
    PointerHandler pointerDragHandler;    // A drag that began on it moved.
    PointerHandler pointerUpHandler;      // That pointer was released.
    engine::lua::Action<> pointerPressed;  // Every frame while set.

protected:
    UsualPointerInput() = default;
    UsualPointerInput(const UsualPointerInput&) = default;
};

class UsualEmoticon : public UsualPointerInput {};
class UsualExpression : public UsualPointerInput {};
