/*
 * Answers ground, terrain and scope questions for one world, mostly by building a fresh merged
 * column for the cell asked about and searching it. Static slabs go in first, then those of the
 * placed objects that are not excluded, and the slab found leads back to its owner for an
 * interpolated height. The movement and query helpers are built with a reference to this scene.
 * Disposal drops the static map, after which the queries that test for it return an empty column
 * or false.
 */
#include "grid/model/GridScene.h"

#include <cmath>

#include "grid/move/GridMove.h"
#include "grid/move/GridRaycast.h"
#include "grid/move/JumpLink.h"
#include "grid/move/Placement.h"

namespace Brisel {

GridScene::GridScene(std::unique_ptr<StaticMap> map)
    : staticMap(std::move(map)),
      raycast(std::make_unique<GridRaycast>(*this)),
      move(std::make_unique<GridMove>(*this)),
      jointGraph(std::make_unique<JointGraph>(*this)),
      arrange(std::make_unique<GridArrange>(*this)) {}

// Defined here because destroying the unique_ptr members needs the complete helper types, which
// the header only forward declares.
GridScene::~GridScene() = default;

CubeArrayPtr GridScene::GetGridCubeArray(int gridX, int gridZ, float minHoleHeight,
                                         ExcludedUuid excludedUuid) const {
    CubeArrayPtr column(CubeArray::Create());
    if (!staticMap) return column;
    staticMap->InsertCubeArrayTo(*column, gridX, gridZ, minHoleHeight);
    const float cx = GetPositionByGrid(gridX), cz = GetPositionByGrid(gridZ);
    for (const auto& o : dynamicObjects.All())
        if (!excludedUuid || o->uuid != *excludedUuid) o->InsertCubeArrayTo(*column, cx, cz, minHoleHeight);
    return column;
}

CubeArrayPtr GridScene::GetCubeArray(float x, float z, float minHoleHeight, ExcludedUuid excludedUuid) const {
    return GetGridCubeArray(GetGridByPosition(x), GetGridByPosition(z), minHoleHeight, excludedUuid);
}

CubeRef GridScene::GetUnderfootingCube(int gridX, int gridZ, float currentY, float minHoleHeight,
                                       ExcludedUuid excludedUuid) const {
    CubeArrayPtr column = GetGridCubeArray(gridX, gridZ, minHoleHeight, excludedUuid);
    CompositedCube* c = column->GetUnderfootingCube(currentY);
    // The count is raised while the column is still alive, because the column goes out of scope on
    // return.
    if (c) c->_increaseRefCnt();
    return CubeRef(c);
}

float GridScene::GetLerp(float x, float y, float z, ExcludedUuid excludedUuid) const {
    CubeArrayPtr column = GetCubeArray(x, z, CubeArray::LERP_MIN_HOLE_HEIGHT, excludedUuid);
    const CompositedCube* c = column->GetUnderfootingCube(y);
    if (!c) return y;
    return c->colliderObject->GetLerpY(x, y, z, staticMap->maxHeightThatCanWalk);
}

float GridScene::GetUnderfootingY(float x, float y, float z, bool isLerp, ExcludedUuid excludedUuid) const {
    CubeArrayPtr column = GetCubeArray(x, z, CubeArray::LERP_MIN_HOLE_HEIGHT, excludedUuid);
    const CompositedCube* c = column->GetUnderfootingCube(y);
    if (!c) return y;
    if (!isLerp) return c->topY;
    // The slab's top goes in as the height, where GetLerp passes the caller's y. A dynamic object
    // with nothing to interpolate hands that input back, so here the answer falls back to the top.
    return c->colliderObject->GetLerpY(x, c->topY, z, staticMap->maxHeightThatCanWalk);
}

int GridScene::GetTerrainType(float x, float y, float z, ExcludedUuid excludedUuid) const {
    CubeArrayPtr column = GetCubeArray(x, z, CubeArray::LERP_MIN_HOLE_HEIGHT, excludedUuid);
    const CompositedCube* c = column->GetUnderfootingCube(y);
    // The negated comparison also turns a NaN height into TERRAIN_TYPE_INVALID. With a reach of
    // 0.5 and a top of 3, y 3.4 gets the slab's type and 3.6 does not.
    if (!c || !(std::fabs(y - c->topY) <= staticMap->maxHeightThatCanWalk))
        return GridCube::TERRAIN_TYPE_INVALID;
    return c->terrainType;
}

bool GridScene::InGridScope(float x, float /*y*/, float z) const {
    return staticMap && staticMap->collider.IsGridValid(GetGridByPosition(x), GetGridByPosition(z));
}

bool GridScene::IsAboveGround(const engine::Vec3& point) const {
    if (!staticMap) return false;
    const GridCube* bottom = staticMap->GetBottomCube(point);
    return bottom && point.y > bottom->bottomY;
}

void GridScene::Dispose() {
    if (staticMap) staticMap->Dispose();
    staticMap.reset();
    dynamicObjects.Clear();
    raycast.reset();
    if (jointGraph) {
        jointGraph->joinpointMap.clear();
        jointGraph->joinRegionMap.clear();
    }
}

float GridScene::AdjustMargin(int gridX, float localX) const {
    const int d = GetGridByPosition(localX) - gridX;
    if (d == 0) return localX;
    const float step = staticMap->step();
    // With step 0.5 and cell 3, a coordinate of 2.0 already counts as cell 4 and is pulled back to
    // 1.999. The same arithmetic serves Z.
    if (d > 0) return step * static_cast<float>(gridX + 1) - 0.001f;
    return step * static_cast<float>(gridX) + 0.001f;
}

}  // namespace Brisel
