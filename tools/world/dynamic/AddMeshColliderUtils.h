#pragma once
// Gives the meshes of a hierarchy mesh colliders for the shape bakers, and
// refuses meshes that the engine's batching merged: their colliders do not
// match what is drawn.

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace GridEditor {

class AddMeshColliderUtils {
public:
    static constexpr std::string_view kNoMeshColliderTag = "NoMeshCollider";
    static constexpr std::string_view kScaleHolderName = "__skinnedMeshColliderForScale";
    static constexpr std::string_view kCombinedMeshPrefix = "Combined Mesh";
    static constexpr std::string_view kCombinedMeshError = "MeshCollider中的Mesh是【Combined Mesh】";

    // Every mesh renderer under go (inactive ones too) gets a mesh collider
    // with its object's mesh; every skinned mesh renderer gets a scale holder
    // child with a collider of the mesh baked in its current pose. Then the
    // colliders are checked for merged meshes (warnings only).
    static void AddMeshColliders(engine::GameObject* go);
    // Warns about mesh colliders under go without a mesh, logs an error for
    // each one with a merged mesh and, when there was any, four warnings on
    // how to mend it; with throwError it then raises kCombinedMeshError.
    static void CheckCombineMesh(engine::GameObject* go, bool throwError);
    // The names from the root down to the object, joined by "/".
    static std::string GetObjectPath(const engine::GameObject* go);
};

}  // namespace GridEditor
