/*
 * Decides whether a point or a shape can be placed in the grid and at which height. The anchor
 * point is tried first, against the slab under it. If the settings ask for it, the slabs of the
 * shape are then turned into world space and tested one by one against the columns they fall in.
 * The first slab that fails ends the check, and its position replaces the standing position in the
 * result.
 */
#include "grid/move/Placement.h"

#include <algorithm>
#include <cmath>

#include "grid/model/CoordinateUtils.h"
#include "grid/files/GridLoader.h"
#include "grid/model/GridScene.h"

namespace Brisel {

using engine::Vec3;

bool GridArrange::CanArrangeAt(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                               const Vec3& position, const Vec3& dir, Vec3& actualPosition) const {
    if (auto collider = GridLoader::GetDynamicCollider(colliderName))
        return CanArrangeColliderAt(uuid, *collider, agentHeight, position, dir, actualPosition);
    return CanArrangePointAt(uuid, agentHeight, position, actualPosition);
}

bool GridArrange::CanArrangePointAt(std::int64_t uuid, float agentHeight, const Vec3& position,
                                    Vec3& actualPosition) const {
    float top = 0;
    {
        CubeArrayPtr column = scene.GetCubeArray(position.x, position.z, agentHeight, uuid);
        const CompositedCube* slab = column->GetUnderfootingCube(position.y);
        if (!slab) {
            actualPosition = position;
            return false;
        }
        // Only the height leaves this block, so the column is let go before GetLerp is called.
        top = slab->topY;
    }
    actualPosition = Vec3(position.x, scene.GetLerp(position.x, top, position.z, uuid), position.z);
    return true;
}

bool GridArrange::CanArrangeColliderAt(std::int64_t uuid, const DynamicCollider& collider, float agentHeight,
                                       const Vec3& position, const Vec3& dir, Vec3& actualPosition) const {
    if (!CanArrangePointAt(uuid, agentHeight, position, actualPosition)) return false;
    if (!setting.checkCubeArrange) return true;
    // Yaw is measured from +Z towards +X: a direction of (0, 0, 1) gives 0 and (1, 0, 0) gives a
    // quarter turn.
    const float yaw = std::atan2(dir.x, dir.z);
    const float base = actualPosition.y - collider.anchor.y;
    const auto& shape = collider.collider;
    const Vec3 anchorPoint = actualPosition;
    for (int i = 0; i < shape.gridCountX; ++i)
        for (int j = 0; j < shape.gridCountZ; ++j)
            for (const DynamicCube& slab : shape.GetCubeArray(i, j)) {
                const Vec3 w =
                    CoordinateUtils::ToWorldSpace(static_cast<float>(i) * shape.step + collider.anchor.x,
                                                  static_cast<float>(j) * shape.step + collider.anchor.z,
                                                  anchorPoint.x, anchorPoint.z, yaw);
                float collideY = 0;
                if (!CanArrangeCubeAt(uuid, slab, base, w, collideY)) {
                    actualPosition = Vec3(w.x, collideY, w.z);
                    return false;
                }
            }
    return true;
}

bool GridArrange::CanArrangeCubeAt(std::int64_t uuid, const AbstractCube& cube, float anchorY,
                                   const Vec3& cubePosition, float& collideY) const {
    const float A = setting.allowableErrorHeightDifference;
    const float b = anchorY + cube.BottomY(), t = anchorY + cube.TopY();
    const float h = cube.TopY() - cube.BottomY();
    CubeArrayPtr column = scene.GetCubeArray(cubePosition.x, cubePosition.z, std::max(A, h), uuid);
    if (column->Count() == 0) {
        collideY = 0;
        return false;
    }
    // The highest slab the shape slab stands on or above, within the tolerance.
    int s = column->Count() - 1;
    // With a tolerance of 0.5 and a bottom at 2, a slab with its top at 2.4 counts as below, one
    // at 2.5 does not.
    while (s >= 0 && !(column->cubeArray[static_cast<std::size_t>(s)]->topY < b + A))
        --s;
    if (s < 0) {
        collideY = column->cubeArray.front()->bottomY;
        return false;
    }
    // Nothing lies above the supporting slab, so there is no ceiling to test.
    if (s == column->Count() - 1) {
        collideY = 0;
        return true;
    }
    const CompositedCube* below = column->cubeArray[static_cast<std::size_t>(s)];
    const CompositedCube* above = column->cubeArray[static_cast<std::size_t>(s) + 1];
    collideY = above->bottomY;
    if (t >= above->bottomY + A) return false;
    // The tolerance alone is not enough, the thickness must fit the gap too. With a gap from 2 to
    // 4 and a tolerance of 0.5, a slab from 2.2 to 4.3 passes the test above but is 2.1 thick and
    // is refused.
    return h <= above->bottomY - below->topY;
}

}  // namespace Brisel
