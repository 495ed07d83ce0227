/*
 * Every query first fetches the current world's physics scene through Synced, which applies
 * pending scene changes, then asks its PhysicsWorld and turns the answer into collider components.
 * With no current world, queries report no hit or an empty list. The Ray overloads and the Raycast
 * without a hit forward to the versions that do the work.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The current world's physics scene, brought up to date for a query.
std::shared_ptr<PhysicsScene> Synced() {
    // The caller holds the returned pointer for the whole query, which keeps the scene alive
    // meanwhile.
    auto scene = PhysicsScene::For(World::Current());
    if (scene) scene->Sync();
    return scene;
}

RaycastHit ToHit(const PhysicsHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // The owner was stored from a Collider pointer in PhysicsScene::Add, so it must be cast back
    // to exactly that type and not to a derived one.
    out.collider = static_cast<Collider*>(h.owner);
    return out;
}

}  // namespace

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    auto scene = Synced();
    if (!scene) return false;
    PhysicsHit h;
    // On a miss the caller's hit is left as it was.
    if (!scene->physics().Raycast(origin, direction, h, maxDistance, layerMask)) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask) {
    std::vector<RaycastHit> out;
    auto scene = Synced();
    if (!scene) return out;
    for (const PhysicsHit& h : scene->physics().RaycastAll(origin, direction, maxDistance, layerMask))
        out.push_back(ToHit(h));
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, uint32_t layerMask) {
    std::vector<Collider*> out;
    auto scene = Synced();
    if (!scene) return out;
    // This query yields ids instead of owners; ids without a component are dropped from the
    // result.
    for (ColliderId id : scene->physics().OverlapBox(center, halfExtents, orientation, layerMask))
        if (Collider* c = scene->ColliderOf(id)) out.push_back(c);
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

void Physics::SyncTransforms() {
    Synced();
}

}  // namespace engine
