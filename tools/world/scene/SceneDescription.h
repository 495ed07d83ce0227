#pragma once
// A JSON description of a scene to bake, standing in for the scene an
// author would open in the editor: objects with their pose, tag and layer,
// their colliders with inline geometry, and the tools' components.
//
//   {
//     "name": "town",                                 scene name (default: the file's stem)
//     "objects": [
//       { "name": "terrain" },
//       { "name": "ground", "parent": "terrain", "tag": "OutDoorGround",
//         "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//         "colliders": [ { "type": "box", "center": [5, -0.5, 5], "size": [10, 1, 10] } ] },
//       { "name": "baker", "components": [ { "type": "GridCreator", "Terrain": "terrain",
//                                            "CreateConfig": { "Step": 0.5, "xLen": 200 } } ] }
//     ]
//   }
//
// Objects: "name" (default "GameObject"), "id" (default the name; what
// "parent" and "Terrain" refer to), "tag" (default "Untagged"), "layer"
// 0..31, "active" (default true), "parent" (the id of an earlier object),
// and the local pose "position", "rotation" (Euler degrees) and "scale".
// Colliders: "type" box | sphere | capsule | convex | mesh, "trigger",
// "enabled"; box "center", "size"; sphere "center", "radius"; capsule
// "center", "radius", "height" (upright along the object's Y); convex
// "vertices"; mesh "vertices" and "triangles" (three indices each).
// Components: "GridCreator" with "Terrain" (an object id) and "CreateConfig"
// ("StartX", "StartZ", "xLen", "zLen", "Step", "WalkableAngle");
// "DynamicCreator" with "CreateConfig" ("Step", "WalkableAngle") and
// "ShowColliderName"; "DynamicCreator_StepSetting" with "Step"; the map
// editor's markers "Group", "Cube" and "Cylinder" without fields;
// "RandomMapCreator" with "CreateConfig" ("Step", "WalkableAngle") and
// "AutoAlignJointPoint"; "RandomMapCreator_JointSetting" with
// "SupportJointMode" (0, 1 or 2).
//
// The file is outside input: its size, nesting, counts and numbers are
// bounded, every key is checked, and a fault is reported as
// "FILE: $.objects[2].colliders[0].size: ..." naming the file and the JSON
// path of the value at fault.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace GridEditor {

class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& message) : std::runtime_error(message) {}
};

// Bounds on what one scene file may hold.
struct SceneLimits {
    static constexpr std::size_t kMaxFileBytes = 16u << 20;       // Whole file.
    static constexpr int kMaxDepth = 16;                          // Nesting of arrays and objects.
    static constexpr std::size_t kMaxObjects = 65536;             // Objects in the scene.
    static constexpr std::size_t kMaxColliders = 4096;            // Colliders on one object.
    static constexpr std::size_t kMaxComponents = 16;             // Tool components on one object.
    static constexpr std::size_t kMaxVertices = 1u << 20;         // Vertices of one mesh.
    static constexpr std::size_t kMaxTriangleIndices = 3u << 20;  // Triangle indices of one mesh.
    static constexpr std::size_t kMaxText = 1024;                 // Bytes of a name, id or tag.
    static constexpr double kMaxCoordinate = 1e6;                 // Magnitude of any number.
    static constexpr double kMaxGridCells = 4096.0 * 4096.0;      // Cells a baker's settings may ask for.
};

struct ColliderDesc {
    enum class Type { Box, Sphere, Capsule, Convex, Mesh };
    Type type = Type::Box;            // Collider kind.
    bool trigger = false;             // Trigger flag.
    bool enabled = true;              // Enabled flag.
    glm::vec3 center{0.0f};           // Box, sphere and capsule centre in the object's space.
    glm::vec3 size{1.0f};             // Box edge lengths.
    float radius = 0.5f;              // Sphere and capsule radius.
    float height = 2.0f;              // Capsule length along Y, caps included.
    std::vector<glm::vec3> vertices;  // Convex and triangle mesh vertices.
    std::vector<int> triangles;       // Triangle mesh indices.
};

struct GridCreatorDesc {
    std::optional<std::size_t> terrain;  // Index of the terrain root object; none: found by name at start.
    float StartX = 0;                    // World X of the first cell edge.
    float StartZ = 0;                    // World Z of the first cell edge.
    float xLen = 200;                    // Largest X extent baked.
    float zLen = 200;                    // Largest Z extent baked.
    float Step = 0.5f;                   // Cell size.
    float WalkableAngle = 60;            // Steepest walkable slope in degrees.
};

struct DynamicCreatorDesc {
    float Step = 0.5f;             // Default cell size of the shapes.
    float WalkableAngle = 60;      // Steepest walkable slope in degrees.
    std::string ShowColliderName;  // Shape the gizmos show alone (empty: all).
};

struct StepSettingDesc {
    float Step = 0.5f;  // Cell size of the step group's shapes.
};

struct RandomMapCreatorDesc {
    float Step = 0.5f;              // Default cell size of the pieces.
    float WalkableAngle = 60;       // Steepest walkable slope in degrees.
    bool AutoAlignJointPoint = true;  // Joints moved onto the sampled ground.
};

struct JointSettingDesc {
    int SupportJointMode = 0;  // 0 enter and exit, 1 enter only, 2 exit only.
};

// The map editor's markers: "Group", "Cube" or "Cylinder".
struct MapMarkerDesc {
    enum class Kind { Group, Cube, Cylinder };
    Kind kind = Kind::Group;  // Which marker.
};

using ComponentDesc = std::variant<GridCreatorDesc, DynamicCreatorDesc, StepSettingDesc, MapMarkerDesc,
                                   RandomMapCreatorDesc, JointSettingDesc>;

struct ObjectDesc {
    std::string id;                         // What other objects refer to.
    std::string name = "GameObject";        // Object name.
    std::string tag = "Untagged";           // Object tag.
    int layer = 0;                          // Layer 0..31.
    bool active = true;                     // Own active flag.
    std::optional<std::size_t> parent;      // Index of the parent object (always an earlier one).
    glm::vec3 position{0.0f};               // Local position.
    glm::vec3 rotation{0.0f};               // Local Euler angles in degrees.
    glm::vec3 scale{1.0f};                  // Local scale.
    std::vector<ColliderDesc> colliders;    // Collider components, in order.
    std::vector<ComponentDesc> components;  // Tool components, in order.
};

struct SceneDescription {
    std::string name;                 // Scene name.
    std::vector<ObjectDesc> objects;  // In file order; parents before children.
};

// Parses and checks a description; `fileName` names the file in errors and
// gives the default scene name. Throws SceneError.
SceneDescription ParseSceneDescription(std::string_view text, const std::string& fileName);
// Reads the file (at most SceneLimits::kMaxFileBytes) and parses it.
SceneDescription LoadSceneDescription(const std::filesystem::path& file);

}  // namespace GridEditor
