#pragma once
// Components: the pieces of behaviour and state attached to a GameObject.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class GameBehaviour;
class GameObject;
class Transform;
class Component;

// The argument of a named message (SendMessage, Invoke): empty for none.
using MessageArg = std::any;

// Original-to-clone map of one Instantiate call, so a cloned component can
// point its references at the copies inside the new tree.
class CloneMap {
public:
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    // The clone of the referenced object when it was part of the copied tree,
    // otherwise the reference unchanged.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        if (Object* clone = Find(ref.Get())) return Ref<T>(dynamic_cast<T*>(clone));
        return ref;
    }
    void Add(const Object* original, Object* clone) { map_[original] = clone; }

private:
    std::unordered_map<const Object*, Object*> map_;  // Original -> its clone.
};

class Component : public Object {
public:
    using MessageHandler = std::function<void(Component&, const MessageArg&)>;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // A component's name is its object's name.
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The registered type name (ComponentTypes), e.g. "Transform".
    virtual std::string_view TypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Named messages. A handler receives the component it was registered on,
    // so copies made by Instantiate keep working handlers.
    void RegisterMessage(std::string name, MessageHandler handler);
    template <class T>
    void RegisterMessage(std::string name, void (T::*method)());
    template <class T>
    void RegisterMessage(std::string name, void (T::*method)(const MessageArg&));
    bool HasMessage(std::string_view name) const;
    // Calls the handler of that name; false when there is none.
    bool CallMessage(std::string_view name, const MessageArg& arg = {});
    // Every component on this object with a handler of that name.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

    // How this component is copied by Instantiate. The default uses the copy
    // constructor of the type it was added as (AddComponent<T>); null means
    // the type cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return cloner_ ? cloner_(*this) : nullptr; }
    // After the whole tree is copied: repoint references into the copy.
    virtual void RemapAfterClone(const CloneMap&) {}

    void SetCloner(Cloner cloner) { cloner_ = cloner; }

    // This component as a game behaviour, or null. The world asks on every
    // change of an object's active state, too often for a dynamic cast.
    GameBehaviour* asGameBehaviour() const { return gameBehaviour_; }

protected:
    Component() = default;
    Component(const Component& other);

    void DestroyNow() override;

private:
    friend class GameObject;
    friend class World;
    friend class GameBehaviour;
    GameObject* gameObject_ = nullptr;                              // Owner; set when attached.
    GameBehaviour* gameBehaviour_ = nullptr;                        // Set by GameBehaviour's constructors.
    std::vector<std::pair<std::string, MessageHandler>> messages_;  // Named handlers, registration order.
    Cloner cloner_ = nullptr;                                       // Copy hook recorded by AddComponent.
};

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
    // Runs after `enabled` changed (the lifecycle calls, for game code).
    virtual void EnabledChanged() {}

private:
    bool enabled_ = true;  // The enabled flag as set.
};

template <class T>
void Component::RegisterMessage(std::string name, void (T::*method)()) {
    RegisterMessage(std::move(name),
                    [method](Component& self, const MessageArg&) { (static_cast<T&>(self).*method)(); });
}

template <class T>
void Component::RegisterMessage(std::string name, void (T::*method)(const MessageArg&)) {
    RegisterMessage(std::move(name), [method](Component& self, const MessageArg& arg) {
        (static_cast<T&>(self).*method)(arg);
    });
}

template <class T>
std::unique_ptr<Component> CloneAs(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
}

}  // namespace engine
