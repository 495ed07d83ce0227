/*
 * Keeps, for one world, a table of template trees and a table of data assets, both keyed by path.
 * Register parks a tree under an inactive holder, and Instantiate clones it and records the
 * clone's instance id, which lets PathOf answer for copies too. Reads go through Lookup and may
 * ignore case, while registration uses the exact key, so paths that differ only in case are
 * separate entries.
 */
#include "engine/resources/Prefabs.h"

#include "engine/text/Ascii.h"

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
    // Registering the same root again under its path must not destroy it, hence the comparison
    // with `root`.
    if (it != byPath_.end() && it->second && it->second.Get() != root) world_.DestroyImmediate(it->second.Get());
    root->transform()->SetParent(holder_->transform(), false);
    byPath_[std::move(path)] = root;
}

template <class Map>
typename Map::const_iterator Prefabs::Lookup(const Map& map, std::string_view path) {
    auto it = map.find(path);
    if (it != map.end()) return it;
    // The scan follows key order, where capitals sort first: with "UI/a" and "ui/a" registered,
    // "Ui/A" finds "UI/a".
    for (it = map.begin(); it != map.end(); ++it)
        if (EqualNoCase(it->first, path)) return it;
    return map.end();
}

GameObject* Prefabs::Find(std::string_view path) const {
    auto it = Lookup(byPath_, path);
    return it == byPath_.end() ? nullptr : it->second.Get();
}

GameObject* Prefabs::Instantiate(std::string_view path, Transform* parent) {
    auto it = Lookup(byPath_, path);
    GameObject* original = it == byPath_.end() ? nullptr : it->second.Get();
    if (!original) return nullptr;
    GameObject* copy = world_.Instantiate(original, parent);
    // Stores the registered key, not the caller's spelling. Only the root of the copy is recorded,
    // so PathOf gives an empty path for its children.
    if (copy) copies_[copy->GetInstanceID()] = it->first;
    return copy;
}

std::string Prefabs::PathOf(const GameObject* object) const {
    if (!object) return {};
    for (const auto& [path, ref] : byPath_)
        if (ref.Get() == object) return path;
    auto it = copies_.find(object->GetInstanceID());
    return it == copies_.end() ? std::string() : it->second;
}

void Prefabs::RegisterAsset(std::string path, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    assets_[std::move(path)] = std::move(asset);
}

std::shared_ptr<Asset> Prefabs::FindAsset(std::string_view path) const {
    auto it = Lookup(assets_, path);
    return it == assets_.end() ? nullptr : it->second;
}

std::string Prefabs::AssetPath(const Asset* asset) const {
    // RegisterAsset refuses null, so a null `asset` matches nothing here. An asset held under
    // several paths reports the first in key order.
    for (const auto& [path, held] : assets_)
        if (held.get() == asset) return path;
    return {};
}

}  // namespace engine
