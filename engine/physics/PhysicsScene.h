#pragma once
// The physics world of one World and the bookkeeping that keeps it in step
// with the scene: which collider component owns which collider, what it last
// looked like, and which trigger pairs were touching at the last fixed step.
// Internal to engine/physics; game code uses Physics and the collider
// components.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class World;

class PhysicsScene : public std::enable_shared_from_this<PhysicsScene> {
public:
    // The physics scene of `world`, made (with its fixed-step hook) on first
    // use. It goes away with the world.
    static std::shared_ptr<PhysicsScene> For(World* world);
    // A collider component was made; it joins the current world's physics
    // scene at the next sync, once it sits on an object.
    static void Adopt(Collider* collider);

    explicit PhysicsScene(World* world) : world_(world) {}

    // Brings every collider up to date: pose, shape, layer and trigger flag;
    // colliders that are disabled or on inactive objects leave the queries.
    // Only new colliders and those of objects the world listed as changed
    // are looked at, so a sync over an unchanged scene costs nothing.
    void Sync();
    // Trigger enter and exit calls for pairs that began or ended touching
    // since the last step.
    void DispatchTriggers();
    // A collider component is going away.
    void Forget(ColliderId id);

    PhysicsWorld& physics() { return physics_; }
    // The component owning a collider id, or null.
    Collider* ColliderOf(ColliderId id) const;

private:
    struct Tracked {
        Ref<Collider> collider;      // The component.
        std::uint64_t revision = 0;  // Its revision when last pushed.
        Mat4 matrix{0.0f};           // Local-to-world matrix when last pushed.
        int layer = -1;              // Layer last pushed.
        bool trigger = false;        // Trigger flag last pushed.
        bool live = false;           // In the queries (enabled on an active object).
    };
    void Add(Collider* c);
    void Update(ColliderId id, Tracked& tr);

    World* world_;                           // Owner.
    PhysicsWorld physics_;                   // The collision world.
    std::map<ColliderId, Tracked> tracked_;  // By collider id, i.e. in order of adoption.
    std::vector<Ref<Collider>> pending_;     // Made but not yet adopted.
    std::set<std::pair<ColliderId, ColliderId>>
        touching_;  // Trigger pairs (lower id first) at the last step.
};

}  // namespace engine
