#pragma once
// Object templates by path, standing in for the resource loader's prefab
// assets: a test or a tool registers a scene-object tree under a path, and
// code that loads the path gets a copy (World::Instantiate copies the tree
// with its components).
//
// A registered template is parked under one inactive, hidden root that
// survives scene loads, so its components never run; copies are made
// active. One registry per world.
//
// It is also the project's asset store for the tools: data assets (clips,
// materials, settings) register under a project path too. Lookups try the
// exact path first and then the path ignoring ASCII letter case; templates,
// their copies and assets keep the path they came from, so a tool can write
// it back.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Asset.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Prefabs {
public:
    explicit Prefabs(World& world);

    static Prefabs& Of(World& world);
    // The registry of the current world; null without one.
    static Prefabs* Current();

    // Takes `root` as the template of `path` (a later one replaces it; the
    // replaced template is destroyed). Its local pose is kept.
    void Register(std::string path, GameObject* root);
    // The template, or null when none is registered (or it was destroyed).
    GameObject* Find(std::string_view path) const;
    // A copy of the template under `parent` (a root without one); null when
    // there is no template.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    // The path of a registered template or of a copy made by Instantiate;
    // empty for anything else.
    std::string PathOf(const GameObject* object) const;

    // A data asset under `path` (a later one replaces it).
    void RegisterAsset(std::string path, std::shared_ptr<Asset> asset);
    // The asset at the path when it is a T; null otherwise.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view path) const {
        return std::dynamic_pointer_cast<T>(FindAsset(path));
    }
    std::shared_ptr<Asset> FindAsset(std::string_view path) const;
    // The path a data asset was registered under; empty when it was not.
    std::string AssetPath(const Asset* asset) const;

private:
    // The key of `path` in a map: itself, else one equal ignoring case.
    template <class Map>
    static typename Map::const_iterator Lookup(const Map& map, std::string_view path);

    World& world_;                                              // Owner of the templates.
    Ref<GameObject> holder_;                                    // Inactive parent of every template.
    std::map<std::string, Ref<GameObject>, std::less<>> byPath_;  // Path -> template.
    std::map<int, std::string> copies_;                           // Instance id of a copy -> its path.
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;  // Path -> data asset.
};

}  // namespace engine
