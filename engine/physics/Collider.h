#pragma once
// Collider components. Each keeps a collider in the physics world of its
// object's World, posed by the object's transform (world position, rotation
// and lossy scale) and on the object's layer. Colliders on inactive objects
// and disabled colliders are out of every query.
//
// The physics world is brought up to date lazily, before every query and at
// every fixed step, so moving a transform needs no extra call.

#include <cstdint>
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/physics/Mesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsScene;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The shape in the object's own space, before scaling.
    virtual ColliderShape Shape() const = 0;

    // The world box of the collider as posed, taken from the pose the physics
    // world uses (world position, rotation and lossy scale) and scaled by the
    // same rules:
    //  - box: its eight corners transformed; the tightest box;
    //  - sphere: the centre transformed, the radius times the largest scale;
    //  - capsule: the two cap centres transformed, grown by the scaled radius;
    //  - mesh, convex or not: the box of the mesh's own vertices with its
    //    eight corners transformed, so a rotated mesh gets a box that can be
    //    looser than its vertices; without a mesh or vertices, an empty box at
    //    the object's position.
    // Disabled colliders and colliders on inactive objects have bounds too.
    virtual Bounds bounds() const = 0;

    // Bumped by every change of shape or settings; the physics world rebuilds
    // the collider when it differs from what it last saw.
    std::uint64_t revision() const { return revision_; }

protected:
    Collider();
    // A copy is a new collider with the same settings, not yet in any world.
    Collider(const Collider& other);
    void Changed();
    // Where the physics world puts the collider.
    Pose WorldPose() const;

private:
    friend class PhysicsScene;
    bool isTrigger_ = false;             // Reports enter and exit instead of blocking.
    std::uint64_t revision_ = 1;         // Change counter.
    std::weak_ptr<PhysicsScene> scene_;  // The physics world it is in, if any.
    ColliderId id_ = kNoCollider;        // Its id there.
};

class BoxCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);
    ColliderShape Shape() const override;
    Bounds bounds() const override;

private:
    Vec3 center_{0.0f};  // Box centre in the object's space.
    Vec3 size_{1.0f};    // Edge lengths in the object's space.
};

class SphereCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape Shape() const override;
    Bounds bounds() const override;

private:
    Vec3 center_{0.0f};    // Sphere centre in the object's space.
    float radius_ = 0.5f;  // Radius before scaling.
};

// Upright capsule: its axis is the object's Y axis.
class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    ColliderShape Shape() const override;
    Bounds bounds() const override;

private:
    Vec3 center_{0.0f};    // Capsule centre in the object's space.
    float radius_ = 0.5f;  // Radius before scaling.
    float height_ = 2.0f;  // Length along Y, caps included, before scaling.
};

// A triangle mesh (hollow surface) or, with convex set, the solid convex hull
// of the mesh's vertices. Without a mesh it is never hit. The mesh is read
// when assigned: assign it again after changing it.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);
    ColliderShape Shape() const override;
    Bounds bounds() const override;

private:
    std::shared_ptr<const Mesh> mesh_;  // Geometry, shared with whoever made it.
    bool convex_ = false;               // Use the convex hull.
};

// Registers the collider types (and "Rigidbody") by name for
// AddComponent("BoxCollider") and the like. Safe to call more than once.
void RegisterColliderTypes();

}  // namespace engine
