#pragma once
// Creates the map editor's marker objects for loaded map data, from the
// three object templates of the project's asset store (engine::Prefabs of
// the current world). Every object is named by its id and tagged
// "EditorOnly". A missing template raises std::runtime_error naming its path.

#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace MapEditor {

class MapElemFactory {
public:
    static constexpr std::string_view TAG_EDITOR_ONLY = "EditorOnly";
    static constexpr std::string_view kTemplateFolder = "Assets/Tools/MapEditor/MSP/";
    static constexpr std::string_view PointTemplate = "Assets/Tools/MapEditor/MSP/SimplePoint.prefab";
    static constexpr std::string_view CubeTemplate = "Assets/Tools/MapEditor/MSP/RectRegion.prefab";
    static constexpr std::string_view CylinderTemplate = "Assets/Tools/MapEditor/MSP/CylinderRegion.prefab";

    static engine::GameObject* CreateGroup(const std::string& id, engine::Transform* parent);
    static engine::GameObject* CreatePoint(const std::string& id, const engine::Vec3& position, float facing,
                                           engine::Transform* parent);
    static engine::GameObject* CreateCube(const std::string& id, const engine::Vec3& position,
                                          const engine::Vec3& scale, float facing, engine::Transform* parent);
    static engine::GameObject* CreateCylinder(const std::string& id, const engine::Vec3& center, float radius,
                                              float height, engine::Transform* parent);
};

}  // namespace MapEditor
