#include "engine/resources/Prefabs.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Prefabs::Prefabs(World& world) : world_(world) {}

Prefabs& Prefabs::Of(World& world) {
    return world.Service<Prefabs>();
}

Prefabs* Prefabs::Current() {
    World* world = World::Current();
    return world ? &world->Service<Prefabs>() : nullptr;
}

void Prefabs::Register(std::string path, GameObject* root) {
    if (!root || root->IsDestroyed()) return;
    if (!holder_) {
        GameObject* holder = world_.CreateGameObject("PrefabTemplates");
        holder->SetActive(false);
        holder->SetSurvivesSceneLoad(true);
        holder->SetHideFlags(kHideInHierarchy | kDontSave);
        holder_ = holder;
    }
    auto it = byPath_.find(path);
    if (it != byPath_.end() && it->second && it->second.Get() != root) world_.DestroyImmediate(it->second.Get());
    root->transform()->SetParent(holder_->transform(), false);
    byPath_[std::move(path)] = root;
}

GameObject* Prefabs::Find(std::string_view path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second.Get();
}

GameObject* Prefabs::Instantiate(std::string_view path, Transform* parent) {
    GameObject* original = Find(path);
    return original ? world_.Instantiate(original, parent) : nullptr;
}

}  // namespace engine
