#pragma once
// Components that hand the event system's pointer, drag and selection
// events of their object on to UI events the scripts listen to, and the
// application's focus and pause changes to script callbacks. They forward
// every event as it comes, whether anybody listens or not.

#include "engine/lua/SharedCallbacks.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/events/PointerEvents.h"

using PointerUIEvent = engine::UIEvent<engine::PointerEventData*>;
using SelectUIEvent = engine::UIEvent<engine::BaseEventData*>;

class DragTrigger : public engine::UIBehaviour,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
public:
    void OnDrag(engine::PointerEventData& eventData) override { onDrag.Invoke(&eventData); }
    void OnEndDrag(engine::PointerEventData& eventData) override { onEndDrag.Invoke(&eventData); }
    void OnBeginDrag(engine::PointerEventData& eventData) override { onBeginDrag.Invoke(&eventData); }

    PointerUIEvent onDrag;       // Each drag movement that started on the object.
    PointerUIEvent onEndDrag;    // That drag ended.
    PointerUIEvent onBeginDrag;  // A drag started on the object.
};

class PointerClickTrigger : public engine::GameBehaviour, public engine::PointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override { onPointerClickHandler.Invoke(&eventData); }

    PointerUIEvent onPointerClickHandler;  // The object was clicked.
};

class PointerUpDownTrigger : public engine::GameBehaviour,
                             public engine::PointerDownHandler,
                             public engine::PointerUpHandler {
public:
    void OnPointerDown(engine::PointerEventData& eventData) override { onPointerDownHandler.Invoke(&eventData); }
    void OnPointerUp(engine::PointerEventData& eventData) override { onPointerUpHandler.Invoke(&eventData); }
    void OnApplicationFocus(bool hasFocus) override {
        if (focusHandler) focusHandler(hasFocus);
    }
    void OnApplicationPause(bool pauseStatus) override {
        if (pauseHandler) pauseHandler(pauseStatus);
    }

    PointerUIEvent onPointerDownHandler;     // A pointer went down on the object.
    PointerUIEvent onPointerUpHandler;       // That pointer was released.
    engine::lua::Action<bool> focusHandler;  // Focus gained (true) or lost; unset by default.
    engine::lua::Action<bool> pauseHandler;  // Paused (true) or resumed; unset by default.
};

class SelectTrigger : public engine::GameBehaviour, public engine::SelectHandler, public engine::DeselectHandler {
public:
    void OnSelect(engine::BaseEventData& eventData) override { onSelectHandler.Invoke(&eventData); }
    void OnDeselect(engine::BaseEventData& eventData) override { onDeselectHandler.Invoke(&eventData); }

    SelectUIEvent onSelectHandler;    // The object became the selected object.
    SelectUIEvent onDeselectHandler;  // It stopped being it.
};

// Passes pointer and application events to script callbacks and keeps the
// settings of an on-screen stick for them; the stick's movement is the
// scripts' business.
class Joystick : public engine::GameBehaviour,
                 public engine::PointerDownHandler,
                 public engine::DragHandler,
                 public engine::PointerUpHandler {
public:
    using PointerHandler = engine::lua::Action<engine::PointerEventData*>;

    void OnPointerDown(engine::PointerEventData& eventData) override {
        if (pointerDownHandler) pointerDownHandler(&eventData);
    }
    void OnDrag(engine::PointerEventData& eventData) override {
        if (pointerDragHandler) pointerDragHandler(&eventData);
    }
    void OnPointerUp(engine::PointerEventData& eventData) override {
        if (pointerUpHandler) pointerUpHandler(&eventData);
    }
    void OnApplicationFocus(bool hasFocus) override {
        if (focusHandler) focusHandler(hasFocus);
    }
    void OnApplicationPause(bool pauseStatus) override {
        if (pauseHandler) pauseHandler(pauseStatus);
    }

    engine::Ref<engine::RectTransform> handle;  // The stick's handle (scene set-up).
    float springBackDuration = 0.3f;            // Seconds for the handle's return.
    float radius = 40.0f;                       // The handle's travel radius.
    PointerHandler pointerDownHandler;          // A pointer went down on the object.
    PointerHandler pointerDragHandler;          // A drag that started on it moved.
    PointerHandler pointerUpHandler;            // That pointer was released.
    engine::lua::Action<bool> focusHandler;     // Focus gained (true) or lost.
    engine::lua::Action<bool> pauseHandler;     // Paused (true) or resumed.
};
