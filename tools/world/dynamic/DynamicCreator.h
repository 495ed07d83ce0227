#pragma once
// The dynamic-shape baker: a component on the root object of an authoring
// scene whose every child is one dynamic shape (or a step group, whose
// children are shapes baked with the group's step). It samples each shape's
// colliders into a small grid of cube columns anchored at the object,
// removes the shape's enclosed spaces and writes all shapes into one
// collider archive, logging the shapes added, changed or removed.
//
// Main thread only: the tool panel, the gizmos and the bake run inside the
// engine's GUI and gizmo passes.

#include <optional>
#include <string>
#include <string_view>

#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GuiPass.h"
#include "engine/scene/GameBehaviour.h"
#include "tools/world/common/ShapeConfig.h"
#include "tools/world/dynamic/DynamicCollider.h"

namespace engine {
class GameObject;
}

namespace GridEditor {

class DebugWriter;

// Marks a direct child of the baker's root as a step group.
class DynamicCreator_StepSetting : public engine::GameBehaviour {
public:
    float Step = 0.5f;  // Cell size of the group's shapes.
};

class DynamicCreator : public engine::GameBehaviour, public engine::GuiDrawer, public engine::GizmoDrawer {
public:
    static constexpr std::string_view kSavePath = "Assets/StreamingAssets/blockcfg/dynamic.colliders";

    std::string SavePath;          // Archive path; set when the component starts.
    float GridSizeRate = 0.6f;     // Drawn box width as a fraction of the shape's step.
    float GridHeightRate = 0.1f;   // Not used by this component.
    Config CreateConfig;           // Default step and walkable angle.
    std::string ShowColliderName;  // When not empty, the gizmos show only this shape.

    void Start() override;
    void OnGUI() override;
    void OnDrawGizmos() override;

    // Bakes every shape under the root into a new map; on success it becomes
    // ColliderMap. Shape objects are active again however it ends.
    void CreateAll();
    // Bakes one object with the given step. A height the archive cannot hold
    // raises BakeError naming the shape and the height.
    DynamicCollider Create(engine::GameObject* object, float step);
    // The memory line of a shape in the debug log.
    static void statistics(DebugWriter& writer, const CubeGrid<DynamicCube>& cubeArrayMap);
    const DynamicCollider* GetCollider(std::string_view colliderName) const;
    void AddMeshColliders(engine::GameObject* go);
    static float toM(std::int64_t bytes);

    const std::optional<ColliderMap>& colliderMap() const { return ColliderMap_; }
    void SetColliderMap(std::optional<ColliderMap> map) { ColliderMap_ = std::move(map); }

private:
    std::optional<ColliderMap> ColliderMap_;  // Shapes of the last bake or read; none before.
};

}  // namespace GridEditor
