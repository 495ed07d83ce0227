#pragma once
// One loaded grid world: the static map, the placed dynamic objects and the
// queries that look at both through merged columns.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Math.h"
#include "grid/model/CubeArray.h"
#include "grid/model/DynamicCollider.h"
#include "grid/model/GridCoords.h"
#include "grid/model/StaticMap.h"

namespace Brisel {

class GridRaycast;
class GridMove;
class JointGraph;
class GridArrange;

// Which placed object a merged column leaves out; nullopt leaves none out.
// The exclusion compares ids only.
using ExcludedUuid = std::optional<std::int64_t>;

class GridScene {
public:
    static constexpr float MIN_DIFF = 0.5f;
    static constexpr float LERP_AGENT_HEIGHT = 2.0f;

    explicit GridScene(std::unique_ptr<StaticMap> staticMap);
    ~GridScene();

    // A new merged column of a cell: its static slabs, then the slabs of each
    // placed object (other than excludedUuid) sampled at the cell's centre.
    CubeArrayPtr GetGridCubeArray(int gridX, int gridZ, float minHoleHeight, ExcludedUuid excludedUuid) const;
    CubeArrayPtr GetCubeArray(float x, float z, float minHoleHeight, ExcludedUuid excludedUuid) const;
    // The underfooting slab of the merged column, with a reference for the caller.
    CubeRef GetUnderfootingCube(int gridX, int gridZ, float currentY, float minHoleHeight,
                                ExcludedUuid excludedUuid) const;

    float GetLerp(float x, float y, float z, ExcludedUuid excludedUuid) const;
    float GetUnderfootingY(float x, float y, float z, bool isLerp, ExcludedUuid excludedUuid) const;
    int GetTerrainType(float x, float y, float z, ExcludedUuid excludedUuid) const;
    bool InGridScope(float x, float y, float z) const;
    bool IsAboveGround(const engine::Vec3& point) const;

    void Dispose();

    int GetGridByPosition(float position) const {
        return Brisel::GetGridByPosition(position, staticMap->step());
    }
    float GetPositionByGrid(int grid) const { return Brisel::GetPositionByGrid(grid, staticMap->step()); }
    // Keeps a coordinate inside cell gridX, 0.001 from its border.
    float AdjustMargin(int gridX, float localX) const;

    std::unique_ptr<StaticMap> staticMap;    // The baked columns.
    DynamicObjects dynamicObjects;           // Objects the scripts placed.
    std::unique_ptr<GridRaycast> raycast;    // Ray casts over this scene.
    std::unique_ptr<GridMove> move;          // Movement, walkability and airborne segments.
    std::unique_ptr<JointGraph> jointGraph;  // Jump links and region reachability.
    std::unique_ptr<GridArrange> arrange;    // Placement checks.
};

}  // namespace Brisel
