/*
 * Registers the scene types, the clocks and the UI component base with a Lua state, so that
 * scripts can reach them by name. Most members are bound straight to the engine's own methods. The
 * static adapters stand in where a call has several argument counts, fixes a flag, needs a check
 * first or goes through another object. BindSceneTypes works down from Object, so that each base
 * is registered before the types that name it; UIBehaviour in turn names GameBehaviour, which is
 * registered there.
 */
#include "engine/lua/SceneBindings.h"

#include "engine/lua/Class.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::lua {

namespace {

// Forms with defaults and by-name lookups, as scripts call them.
struct ObjectOps {
    // A pointer to a C++ function carries no default arguments, so each argument count open to
    // scripts needs its own function: this one serves Destroy(o), the next serves Destroy(o, 2.5).
    static void Destroy(Object* o) { Object::Destroy(o); }
    static void DestroyAfter(Object* o, float delay) { Object::Destroy(o, delay); }
    static void DestroyImmediate(Object* o) { Object::DestroyImmediate(o); }
    static const std::string& GetName(Object* o) { return o->name(); }
    // The string is taken by value so that it can be moved on into the engine call instead of
    // being copied again.
    static void SetName(Object* o, std::string name) { o->SetName(std::move(name)); }
    static int InstanceId(Object* o) { return o->GetInstanceID(); }
    // The engine's deep copy: under `parent` with the original's local pose,
    // else a root at its world pose.
    static GameObject* Instantiate(GameObject* original) { return InstantiateUnder(original, nullptr); }
    // Both script forms of Instantiate end here. A null parent is valid and means that the copy
    // becomes a root; the one-argument form passes exactly that.
    static GameObject* InstantiateUnder(GameObject* original, Transform* parent) {
        // Must come before the next line, which reads the original's world through the pointer.
        if (original == nullptr) throw ScriptError("Instantiate: the object to copy is nil");
        return original->world()->Instantiate(original, parent);
    }
};

// Component types are given as text, such as "RectTransform", because a script has no C++ type to
// pass as a template argument.
struct GameObjectOps {
    // Create and CreateNamed are bound together as the type's factory, so a script may construct
    // an object with or without a name.
    static GameObject* Create() { return GameObject::Create(); }
    static GameObject* CreateNamed(const std::string& name) { return GameObject::Create(name); }
    static Component* GetComponent(GameObject* go, std::string_view type) { return go->GetComponent(type); }
    // A failing Awake raises its message into the script; the component is
    // gone again. "RectTransform" makes the object a UI object and gives
    // the new transform.
    static Component* AddComponent(GameObject* go, std::string_view type) { return go->AddComponentChecked(type); }
    static GameObject* Find(std::string_view name) { return GameObject::Find(name); }
    static const std::string& Tag(GameObject* go) { return go->tag(); }
    static void SetTag(GameObject* go, std::string tag) { go->SetTag(std::move(tag)); }
};

struct ComponentOps {
    // The lookup goes through the owning game object, so asking one component gives the same
    // result as asking its object or a sibling component.
    static Component* GetComponent(Component* c, std::string_view type) {
        return c->gameObject()->GetComponent(type);
    }
};

struct TransformOps {
    // Serves both as the setter of the parent property and as the one-argument SetParent, so
    // t.parent = p and t:SetParent(p) behave alike: the world pose is kept. Only SetParent(p,
    // false) gives that up.
    static void SetParentKeepWorld(Transform* t, Transform* parent) { t->SetParent(parent, true); }
    static void SetParent(Transform* t, Transform* parent, bool keepWorld) {
        t->SetParent(parent, keepWorld);
    }
    // Translate, Rotate and LookAt are each pinned to the form that takes a single vector, so
    // scripts have no further argument to choose a space or an up direction.
    static void Translate(Transform* t, const Vec3& v) { t->Translate(v); }
    static void Rotate(Transform* t, const Vec3& euler) { t->Rotate(euler); }
    static void LookAt(Transform* t, const Vec3& target) { t->LookAt(target); }
};

// Plain static functions for the clock bindings. Only fixedDeltaTime and timeScale have a setter
// here; the other clocks can just be read.
struct Clocks {
    static float time() { return Time::time(); }
    static float deltaTime() { return Time::deltaTime(); }
    static float unscaledTime() { return Time::unscaledTime(); }
    static float unscaledDeltaTime() { return Time::unscaledDeltaTime(); }
    static float fixedDeltaTime() { return Time::fixedDeltaTime(); }
    static void SetFixedDeltaTime(float v) { Time::SetFixedDeltaTime(v); }
    static float timeScale() { return Time::timeScale(); }
    static void SetTimeScale(float v) { Time::SetTimeScale(v); }
    static int frameCount() { return Time::frameCount(); }
    static float realtimeSinceStartup() { return Time::realtimeSinceStartup(); }
    static float timeSinceLevelLoad() { return Time::timeSinceLevelLoad(); }
};

}  // namespace

// Kept apart from BindSceneTypes because it belongs to the UI list. GameBehaviour, its base, is
// registered by BindSceneTypes.
void BindUIBehaviour(lua_State* L) {
    Class<UIBehaviour, GameBehaviour>(L, "UIBehaviour").method<&UIBehaviour::IsActive>("IsActive").finish();
}

void BindSceneTypes(lua_State* L) {
    // Object is bound without a base, and the types below inherit from it, so name and
    // GetInstanceID need no second binding on GameObject or Component. Destroy and Instantiate are
    // static: scripts call them on the type and pass the object as an argument.
    Class<Object>(L, "Object")
        .property<&ObjectOps::GetName, &ObjectOps::SetName>("name")
        .method<&ObjectOps::InstanceId>("GetInstanceID")
        .staticOverloads<&ObjectOps::Destroy, &ObjectOps::DestroyAfter>("Destroy")
        .staticMethod<&ObjectOps::DestroyImmediate>("DestroyImmediate")
        .staticOverloads<&ObjectOps::Instantiate, &ObjectOps::InstantiateUnder>("Instantiate")
        .finish();
    // The two active properties have a getter only; a script changes the state through SetActive.
    // A property given a second function, such as layer or tag, can also be assigned.
    Class<GameObject, Object>(L, "GameObject")
        .factory<&GameObjectOps::Create, &GameObjectOps::CreateNamed>()
        .property<&GameObject::transform>("transform")
        .property<&GameObject::activeSelf>("activeSelf")
        .property<&GameObject::activeInHierarchy>("activeInHierarchy")
        .property<&GameObject::layer, &GameObject::SetLayer>("layer")
        .property<&GameObjectOps::Tag, &GameObjectOps::SetTag>("tag")
        .method<&GameObject::SetActive>("SetActive")
        .method<&GameObjectOps::GetComponent>("GetComponent")
        .method<&GameObjectOps::AddComponent>("AddComponent")
        .staticMethod<&GameObjectOps::Find>("Find")
        .finish();
    Class<Component, Object>(L, "Component")
        .property<&Component::gameObject>("gameObject")
        .property<&Component::transform>("transform")
        .method<&ComponentOps::GetComponent>("GetComponent")
        .finish();
    // Poses can be read and assigned in world and local form. The root, the children and the three
    // direction vectors are derived from the hierarchy or the rotation, so they have no setter.
    Class<Transform, Component>(L, "Transform")
        .property<&Transform::position, &Transform::SetPosition>("position")
        .property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition")
        .property<&Transform::rotation, &Transform::SetRotation>("rotation")
        .property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation")
        .property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles")
        .property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles")
        .property<&Transform::localScale, &Transform::SetLocalScale>("localScale")
        .property<&Transform::parent, &TransformOps::SetParentKeepWorld>("parent")
        .property<&Transform::root>("root")
        .property<&Transform::childCount>("childCount")
        .property<&Transform::children>("children")
        .property<&Transform::forward>("forward")
        .property<&Transform::right>("right")
        .property<&Transform::up>("up")
        .overloads<&TransformOps::SetParentKeepWorld, &TransformOps::SetParent>("SetParent")
        .method<&Transform::GetChild>("GetChild")
        .method<&Transform::Find>("Find")
        .method<&Transform::FindDeepChild>("FindDeepChild")
        .method<&Transform::FindChildrens>("FindChildrens")
        .method<&Transform::GetSiblingIndex>("GetSiblingIndex")
        .method<&Transform::SetSiblingIndex>("SetSiblingIndex")
        .method<&TransformOps::Translate>("Translate")
        .method<&TransformOps::Rotate>("Rotate")
        .method<&TransformOps::LookAt>("LookAt")
        .finish();
    Class<Behaviour, Component>(L, "Behaviour")
        .property<&Behaviour::enabled, &Behaviour::SetEnabled>("enabled")
        .property<&Behaviour::isActiveAndEnabled>("isActiveAndEnabled")
        .finish();
    // Adds no members of its own, but must be registered because UIBehaviour names it as its base.
    Class<GameBehaviour, Behaviour>(L, "GameBehaviour").finish();
    // No object is involved: the clocks are static properties read on the type itself, as in
    // Time.deltaTime, and each read calls the engine again.
    Class<Time>(L, "Time")
        .staticProperty<&Clocks::time>("time")
        .staticProperty<&Clocks::deltaTime>("deltaTime")
        .staticProperty<&Clocks::unscaledTime>("unscaledTime")
        .staticProperty<&Clocks::unscaledDeltaTime>("unscaledDeltaTime")
        .staticProperty<&Clocks::fixedDeltaTime, &Clocks::SetFixedDeltaTime>("fixedDeltaTime")
        .staticProperty<&Clocks::timeScale, &Clocks::SetTimeScale>("timeScale")
        .staticProperty<&Clocks::frameCount>("frameCount")
        .staticProperty<&Clocks::realtimeSinceStartup>("realtimeSinceStartup")
        .staticProperty<&Clocks::timeSinceLevelLoad>("timeSinceLevelLoad")
        .finish();
}

}  // namespace engine::lua
