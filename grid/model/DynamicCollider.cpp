/*
 * Places movable, rotated collision shapes in the grid world and answers height and slab queries
 * against them. A shape is shared and const, while each placed object adds its own position and
 * yaw, so moving an object leaves the shape untouched. A query takes the world point into the
 * shape's grid frame, works with heights relative to the object's base, and adds that base again
 * to what it finds. The object list owns its entries and finds them by a linear search on the id.
 */
#include "grid/model/DynamicCollider.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "grid/model/CoordinateUtils.h"
#include "grid/files/GridLoader.h"

namespace Brisel {

using engine::Vec2;
using engine::Vec3;

DynamicCollider::DynamicCollider(std::string name_, Vec3 anchor_, ColliderShape<DynamicCube> collider_)
    : name(std::move(name_)), anchor(anchor_), collider(std::move(collider_)), squaredRadius(0) {
    const float w = static_cast<float>(collider.gridCountX) * collider.step;
    const float d = static_cast<float>(collider.gridCountZ) * collider.step;
    // The farthest corner from the local origin bounds the shape at every yaw. With anchor (-1,
    // -1), 4 by 2 cells and step 0.5, the corners span (-1, -1) to (1, 0), so the squared radius
    // is 2.
    for (const Vec2 corner : {Vec2(0, 0), Vec2(0, d), Vec2(w, 0), Vec2(w, d)}) {
        const Vec2 p = Vec2(anchor.x, anchor.z) + corner;
        squaredRadius = std::max(squaredRadius, p.x * p.x + p.y * p.y);
    }
}

DynamicObject::DynamicObject(std::int64_t uuid_, std::shared_ptr<const DynamicCollider> collider_,
                             Vec3 position_, Vec3 dir)
    : uuid(uuid_),
      collider(std::move(collider_)),
      position(position_),
      radiansAngle(CoordinateUtils::ToXZRadiansAngle(dir)) {}

void DynamicObject::setPosition(const Vec3& position_, const Vec3& dir) {
    position = position_;
    radiansAngle = CoordinateUtils::ToXZRadiansAngle(dir);
}

bool DynamicObject::BroadphaseCollider(float x, float z) const {
    const float dx = x - position.x, dz = z - position.z;
    return dx * dx + dz * dz <= collider->squaredRadius;
}

Vec2 DynamicObject::ToShapeXZ(float x, float z) const {
    const Vec3 local = CoordinateUtils::ToLocalSpace(x, z, position.x, position.z, radiansAngle);
    // The anchor is a local offset, so it is subtracted only after the point has been rotated into
    // local space.
    return Vec2(local.x - collider->anchor.x, local.z - collider->anchor.z);
}

float DynamicObject::GetLerpY(float x, float y, float z, float lerpableHeight) const {
    const Vec2 l = ToShapeXZ(x, z);
    const float base = BaseY();
    const ColliderShape<DynamicCube>& shape = collider->collider;
    const int gx = GetGridByPosition(l.x, shape.step), gz = GetGridByPosition(l.y, shape.step);
    if (!shape.GetLerpableCube(gx, gz, y - base, lerpableHeight)) return y;
    return base + shape.GetLerpY(l.x, y - base, l.y, lerpableHeight);
}

void DynamicObject::InsertCubeArrayTo(CubeArray& dest, float x, float z, float minHoleHeight) {
    if (!BroadphaseCollider(x, z)) return;
    const Vec2 l = ToShapeXZ(x, z);
    const float base = BaseY();
    // With position.y 10 and anchor.y 2 the base is 8, so a slab top of 3 goes in at 11.
    for (const DynamicCube& c : collider->collider.GetCubeArrayByPosition(l.x, l.y))
        dest.AppendCube(this, GridCube::TERRAIN_TYPE_DYNAMIC, base + c.topY, base + c.bottomY, minHoleHeight);
}

DynamicObject* DynamicObjects::Add(std::int64_t uuid, const std::string& colliderName, const Vec3& position,
                                   const Vec3& dir) {
    std::shared_ptr<const DynamicCollider> shape = GridLoader::GetDynamicCollider(colliderName);
    if (!shape) return nullptr;
    // An unknown shape name has already returned null by now, even when the id is taken.
    if (Get(uuid)) throw std::invalid_argument(fmt::format("dynamic object {} is already placed", uuid));
    objects_.push_back(std::make_unique<DynamicObject>(uuid, std::move(shape), position, dir));
    return objects_.back().get();
}

DynamicObject* DynamicObjects::setPosition(std::int64_t uuid, const std::string& colliderName,
                                           const Vec3& position, const Vec3& dir) {
    if (DynamicObject* o = Get(uuid)) {
        // colliderName is not read on this path.
        o->setPosition(position, dir);
        return o;
    }
    return Add(uuid, colliderName, position, dir);
}

DynamicObject* DynamicObjects::Get(std::int64_t uuid) const {
    for (const auto& o : objects_)
        if (o->uuid == uuid) return o.get();
    return nullptr;
}

bool DynamicObjects::Remove(std::int64_t uuid) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o->uuid == uuid; });
    if (it == objects_.end()) return false;
    // Erasing destroys the object, so pointers handed out for it dangle.
    objects_.erase(it);
    return true;
}

}  // namespace Brisel
