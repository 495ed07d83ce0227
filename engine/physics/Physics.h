#pragma once
// Scene-level physics queries on the current World's colliders.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Vec3 point{0.0f};              // Where the ray met the collider.
    Vec3 normal{0.0f};             // Unit surface normal, facing the ray's origin.
    float distance = 0.0f;         // From the ray's origin.
    Collider* collider = nullptr;  // The collider hit.

    Transform* transform() const;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << kIgnoreRaycastLayer;  // As a mask.
    static constexpr uint32_t DefaultRaycastLayers = kDefaultRaycastLayers;
    static constexpr uint32_t AllLayers = kAllLayers;

    // Nearest collider along the ray within maxDistance; false when none.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    // Every collider along the ray, nearest first, one hit each.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers);
    // Colliders touching or overlapping the box.
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& orientation = Quat(1, 0, 0, 0),
                                             uint32_t layerMask = AllLayers);
    // Pushes transform and collider changes into the physics world now
    // (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
