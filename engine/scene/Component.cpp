/*
 * Passes a component's name, tag, transform and outgoing messages on to its game object, with a
 * fallback for a component that is not attached. It also keeps the table of named handlers that
 * CallMessage searches. Behaviour adds the enabled flag, which counts as active only together with
 * the object's state in the hierarchy.
 */
#include "engine/scene/Component.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// tag() returns a reference, so the empty result needs a string that outlives the call.
const std::string kEmpty;
}

// The owner is not copied: the clone stays unattached until it is given an object. Taking the
// cloner along lets a clone be cloned in turn.
Component::Component(const Component& other)
    : Object(other), messages_(other.messages_), cloner_(other.cloner_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}

void Component::SetName(std::string name) {
    if (gameObject_)
        gameObject_->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

const std::string& Component::tag() const {
    return gameObject_ ? gameObject_->tag() : kEmpty;
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_ && gameObject_->CompareTag(tag);
}

std::string_view Component::TypeName() const {
    return ComponentTypes::NameOf(*this);
}

void Component::RegisterMessage(std::string name, MessageHandler handler) {
    // Replacing in place keeps one handler per name and its position in the order.
    for (auto& [n, h] : messages_) {
        if (n == name) {
            h = std::move(handler);
            return;
        }
    }
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Component::HasMessage(std::string_view name) const {
    for (auto& entry : messages_)
        if (entry.first == name) return true;
    return false;
}

bool Component::CallMessage(std::string_view name, const MessageArg& arg) {
    for (auto& [n, h] : messages_) {
        if (n == name) {
            // Copy: the handler may register or replace handlers.
            MessageHandler handler = h;
            handler(*this, arg);
            return true;
        }
    }
    return false;
}

void Component::SendMessage(std::string_view name, const MessageArg& arg) const {
    if (gameObject_) gameObject_->SendMessage(name, arg);
}

void Component::DestroyNow() {
    // An attached component is removed through its world; otherwise there is nothing to detach
    // from and it is only marked destroyed.
    if (gameObject_ && gameObject_->world())
        gameObject_->world()->RemoveComponentNow(this);
    else
        MarkDestroyed();
}

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again does nothing, so EnabledChanged runs only on a real change, and
    // by then enabled() gives the new value.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (GameObject* go = gameObject()) go->NoteChanged();
    EnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
