/*
 * Gives colliders the geometry that is drawn: a mesh filter's mesh is shared as it is, while a
 * skinned pose is baked into a new mesh.
 */
#include "engine/physics/MeshColliderUtils.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

MeshCollider* AddMeshColliderFromFilter(GameObject& go) {
    auto* collider = go.AddComponent<MeshCollider>();
    if (const MeshFilter* filter = go.GetComponent<MeshFilter>(); filter && filter->sharedMesh())
        collider->SetSharedMesh(filter->sharedMesh());
    return collider;
}

std::shared_ptr<Mesh> BakeSkinnedMesh(const SkinnedMeshRenderer& renderer) {
    auto mesh = std::make_shared<Mesh>();
    if (renderer.sharedMesh()) mesh->name = renderer.sharedMesh()->name;
    renderer.BakeMesh(*mesh);
    return mesh;
}

void SetBakedSkinnedMesh(MeshCollider& collider, const SkinnedMeshRenderer& renderer) {
    // The collider lets go of its old mesh before the new one is baked, so it need not hold both.
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(BakeSkinnedMesh(renderer));
}

}  // namespace engine
