#pragma once
// The static part of a grid world: the baked columns of the whole map.
// Read once from a block file; only the path-finding fields of its slabs
// change afterwards.

#include <cstdint>
#include <span>
#include <tuple>

#include "engine/math/Math.h"
#include "grid/model/ColliderShape.h"
#include "grid/model/CubeArray.h"
#include "grid/model/GridCube.h"
#include "grid/model/ICollidable.h"

namespace Brisel {

class StaticMap final : public ICollidable {
public:
    static constexpr float MIN_DIFF = 0.5f;
    static constexpr float MIN_Y = -1.0f;
    static constexpr float MAX_Y = 655.0f;
    static constexpr int HIT_TYPE_DEFAULT = 0;
    static constexpr int HIT_TYPE_ALWAYS_HIT_BY_CLICK = 1;
    static constexpr int HIT_TYPE_IGNORE_HIT = 2;

    StaticMap(ColliderShape<GridCube> collider, float maxHeightThatCanWalk, int maxRegionCubeCount,
              int totalCubeCount);

    float step() const { return collider.step; }
    std::span<GridCube> GetCubeArray(int gridX, int gridZ) { return collider.GetCubeArray(gridX, gridZ); }
    std::span<const GridCube> GetCubeArray(int gridX, int gridZ) const {
        return collider.GetCubeArray(gridX, gridZ);
    }

    const GridCube* GetBottomCube(const engine::Vec3& position) const;
    const GridCube* GetUnderfootingCube(const engine::Vec3& position) const;
    std::tuple<const GridCube*, int, int> GetUnderfootingCubeAndGrid(const engine::Vec3& position) const;
    const GridCube* GetCube(const engine::Vec3& position, float rangeY) const;
    std::tuple<const GridCube*, int, int> GetCubeAndGrid(const engine::Vec3& position, float rangeY) const;
    const GridCube* GetWalkableNeighbourCube(float currentCubeTopY, int neighbourGridX, int neighbourGridZ,
                                             float maxHeightThatCanWalk) const {
        return collider.GetWalkableNeighbourCube(currentCubeTopY, neighbourGridX, neighbourGridZ,
                                                 maxHeightThatCanWalk);
    }
    float GetLerpY(float x, float y, float z, float lerpableHeight) const override {
        return collider.GetLerpY(x, y, z, lerpableHeight);
    }
    std::pair<float, float> GetCenterXZ(float x, float z) const { return collider.GetCenterXZ(x, z); }
    engine::Vec3 GetCubePosition(int gridX, int gridZ, const GridCube& cube) const;

    // Appends the cell's slabs, bottom-up, to a merged column, owned by this map.
    void InsertCubeArrayTo(CubeArray& destCubeArray, float x, float z, float minHoleHeight);
    void InsertCubeArrayTo(CubeArray& destCubeArray, int gridX, int gridZ, float minHoleHeight);

    void Dispose() { collider.Dispose(); }

    ColliderShape<GridCube> collider;  // The static columns of the whole map.
    float maxHeightThatCanWalk;        // Largest step between neighbouring slabs; reach of height queries.
    int maxRegionCubeCount;            // Slabs in region 1 (the largest).
    int totalCubeCount;                // Slabs in the map (sizes the path finder's node pool).
};

}  // namespace Brisel
