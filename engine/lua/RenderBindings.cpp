/*
 * Registers cameras, textures, UI event records and raycast types as classes that scripts can use.
 * Each Class chain collects members and ends in finish(). The order of the chains matters, because
 * a base has to be registered before the types derived from it. Behaviour, Object and UIBehaviour
 * are named as bases but not registered here, so whatever registers them has to run before these
 * functions.
 */
#include "engine/lua/RenderBindings.h"

#include "engine/lua/Class.h"
#include "engine/lua/UIEventClass.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine::lua {

namespace {

// Plain functions that the Camera chain binds as members. Those that act on a camera take it as
// their first parameter, which is where a script call such as cam:WorldToScreenPoint(p) passes the
// object.
struct CameraOps {
    // Bound as a getter, so Camera.main is looked up when a script reads it and not fixed at
    // registration.
    static Camera* Main() { return Camera::main(); }
    static Vec3 WorldToScreenPoint(Camera* c, const Vec3& p) { return c->WorldToScreenPoint(p); }
    static Vec3 WorldToViewportPoint(Camera* c, const Vec3& p) { return c->WorldToViewportPoint(p); }
    static Vec3 ScreenToWorldPoint(Camera* c, const Vec3& p) { return c->ScreenToWorldPoint(p); }
    static Rect GetRect(Camera* c) { return c->rect(); }
    static void SetRect(Camera* c, const Rect& r) { c->SetRect(r); }
};

}  // namespace

// Properties given one accessor, such as a texture's width and height, can be read but not set by
// scripts. Those given two, such as fieldOfView, send a script's write through the C++ setter
// instead of changing a field directly.
void BindRenderTypes(lua_State* L) {
    Class<Camera, Behaviour>(L, "Camera")
        .staticProperty<&CameraOps::Main>("main")
        .property<&Camera::fieldOfView, &Camera::SetFieldOfView>("fieldOfView")
        .property<&Camera::aspect, &Camera::SetAspect>("aspect")
        .property<&Camera::nearClipPlane, &Camera::SetNearClipPlane>("nearClipPlane")
        .property<&Camera::farClipPlane, &Camera::SetFarClipPlane>("farClipPlane")
        .property<&Camera::orthographic, &Camera::SetOrthographic>("orthographic")
        .property<&Camera::orthographicSize, &Camera::SetOrthographicSize>("orthographicSize")
        .property<&Camera::depth, &Camera::SetDepth>("depth")
        .property<&Camera::cullingMask, &Camera::SetCullingMask>("cullingMask")
        .property<&CameraOps::GetRect, &CameraOps::SetRect>("rect")
        .method<&CameraOps::WorldToScreenPoint>("WorldToScreenPoint")
        .method<&CameraOps::WorldToViewportPoint>("WorldToViewportPoint")
        .method<&CameraOps::ScreenToWorldPoint>("ScreenToWorldPoint")
        .finish();
    // Textures as scripts hand them on to the host (the share writer).
    Class<Texture, Object>(L, "Texture")
        .property<&Texture::width>("width")
        .property<&Texture::height>("height")
        .finish();
    // Adds no members of its own: width and height are found through the link to Texture, which is
    // why Texture is registered just above. The separate entry gives the derived type its own
    // script name.
    Class<Texture2D, Texture>(L, "Texture2D").finish();
}

// Registers the event records before the callbacks and events that carry them. Both event records
// have a constructor without arguments, so scripts can create them as well as receive them.
void BindEventDataTypes(lua_State* L) {
    // Event records as UI handlers and the event forwarders pass them on.
    Class<BaseEventData>(L, "BaseEventData")
        .ctor<Args<>>()
        .field<&BaseEventData::used>("used")
        .finish();
    // Lists only what it adds; "used" comes from BaseEventData. The members are bound as fields,
    // so they go straight to the C++ data, with no accessor function named for them.
    Class<PointerEventData, BaseEventData>(L, "PointerEventData")
        .ctor<Args<>>()
        .field<&PointerEventData::position>("position")
        .field<&PointerEventData::pressPosition>("pressPosition")
        .field<&PointerEventData::delta>("delta")
        .field<&PointerEventData::pointerId>("pointerId")
        .field<&PointerEventData::clickCount>("clickCount")
        .field<&PointerEventData::dragging>("dragging")
        .finish();
    // What the UI raycast finds, and the raycaster itself, as the class
    // library's lists of them hand them to scripts.
    Class<RaycastResult>(L, "RaycastResult")
        .record()
        .ctor<Args<>>()
        .field<&RaycastResult::gameObject>("gameObject")
        .field<&RaycastResult::screenPosition>("screenPosition")
        .field<&RaycastResult::depth>("depth")
        .field<&RaycastResult::sortingOrder>("sortingOrder")
        .field<&RaycastResult::sortingLayer>("sortingLayer")
        .property<&RaycastResult::isValid>("isValid")
        .finish();
    // Has no constructor, so scripts can only work with raycasters the engine hands them, and
    // eventCamera is read-only.
    Class<GraphicRaycaster, UIBehaviour>(L, "GraphicRaycaster")
        .property<&GraphicRaycaster::eventCamera>("eventCamera")
        .finish();
    // The template arguments are pointer types, while the script names are spelled without the
    // "*". Naming a callback takes no lua_State, unlike registering the two events below, which
    // adds them to L.
    NameCallback<Action<PointerEventData*>>("Action<PointerEventData>");
    NameCallback<Action<BaseEventData*>>("Action<BaseEventData>");
    RegisterUIEvent<PointerEventData*>(L, "UIEvent<PointerEventData>");
    RegisterUIEvent<BaseEventData*>(L, "UIEvent<BaseEventData>");
}

}  // namespace engine::lua
