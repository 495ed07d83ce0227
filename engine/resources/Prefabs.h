#pragma once
// Object templates by path, standing in for the resource loader's prefab
// assets: a test or a tool registers a scene-object tree under a path, and
// code that loads the path gets a copy (World::Instantiate copies the tree
// with its components).
//
// A registered template is parked under one inactive, hidden root that
// survives scene loads, so its components never run; copies are made
// active. One registry per world.

#include <map>
#include <string>
#include <string_view>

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

private:
    World& world_;                                              // Owner of the templates.
    Ref<GameObject> holder_;                                    // Inactive parent of every template.
    std::map<std::string, Ref<GameObject>, std::less<>> byPath_;  // Path -> template.
};

}  // namespace engine
