/*
 * Collider components keep their settings in object space and leave the collision world to
 * PhysicsScene. Construction queues the component there; setters store a value and call Changed,
 * and a later sync reads Shape and the pose to rebuild the collider. The bounds methods read the
 * transform directly, so they need no sync and also work before the collider is adopted.
 * Destruction takes the collider out of its scene again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Colliders are made for the current world; joining its physics scene now
// also installs the fixed-step trigger dispatch before the first step.
Collider::Collider() {
    // This only queues the component: it sits on no object yet, and Shape cannot be called while
    // the base class is being constructed.
    PhysicsScene::Adopt(this);
}

// scene_ and id_ are deliberately not copied. With a shared id, destroying the copy would remove
// the original's collider from the physics world.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger_(other.isTrigger_) {
    PhysicsScene::Adopt(this);
}

Collider::~Collider() {
    // The lock fails for a collider that was never adopted or whose scene has already ended, and
    // then there is nothing to remove.
    if (auto scene = scene_.lock()) scene->Forget(id_);
}

// Both steps are needed: Sync looks only at objects listed as changed, and Update rebuilds the
// shape only when the revision differs.
void Collider::Changed() {
    ++revision_;
    if (GameObject* go = gameObject()) go->NoteChanged();
}

Pose Collider::WorldPose() const {
    const GameObject* go = gameObject();
    if (!go) return Pose{};
    const Transform* t = go->transform();
    return Pose{t->position(), t->rotation(), t->lossyScale()};
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Changed();
}

void BoxCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    Changed();
}

ColliderShape BoxCollider::Shape() const {
    return ColliderShape::Box(size_, center_);
}

Bounds BoxCollider::bounds() const {
    const Pose pose = WorldPose();
    return PosedBox(pose.position, pose.rotation, center_ * pose.scale, glm::abs(size_ * pose.scale) * 0.5f);
}

void SphereCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

ColliderShape SphereCollider::Shape() const {
    return ColliderShape::Sphere(radius_, center_);
}

Bounds SphereCollider::bounds() const {
    const Pose pose = WorldPose();
    const Vec3 s = glm::abs(pose.scale);
    // With radius 0.5 and scale (1, -2, 0.5) the largest absolute scale is 2, so r is 1.
    const float r = std::fabs(radius_) * std::max({s.x, s.y, s.z});
    Bounds b;
    b.center = pose.position + pose.rotation * (center_ * pose.scale);
    b.extents = Vec3(r);
    return b;
}

void CapsuleCollider::SetCenter(const Vec3& center) {
    center_ = center;
    Changed();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    return ColliderShape::Capsule(radius_, height_, center_);
}

Bounds CapsuleCollider::bounds() const {
    const Pose pose = WorldPose();
    const Vec3 s = glm::abs(pose.scale);
    const float r = std::fabs(radius_) * std::max(s.x, s.z);
    // The height is raised to at least the cap diameter, so the segment is never negative. Radius
    // 0.5 and height 2 give 0.5 at unit scale; with x scaled by 3, r is 1.5 and the segment
    // shrinks to 0, a sphere.
    const float halfSegment = std::max(std::fabs(height_) * s.y, 2.0f * r) * 0.5f - r;
    const Vec3 center = pose.position + pose.rotation * (center_ * pose.scale);
    const Vec3 axis = glm::normalize(pose.rotation) * Vec3(0.0f, halfSegment, 0.0f);
    Bounds b;
    b.center = center;
    b.extents = glm::abs(axis) + Vec3(r);
    return b;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    Changed();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    Changed();
}

ColliderShape MeshCollider::Shape() const {
    if (!mesh_) return convex_ ? ColliderShape::ConvexMesh({}) : ColliderShape::TriangleMesh({}, {});
    if (convex_) return ColliderShape::ConvexMesh(mesh_->vertices);
    return ColliderShape::TriangleMesh(mesh_->vertices, mesh_->triangles);
}

Bounds MeshCollider::bounds() const {
    const Pose pose = WorldPose();
    return PosedMeshBounds(mesh_.get(), pose.position, pose.rotation, pose.scale);
}

void RegisterColliderTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentTypes::Register<Collider>("Collider");
        ComponentTypes::Register<BoxCollider>("BoxCollider");
        ComponentTypes::Register<SphereCollider>("SphereCollider");
        ComponentTypes::Register<CapsuleCollider>("CapsuleCollider");
        ComponentTypes::Register<MeshCollider>("MeshCollider");
        ComponentTypes::Register<Rigidbody>("Rigidbody");
    });
}

}  // namespace engine
