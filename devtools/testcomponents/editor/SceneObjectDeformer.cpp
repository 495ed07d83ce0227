/*
 * Turns the position of a selected handle into new mesh vertices. A marked handle finds its
 * deformer through its ancestors, draws itself with that deformer's radius and hands over its own
 * object; the deformer then writes the handle's local position into vert and copies vert to the
 * shared mesh.
 */
#include "devtools/testcomponents/editor/SceneObjectDeformer.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

void SceneObjectDeformer::AdjustVertices(engine::GameObject* obj) {
    GizmoScript* handle = obj ? obj->GetComponent<GizmoScript>() : nullptr;
    if (!handle) {
        engine::Log::Error(kNoGizmoScript);
        return;
    }
    // vert is in this object's space, so the handle's world position is converted once and shared
    // by all its vertices.
    const engine::Vec3 local = transform()->InverseTransformPoint(handle->transform()->position());
    for (const std::int32_t i : handle->vertIndex) {
        if (i < 0 || static_cast<std::size_t>(i) >= vert.size()) {
            engine::Log::Error(kNoGizmoScript);
            return;
        }
        vert[static_cast<std::size_t>(i)] = local;
    }
    const auto& mesh = MeshFilter ? MeshFilter->sharedMesh() : nullptr;
    if (!mesh) {
        engine::Log::Error(kNoGizmoScript);
        return;
    }
    // The whole array replaces the mesh's, so vert must hold the unmoved vertices too.
    mesh->vertices = vert;
    mesh->RecalculateBounds();
    // A mesh collider reads its mesh when given it: hand it over again.
    if (auto* collider = dynamic_cast<engine::MeshCollider*>(gameObject()->GetComponent<engine::Collider>()))
        collider->SetSharedMesh(mesh);
}

// The nearer ancestor wins; a deformer above the grandparent is not found.
SceneObjectDeformer* GizmoScript::FindDeformParent() const {
    engine::Transform* parent = transform()->parent();
    if (!parent) return nullptr;
    if (auto* d = parent->gameObject()->GetComponent<SceneObjectDeformer>()) return d;
    engine::Transform* grand = parent->parent();
    return grand ? grand->gameObject()->GetComponent<SceneObjectDeformer>() : nullptr;
}

float GizmoScript::GetGizmoSize() const {
    const SceneObjectDeformer* d = FindDeformParent();
    return d ? d->GizmoSize : GizmoSize;
}

void GizmoScript::AdjustVert() {
    if (SceneObjectDeformer* d = FindDeformParent()) d->AdjustVertices(gameObject());
}

void GizmoScript::OnDrawGizmos() {
    if (!pointsSelected) return;
    engine::Gizmos::color = engine::Color::red();
    engine::Gizmos::DrawSphere(transform()->position(), GetGizmoSize());
}

void GizmoScript::OnDrawGizmosSelected() {
    if (!pointsSelected) return;
    engine::Gizmos::color = engine::Color::green();
    engine::Gizmos::DrawSphere(transform()->position(), GetGizmoSize());
    // The mesh is rewritten on each selected draw, which makes it follow the handle while it is
    // dragged.
    AdjustVert();
}
