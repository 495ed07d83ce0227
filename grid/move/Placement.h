#pragma once
// Placement checks: whether a point or a named dynamic shape, turned by a
// direction, finds room in the merged columns under it, and at which height
// it would stand.

#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "grid/model/DynamicCollider.h"
#include "grid/model/GridCube.h"

namespace Brisel {

class GridScene;

struct GridArrangeSetting {
    bool checkCubeArrange = false;             // Check every slab of a shape, not only its anchor point.
    float allowableErrorHeightDifference = 0;  // Height tolerance of the slab checks.
};

class GridArrange {
public:
    explicit GridArrange(GridScene& scene) : scene(scene) {}

    void setSetting(const GridArrangeSetting& value) { setting = value; }

    // A name that no shape map holds is checked as a point.
    bool CanArrangeAt(std::int64_t uuid, const std::string& colliderName, float agentHeight,
                      const engine::Vec3& position, const engine::Vec3& dir,
                      engine::Vec3& actualPosition) const;
    bool CanArrangeColliderAt(std::int64_t uuid, const DynamicCollider& collider, float agentHeight,
                              const engine::Vec3& position, const engine::Vec3& dir,
                              engine::Vec3& actualPosition) const;
    bool CanArrangePointAt(std::int64_t uuid, float agentHeight, const engine::Vec3& position,
                           engine::Vec3& actualPosition) const;
    bool CanArrangeCubeAt(std::int64_t uuid, const AbstractCube& cube, float anchorY,
                          const engine::Vec3& cubePosition, float& collideY) const;

    GridScene& scene;            // The owning scene.
    GridArrangeSetting setting;  // The scripts' placement settings; all zero until set.
};

}  // namespace Brisel
