#pragma once
// Mesh colliders made from what renders an object: the mesh of its mesh
// filter, or a skinned mesh baked in its current pose. The authoring tools
// give scene meshes colliders with these before they sample the scene.

#include <memory>

#include "engine/physics/Mesh.h"

namespace engine {

class GameObject;
class MeshCollider;
class SkinnedMeshRenderer;

// Adds a mesh collider to the object holding the shared mesh of the
// object's mesh filter (none without a filter or mesh: the collider is
// added without a mesh and is never hit).
MeshCollider* AddMeshColliderFromFilter(GameObject& go);

// A new mesh holding the skinned mesh in its current pose, named like the
// shared mesh.
std::shared_ptr<Mesh> BakeSkinnedMesh(const SkinnedMeshRenderer& renderer);

// Clears the collider's mesh, then gives it a freshly baked pose of the
// skinned mesh.
void SetBakedSkinnedMesh(MeshCollider& collider, const SkinnedMeshRenderer& renderer);

}  // namespace engine
