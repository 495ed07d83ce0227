#pragma once
// Collision queries on a Bullet collision world: colliders with a pose, a
// layer, an enabled flag and a trigger flag, ray casts and box overlaps.
//
// Rules the engine keeps for its scripts:
//  - boxes, spheres, capsules and convex meshes are solid; a triangle mesh is
//    a hollow, two-sided surface;
//  - a ray that starts inside (or on the surface of) a solid collider does not
//    hit that collider; from inside a triangle mesh it hits the wall it leaves
//    through, with the normal facing back along the ray;
//  - touching counts as overlap;
//  - disabled colliders are not hit and do not overlap;
//  - triggers are hit by ray casts and overlaps like any other collider.
// Scale is baked into the shape: a box and the meshes scale per axis, a
// sphere's radius by the largest axis, a capsule's radius by the larger of
// x and z and its height by y (absolute values throughout).

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);  // every layer but "ignore ray cast"
constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class ShapeType { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// The shape of a collider in its own (unscaled) space.
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vec3 center{0.0f};           // Offset of a primitive from the pose origin (ignored by meshes).
    Vec3 size{1.0f};             // Box edge lengths.
    float radius = 0.5f;         // Sphere and capsule radius.
    float height = 2.0f;         // Capsule length along Y, caps included.
    std::vector<Vec3> vertices;  // Mesh vertices.
    std::vector<int> triangles;  // Triangle mesh indices, three per triangle (a convex mesh ignores them).

    static ColliderShape Box(const Vec3& size, const Vec3& center = Vec3(0.0f));
    static ColliderShape Sphere(float radius, const Vec3& center = Vec3(0.0f));
    static ColliderShape Capsule(float radius, float height, const Vec3& center = Vec3(0.0f));
    static ColliderShape ConvexMesh(std::vector<Vec3> vertices);
    static ColliderShape TriangleMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
};

// Where a collider sits in the world.
struct Pose {
    Vec3 position{0.0f};        // World position.
    Quat rotation{1, 0, 0, 0};  // World rotation.
    Vec3 scale{1.0f};           // World (lossy) scale.
};

using ColliderId = uint32_t;
constexpr ColliderId kNoCollider = 0;

struct PhysicsHit {
    Vec3 point{0.0f};                   // Where the ray met the surface.
    Vec3 normal{0.0f};                  // Unit surface normal, facing the ray's origin.
    float distance = 0.0f;              // From the ray's origin along its direction.
    ColliderId collider = kNoCollider;  // The collider hit.
    void* owner = nullptr;              // That collider's owner pointer.
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a collider, enabled and not a trigger. Throws std::invalid_argument
    // for triangle indices out of range or not a multiple of three. A mesh
    // without vertices is kept but never hit.
    ColliderId Add(const ColliderShape& shape, const Pose& pose, int layer = 0, void* owner = nullptr);
    // Unknown ids are ignored by every call below.
    void Remove(ColliderId id);
    void SetShape(ColliderId id, const ColliderShape& shape);
    void SetPose(ColliderId id, const Pose& pose);
    void SetLayer(ColliderId id, int layer);  // Clamped to 0..31.
    void SetEnabled(ColliderId id, bool enabled);
    void SetTrigger(ColliderId id, bool trigger);
    void SetOwner(ColliderId id, void* owner);

    bool Contains(ColliderId id) const;
    int GetLayer(ColliderId id) const;
    bool IsEnabled(ColliderId id) const;
    bool IsTrigger(ColliderId id) const;
    void* GetOwner(ColliderId id) const;
    size_t Count() const;

    // Nearest hit along the ray within maxDistance (inclusive). A zero or
    // non-finite direction or origin, or a distance that is not positive
    // (or NaN), hits nothing. The direction need not be unit length.
    bool Raycast(const Vec3& origin, const Vec3& direction, PhysicsHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = kDefaultRaycastLayers) const;
    // One hit per collider (its nearest), sorted by distance.
    std::vector<PhysicsHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kInfinity,
                                       uint32_t layerMask = kDefaultRaycastLayers) const;
    // Colliders that overlap or touch the box (centre, half extents, rotation),
    // in ascending id order.
    std::vector<ColliderId> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                       const Quat& rotation = Quat(1, 0, 0, 0),
                                       uint32_t layerMask = kAllLayers) const;
    // Enabled colliders overlapping or touching an enabled collider, in
    // ascending id order (the collider itself excluded). Two triangle meshes
    // never overlap each other.
    std::vector<ColliderId> Overlapping(ColliderId id, uint32_t layerMask = kAllLayers) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
