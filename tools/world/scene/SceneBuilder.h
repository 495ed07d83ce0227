#pragma once
// Builds a described scene in a world: registers it under its name and
// loads it (single mode, so it becomes the active scene), creating the
// objects in file order with their colliders and tool components.

#include <vector>

#include "tools/world/scene/SceneDescription.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace GridEditor {

class GridCreator;
class DynamicCreator;
class RandomMapCreator;

struct BuiltScene {
    std::vector<engine::GameObject*> objects;  // One per described object, in file order.
    std::vector<GridCreator*> gridCreators;    // The static bakers, in file order.
    std::vector<DynamicCreator*> dynamicCreators;  // The shape bakers, in file order.
    std::vector<RandomMapCreator*> randomMapCreators;  // The piece bakers, in file order.
};

// Not during a frame: the scene loads at once.
BuiltScene BuildScene(const SceneDescription& description, engine::World& world);

}  // namespace GridEditor
