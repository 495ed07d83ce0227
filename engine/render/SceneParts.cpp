/*
 * Keeps the record of static-batching roots, collects the enabled terrains of the current world,
 * and registers the scene-part component types by name.
 */
#include "engine/render/SceneParts.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void StaticBatchingUtility::Combine(GameObject* root) {
    // A null root leaves no entry, so the record can hold fewer roots than there were calls.
    if (root != nullptr) roots_.emplace_back(root);
}

std::vector<Terrain*> Terrain::activeTerrains() {
    std::vector<Terrain*> out;
    World* world = World::Current();
    // Without a current world the result is an empty list, not an error.
    if (world == nullptr) return out;
    world->VisitObjects(
        [&](GameObject* go) {
            for (Terrain* t : go->GetComponents<Terrain>())
                if (t->enabled()) out.push_back(t);
            return true;
        },
        false);
    return out;
}

void RegisterScenePartTypes() {
    static std::once_flag once;
    // Later calls return without registering again.
    std::call_once(once, [] {
        ComponentTypes::Register<LODGroup>("LODGroup");
        ComponentTypes::Register<Skybox>("Skybox");
        ComponentTypes::Register<FlareLayer>("FlareLayer");
        ComponentTypes::Register<ReflectionProbe>("ReflectionProbe");
        ComponentTypes::Register<Terrain>("Terrain");
    });
}

}  // namespace engine
