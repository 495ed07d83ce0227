#pragma once
// Scene objects: a named node with a transform and an ordered list of
// components. Owned by their scene (World); hold them through Ref<GameObject>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameBehaviour.h"

namespace engine {

class RectTransform;
class Scene;
class World;

// Editor-facing flags; recorded only.
enum HideFlags : std::uint32_t {
    kHideNone = 0,
    kHideInHierarchy = 1,  // Not listed in the hierarchy.
    kDontSave = 2,         // Never saved with the scene.
};

class GameObject : public Object {
public:
    ~GameObject() override;

    // A new active root object in the current world's active scene.
    static GameObject* Create(std::string name = "GameObject");

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    World* world() const { return world_; }
    // True while its disable and destroy calls run.
    bool IsBeingDestroyed() const { return destroying_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0..31; other values are reported and ignored.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Only a root's flag counts: a root that survives scene loads carries its
    // whole tree along.
    bool survivesSceneLoad() const { return survivesSceneLoad_; }
    void SetSurvivesSceneLoad(bool survives) { survivesSceneLoad_ = survives; }
    std::uint32_t hideFlags() const { return hideFlags_; }
    void SetHideFlags(std::uint32_t flags) { hideFlags_ = flags; }
    // Set by Destroy until the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    template <class T>
    T* AddComponent();
    // By registered type name; null (and an error logged) for an unknown type.
    // "RectTransform" replaces a plain transform (AddRectTransform).
    Component* AddComponent(std::string_view typeName);
    // The same, except that a failing Awake is thrown to the caller (after
    // the component has been removed again) instead of only logged: what a
    // script's AddComponent does.
    Component* AddComponentChecked(std::string_view typeName);
    // Makes the object a UI object: a RectTransform takes the transform's
    // place, with its parent, children, local pose and the object's
    // components kept; the old transform is destroyed (handles to it read
    // missing). Null, with an error logged, when it already has one.
    RectTransform* AddRectTransform();
    // Removes now (the component's disable and destroy calls run).
    void RemoveComponent(Component* component);

    std::size_t ComponentCount() const { return components_.size(); }
    // Changes whenever a component is added or removed, so code that keeps
    // facts about the component list knows when to look again.
    std::uint32_t componentVersion() const { return componentVersion_; }
    Component* GetComponentAt(std::size_t index) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth-first pre-order, this object first. Without includeInactive,
    // inactive objects and everything below them are skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponent(std::string_view typeName) const;
    std::vector<Component*> GetComponents(std::string_view typeName) const;

    // Calls, at once, every component here that registered a handler of that
    // name, active and enabled or not; no receiver is no error.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

    // Active objects only. A name, a relative path "a/b" (the last segments of
    // an object's path) or an absolute path "/Root/a" (starting at a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

    // Visits this object and its descendants in pre-order; `f` returns false to stop.
    template <class F>
    bool VisitTree(F&& f, bool includeInactive) const;

    // For a mirror of the scene (the physics world): from now on every
    // change that can alter what the object's colliders are (its transform
    // or an ancestor's going stale, its active state in the hierarchy, its
    // layer, a behaviour of it switched, a collider's shape or settings)
    // lists the object once in World::TakeChangedMirrored.
    void SetMirrored() { mirrored_ = true; }
    void NoteChanged() {
        if (mirrored_ && !noted_) ListChanged();
    }

protected:
    void DestroyNow() override;

private:
    friend class World;
    friend class Transform;
    GameObject(World* world, std::string name, std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component);
    Component* AddByName(std::string_view typeName, bool throwAwake);
    void ListChanged();

    World* world_;                                        // Owning world.
    Scene* scene_ = nullptr;                              // Scene the object belongs to.
    Transform* transform_ = nullptr;                      // Always components_[0].
    std::vector<std::unique_ptr<Component>> components_;  // Ordered components.
    std::string tag_ = "Untagged";                        // Tag.
    int layer_ = 0;                                       // Layer 0..31.
    bool activeSelf_ = true;                              // Own active flag.
    bool activeInHierarchy_ = false;                      // Active with all ancestors.
    bool survivesSceneLoad_ = false;                      // Kept when another scene loads.
    bool pendingDestroy_ = false;                         // Destroy requested this frame.
    bool destroying_ = false;                             // Being torn down.
    bool mirrored_ = false;                               // Changes are listed for a mirror.
    bool noted_ = false;                                  // Listed since the mirror last took the list.
    std::uint32_t hideFlags_ = kHideNone;                 // Recorded hide flags.
    std::size_t worldIndex_ = 0;                          // Slot in the world's object list.
    std::uint32_t componentVersion_ = 0;                  // Bumped on each change of components_.
};

}  // namespace engine

#include "engine/scene/Transform.h"

namespace engine {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
    auto component = std::make_unique<T>();
    T* raw = component.get();
    if constexpr (std::is_copy_constructible_v<T>) raw->SetCloner(&CloneAs<T>);
    if constexpr (std::is_base_of_v<GameBehaviour, T>) raw->SetReceivers(ReceiversOf<T>());
    Attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F>
bool GameObject::VisitTree(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!f(const_cast<GameObject*>(this))) return false;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (!transform_->GetChild(i)->gameObject()->VisitTree(f, includeInactive)) return false;
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree(
        [&](GameObject* go) {
            found = go->GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitTree(
        [&](GameObject* go) {
            for (auto* c : go->GetComponents<T>())
                out.push_back(c);
            return true;
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/scene/World.h"

namespace engine {

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World* world = World::Current();
    if (!world) return nullptr;
    world->VisitObjects(
        [&](GameObject* go) {
            found = go->GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

}  // namespace engine
