#pragma once
// Dynamic shapes (named, shared, read from collider archives) and the
// objects the scripts place with them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "grid/model/ColliderShape.h"
#include "grid/model/CubeArray.h"
#include "grid/model/GridCube.h"
#include "grid/model/ICollidable.h"

namespace Brisel {

class DynamicCollider {
public:
    DynamicCollider(std::string name, engine::Vec3 anchor, ColliderShape<DynamicCube> collider);

    std::string name;     // Entry name in its archive.
    engine::Vec3 anchor;  // Local XZ corner of cell (0, 0); Y = height the slabs were baked at.
    ColliderShape<DynamicCube> collider;  // The shape's columns.
    float squaredRadius;  // Broad-phase circle: farthest grid corner from the origin, squared.
};

class DynamicObject final : public ICollidable {
public:
    DynamicObject(std::int64_t uuid, std::shared_ptr<const DynamicCollider> collider, engine::Vec3 position,
                  engine::Vec3 dir);

    void setPosition(const engine::Vec3& position, const engine::Vec3& dir);
    bool BroadphaseCollider(float x, float z) const;
    float GetLerpY(float x, float y, float z, float lerpableHeight) const override;
    void InsertCubeArrayTo(CubeArray& destCubeArray, float x, float z, float minHoleHeight);

    // A world point in the shape's grid frame, and the height a shape height 0 stands at.
    engine::Vec2 ToShapeXZ(float x, float z) const;
    float BaseY() const { return position.y - collider->anchor.y; }

    std::int64_t uuid;                                // Id the scripts placed it with.
    std::shared_ptr<const DynamicCollider> collider;  // Its shape.
    engine::Vec3 position;                            // World position.
    float radiansAngle;                               // Yaw.
};

// The placed objects of one grid scene, in the order they were placed.
class DynamicObjects {
public:
    // Places an object with the shape found by GridLoader::GetDynamicCollider;
    // an unknown name places nothing and gives null. A uuid already placed
    // raises std::invalid_argument and changes nothing.
    DynamicObject* Add(std::int64_t uuid, const std::string& colliderName, const engine::Vec3& position,
                       const engine::Vec3& dir);
    // Moves a placed object (keeping its shape), or places it when absent.
    DynamicObject* setPosition(std::int64_t uuid, const std::string& colliderName,
                               const engine::Vec3& position, const engine::Vec3& dir);
    DynamicObject* Get(std::int64_t uuid) const;
    bool Remove(std::int64_t uuid);
    void Clear() { objects_.clear(); }
    std::size_t Count() const { return objects_.size(); }
    const std::vector<std::unique_ptr<DynamicObject>>& All() const { return objects_; }

private:
    std::vector<std::unique_ptr<DynamicObject>> objects_;  // Placed objects in placement order.
};

}  // namespace Brisel
