/*
 * Walks a hierarchy in two passes, plain mesh renderers first and skinned ones second, and
 * attaches a mesh collider where there is none yet. A plain renderer's collider goes on its own
 * object, a skinned one's on a child whose scale cancels the scale inherited from above. The
 * closing check covers every mesh collider below the object, including those that were there
 * before, and reports them by hierarchy path.
 */
#include "tools/world/dynamic/AddMeshColliderUtils.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshColliderUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tools/world/common/BakeError.h"

namespace GridEditor {

using engine::GameObject;
using engine::Log;
using engine::Transform;

namespace {

// Searches immediate children only and returns the first match or null, so a holder that belongs
// to a renderer deeper down is not taken for this one's.
Transform* DirectChild(Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* c = t->GetChild(i); c->gameObject()->name() == name) return c;
    return nullptr;
}

}  // namespace

std::string AddMeshColliderUtils::GetObjectPath(const GameObject* go) {
    if (!go) return {};
    std::vector<const Transform*> chain;
    for (const Transform* t = go->transform(); t; t = t->parent())
        chain.push_back(t);
    std::string path;
    // The chain was gathered from the object upwards, so it is read backwards: {Door, House} gives
    // "House/Door".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += (*it)->gameObject()->name();
    }
    return path;
}

void AddMeshColliderUtils::AddMeshColliders(GameObject* go) {
    if (!go) return;
    for (engine::MeshRenderer* renderer : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        GameObject* owner = renderer->gameObject();
        if (owner->GetComponent<engine::MeshCollider>() || owner->CompareTag(kNoMeshColliderTag)) continue;
        engine::AddMeshColliderFromFilter(*owner);
    }
    for (engine::SkinnedMeshRenderer* renderer :
         go->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        Transform* rendererTransform = renderer->transform();
        Transform* holder = DirectChild(rendererTransform, kScaleHolderName);
        // A holder that already has its collider keeps the pose baked earlier; one without a
        // collider is reused below instead of adding a second child.
        if (holder && holder->gameObject()->GetComponent<engine::MeshCollider>()) continue;
        if (renderer->gameObject()->CompareTag(kNoMeshColliderTag)) continue;
        if (!holder) {
            GameObject* created =
                renderer->gameObject()->world()->CreateGameObject(std::string(kScaleHolderName));
            holder = created->transform();
            holder->SetParent(rendererTransform);
        }
        auto* collider = holder->gameObject()->AddComponent<engine::MeshCollider>();
        engine::SetBakedSkinnedMesh(*collider, *renderer);
        const engine::Vec3 localScale = holder->localScale();
        const engine::Vec3 worldScale = holder->lossyScale();
        holder->SetLocalPosition(engine::Vec3(0.0f));
        holder->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        // A zero world scale has no inverse; that axis keeps its scale.
        engine::Vec3 scale = localScale;
        // World scale includes the local scale, so the quotient is the inverse of what the parents
        // contribute. Under a parent scaled 2, a local scale of 1 has world scale 2 and becomes
        // 0.5, which brings the world scale to 1; a reused holder already at 0.5 stays there.
        for (int k = 0; k < 3; ++k)
            if (worldScale[k] != 0.0f) scale[k] = localScale[k] / worldScale[k];
        holder->SetLocalScale(scale);
    }
    CheckCombineMesh(go, false);
}

void AddMeshColliderUtils::CheckCombineMesh(GameObject* go, bool throwError) {
    if (!go) return;
    bool combined = false;
    for (const engine::MeshCollider* collider : go->GetComponentsInChildren<engine::MeshCollider>(true)) {
        const std::string path = GetObjectPath(collider->gameObject());
        const auto& mesh = collider->sharedMesh();
        if (!mesh) {
            Log::Warning(path + " sharedMesh is NULL ");
        } else if (std::string_view(mesh->name).substr(0, kCombinedMeshPrefix.size()) ==
                   kCombinedMeshPrefix) {
            Log::Error(path + " : " + mesh->name);
            // The loop goes on after a match, so every merged mesh is logged before the throw at
            // the end.
            combined = true;
        }
    }
    // A collider without a mesh does not set the flag, so missing meshes alone never throw, even
    // with throwError.
    if (!combined) return;
    Log::Warning(
        "MeshCollider中的Mesh是【Combined Mesh】， "
        "这种Mesh打出的碰撞和实际碰撞严重不匹配，需要换一种AddMeshCollider的方式，方法如下：");
    Log::Warning("步骤一，需要在非运行模式");
    Log::Warning("步骤二，选中要添加MeshCollider的父节点");
    Log::Warning("步骤三，点击 Tools/AddMeshColliders 为场景物体添加MeshCollider");
    if (throwError) throw BakeError(std::string(kCombinedMeshError));
}

}  // namespace GridEditor
