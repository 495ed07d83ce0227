/*
 * Makes the drag, click, press and select triggers and the joystick usable from Lua, and registers
 * them as components together with three scene-only types. Each Bind function first runs one
 * shared registration step, which takes effect once per process however many binders call it, and
 * then describes its own class to the Lua state it was given. The strings are the names that
 * scripts and scenes use, so a C++ member can be renamed freely as long as its string stays the
 * same.
 */
#include "ui/events/wrap_Events.h"

#include <mutex>

#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/events/EventForwarders.h"
#include "ui/events/SoundForwarder.h"
#include "ui/events/ToggleVisuals.h"

namespace {

// Whichever binder runs first registers all eight types, so the order in which the binders are
// called does not matter. If a registration throws, call_once leaves the flag unset and the next
// binder goes through the whole list again.
void RegisterEventWidgetTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::ComponentTypes;
        ComponentTypes::Register<DragTrigger>("DragTrigger");
        ComponentTypes::Register<PointerClickTrigger>("PointerClickTrigger");
        ComponentTypes::Register<PointerUpDownTrigger>("PointerUpDownTrigger");
        ComponentTypes::Register<SelectTrigger>("SelectTrigger");
        ComponentTypes::Register<Joystick>("Joystick");
        // Scene-only components: placed by name, never seen by scripts.
        ComponentTypes::Register<SoundForwarder>("SoundForwarder");
        ComponentTypes::Register<ToggleHelper>("ToggleHelper");
        ComponentTypes::Register<ToggleState>("ToggleState");
    });
}

}  // namespace

void BindDragTrigger(lua_State* L) {
    using namespace engine::lua;
    RegisterEventWidgetTypes();
    // This is the one class here bound over UIBehaviour; the other four name GameBehaviour.
    // Methods and callbacks differ only in the case of their first letter, as in OnDrag and
    // onDrag, which Lua keeps apart as two names.
    Class<DragTrigger, engine::UIBehaviour>(L, "DragTrigger")
        .method<&DragTrigger::OnDrag>("OnDrag")
        .method<&DragTrigger::OnEndDrag>("OnEndDrag")
        .method<&DragTrigger::OnBeginDrag>("OnBeginDrag")
        .field<&DragTrigger::onDrag>("onDrag")
        .field<&DragTrigger::onEndDrag>("onEndDrag")
        .field<&DragTrigger::onBeginDrag>("onBeginDrag")
        .finish();
}

void BindPointerClickTrigger(lua_State* L) {
    using namespace engine::lua;
    RegisterEventWidgetTypes();
    Class<PointerClickTrigger, engine::GameBehaviour>(L, "PointerClickTrigger")
        .method<&PointerClickTrigger::OnPointerClick>("OnPointerClick")
        .field<&PointerClickTrigger::onPointerClickHandler>("onPointerClickHandler")
        .finish();
}

void BindPointerUpDownTrigger(lua_State* L) {
    using namespace engine::lua;
    RegisterEventWidgetTypes();
    // The press and release callbacks are bound as fields, the focus and pause callbacks as slots.
    Class<PointerUpDownTrigger, engine::GameBehaviour>(L, "PointerUpDownTrigger")
        .method<&PointerUpDownTrigger::OnPointerDown>("OnPointerDown")
        .method<&PointerUpDownTrigger::OnPointerUp>("OnPointerUp")
        .field<&PointerUpDownTrigger::onPointerDownHandler>("onPointerDownHandler")
        .field<&PointerUpDownTrigger::onPointerUpHandler>("onPointerUpHandler")
        .slot<&PointerUpDownTrigger::focusHandler>("focusHandler")
        .slot<&PointerUpDownTrigger::pauseHandler>("pauseHandler")
        .finish();
}

void BindSelectTrigger(lua_State* L) {
    using namespace engine::lua;
    RegisterEventWidgetTypes();
    Class<SelectTrigger, engine::GameBehaviour>(L, "SelectTrigger")
        .method<&SelectTrigger::OnSelect>("OnSelect")
        .method<&SelectTrigger::OnDeselect>("OnDeselect")
        .field<&SelectTrigger::onSelectHandler>("onSelectHandler")
        .field<&SelectTrigger::onDeselectHandler>("onDeselectHandler")
        .finish();
}

void BindJoystick(lua_State* L) {
    using namespace engine::lua;
    RegisterEventWidgetTypes();
    // All five handlers are slots here, while the three other members are fields. A new member has
    // to be added above finish(), which ends the chain.
    Class<Joystick, engine::GameBehaviour>(L, "Joystick")
        .method<&Joystick::OnPointerDown>("OnPointerDown")
        .method<&Joystick::OnDrag>("OnDrag")
        .method<&Joystick::OnPointerUp>("OnPointerUp")
        .field<&Joystick::handle>("handle")
        .field<&Joystick::springBackDuration>("springBackDuration")
        .field<&Joystick::radius>("radius")
        .slot<&Joystick::pointerDownHandler>("pointerDownHandler")
        .slot<&Joystick::pointerDragHandler>("pointerDragHandler")
        .slot<&Joystick::pointerUpHandler>("pointerUpHandler")
        .slot<&Joystick::focusHandler>("focusHandler")
        .slot<&Joystick::pauseHandler>("pauseHandler")
        .finish();
}
