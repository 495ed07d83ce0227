// The preview's dummy targets: instances of character templates standing in
// front of the attacker, held by the scene object "defencersContainer". The
// target nodes test their zones against every child of that object.

#include <string>

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tools/effects/catalogue/CharInfo.h"
#include "tools/effects/settings/Helper.h"

namespace Effector {

namespace {

engine::GameObject* FindContainer() {
    return engine::GameObject::Find(Helper::DEFENCER_CONTAINER_NAME);
}

}  // namespace

engine::GameObject* Helper::CreateDefencer(const CharInfo& character) {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::GameObject* container = FindContainer();
    if (!container) container = world->CreateGameObject(DEFENCER_CONTAINER_NAME);

    const std::string path = "assets/" + character.modelTemplate + ".prefab";
    const engine::GameObject* objectTemplate = LoadAssetAtPath<engine::GameObject>(path);
    engine::Log::Info(character.modelTemplate);
    if (!objectTemplate) {
        engine::Log::Error("dummy target: no model template at " + path);
        return nullptr;
    }
    engine::GameObject* dummy = world->Instantiate(objectTemplate);
    dummy->SetActive(true);
    engine::Transform* t = dummy->transform();
    t->SetPosition(engine::Vec3(0.0f, 0.0f, engine::Random::Range(2.5f, 5.0f)));
    t->LookAt(engine::Vec3(0.0f));
    t->SetParent(container->transform(), true);
    return dummy;
}

engine::GameObject* Helper::FindOneDefencer() {
    engine::GameObject* container = FindContainer();
    if (!container) return nullptr;
    engine::Transform* t = container->transform();
    if (t->childCount() == 0) return nullptr;
    return t->GetChild(engine::Random::Range(0, t->childCount()))->gameObject();
}

}  // namespace Effector
