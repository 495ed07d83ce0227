/*
 * Implements the scene object's own state, its component list and the static searches. Adding,
 * removing and destroying go through the owning world, while reads walk components_ directly in
 * list order. Components added by name are built from a ComponentTypes entry and then attached by
 * the world. The static searches start from the current world, visit active objects only and find
 * nothing when there is no current world.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The transform is linked by hand instead of through the world's attach, so it sits at
// components_[0] and transform() works before any other component is added.
GameObject::GameObject(World* world, std::string name, std::unique_ptr<Transform> transform)
    : Object(std::move(name)), world_(world) {
    transform_ = transform.get();
    transform_->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Last added first, the transform last: a component may still reach the
    // transform while it goes.
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    World* world = World::Current();
    if (!world) throw std::logic_error("GameObject::Create needs a current World");
    return world->CreateGameObject(std::move(name));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(
            "A game object can only be in one layer. The layer needs to be in the range [0...31], got " +
            std::to_string(layer));
        return;
    }
    // Setting the layer it already has does not list the object for the mirror.
    if (layer_ != layer) NoteChanged();
    layer_ = layer;
}

// Setting noted_ makes NoteChanged skip this object until the flag is cleared, so a burst of
// changes lists it once.
void GameObject::ListChanged() {
    noted_ = true;
    world_->ListChangedMirrored(this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The flag is stored before the world is told, so code run by that call already reads the new
    // activeSelf.
    activeSelf_ = active;
    world_->SetObjectActive(this, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    world_->AttachComponent(this, std::move(component));
}

Component* GameObject::AddComponent(std::string_view typeName) {
    return AddByName(typeName, false);
}

Component* GameObject::AddComponentChecked(std::string_view typeName) {
    return AddByName(typeName, true);
}

Component* GameObject::AddByName(std::string_view typeName, bool throwAwake) {
    const ComponentTypes::Entry* entry = ComponentTypes::Find(typeName);
    if (!entry || !entry->create) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    // Transform types leave before entry->create, because a second transform must not be appended:
    // a RectTransform takes the old one's place, and a plain one is refused.
    if (entry->name == "RectTransform") return AddRectTransform();
    if (entry->name == "Transform") {
        Log::Error("AddComponent: an object has exactly one transform");
        return nullptr;
    }
    auto component = entry->create();
    Component* raw = component.get();
    // The mask has to be set before the attach hands the component to the world; until then it
    // holds the default kReceivesAll.
    if (auto* gb = raw->asGameBehaviour()) gb->SetReceivers(entry->receivers);
    world_->AttachComponent(this, std::move(component), throwAwake);
    return raw;
}

RectTransform* GameObject::AddRectTransform() {
    if (transform_->isRectTransform()) {
        Log::Error("AddComponent: '" + name() + "' already has a RectTransform");
        return nullptr;
    }
    if (destroying_) return nullptr;
    return static_cast<RectTransform*>(world_->ReplaceTransform(this, std::make_unique<RectTransform>()));
}

void GameObject::RemoveComponent(Component* component) {
    // A component of another object is ignored without a log entry; only an attempt to remove the
    // transform is reported.
    if (!component || component->gameObject() != this) return;
    if (component == transform_) {
        Log::Error("Can't remove the transform of '" + name() + "'");
        return;
    }
    world_->RemoveComponentNow(component);
}

Component* GameObject::GetComponentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentTypes::Entry* entry = ComponentTypes::Find(typeName);
    if (!entry) return nullptr;
    for (auto& c : components_)
        if (entry->isA(*c)) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(std::string_view typeName) const {
    std::vector<Component*> out;
    const ComponentTypes::Entry* entry = ComponentTypes::Find(typeName);
    if (!entry) return out;
    for (auto& c : components_)
        if (entry->isA(*c)) out.push_back(c.get());
    return out;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) const {
    // Snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : components_)
        if (c->HasMessage(name)) receivers.emplace_back(c.get());
    // A component destroyed by an earlier handler reads null here and is skipped, and one added
    // meanwhile does not get this message.
    for (auto& r : receivers)
        if (Component* c = r.Get()) c->CallMessage(name, arg);
}

namespace {

// Compares from the last segment upwards, the object first and then its parents. For "a/b" the
// object must be named b and its parent a, whatever lies above. For "/a/b" the walk must also have
// run past the root, so a has no parent.
bool PathMatches(GameObject* go, const std::vector<std::string_view>& segments, bool absolute) {
    Transform* t = go->transform();
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (!t || t->gameObject()->name() != segments[i]) return false;
        t = t->parent();
    }
    return !absolute || t == nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    World* world = World::Current();
    if (!world || path.empty()) return nullptr;
    bool absolute = path.front() == '/';
    if (absolute) path.remove_prefix(1);
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        // Without a further slash the count is npos, which takes the rest of the path. "a/b" gives
        // a and b; "a/" gives a and an empty segment.
        segments.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // An empty segment, as in "/", "a/" or "a//b", makes the whole search fail instead of being
    // skipped.
    for (auto s : segments)
        if (s.empty()) return nullptr;
    GameObject* found = nullptr;
    world->VisitObjects(
        [&](GameObject* go) {
            // Returning false ends the visit, so the first match in visiting order wins.
            if (PathMatches(go, segments, absolute)) found = go;
            return found == nullptr;
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* world = World::Current();
    GameObject* found = nullptr;
    if (world)
        world->VisitObjects(
            [&](GameObject* go) {
                if (go->CompareTag(tag)) found = go;
                return found == nullptr;
            },
            false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (World* world = World::Current())
        world->VisitObjects(
            [&](GameObject* go) {
                if (go->CompareTag(tag)) out.push_back(go);
                return true;
            },
            false);
    return out;
}

// Replaces the base version, which only marks the handles missing, with the world's teardown of
// the object.
void GameObject::DestroyNow() {
    world_->DestroyObjectNow(this);
}

}  // namespace engine
