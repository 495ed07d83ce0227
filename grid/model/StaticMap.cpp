/*
 * Looks up slabs in the baked columns of the map, either by world position or by cell, and copies
 * a cell's slabs into merged columns. Position queries first turn X and Z into a cell and then
 * search that column by height. The pointers returned refer to the map's own slabs, not to copies.
 */
#include "grid/model/StaticMap.h"

namespace Brisel {

using engine::Vec3;

StaticMap::StaticMap(ColliderShape<GridCube> collider_, float maxHeight, int maxRegion, int total)
    : collider(std::move(collider_)),
      maxHeightThatCanWalk(maxHeight),
      maxRegionCubeCount(maxRegion),
      totalCubeCount(total) {}

const GridCube* StaticMap::GetBottomCube(const Vec3& position) const {
    auto column = collider.GetCubeArrayByPosition(position.x, position.z);
    // Columns are stored bottom-up, so the front slab is the lowest.
    return column.empty() ? nullptr : &column.front();
}

const GridCube* StaticMap::GetUnderfootingCube(const Vec3& position) const {
    return std::get<0>(GetUnderfootingCubeAndGrid(position));
}

std::tuple<const GridCube*, int, int> StaticMap::GetUnderfootingCubeAndGrid(const Vec3& position) const {
    const int gx = GetGridByPosition(position.x, collider.step),
              gz = GetGridByPosition(position.z, collider.step);
    auto column = collider.GetCubeArray(gx, gz);
    // The cell indices are returned even when the slab is null.
    return {ColumnSearch::GetUnderfootingCube(column, position.y), gx, gz};
}

const GridCube* StaticMap::GetCube(const Vec3& position, float rangeY) const {
    return std::get<0>(GetCubeAndGrid(position, rangeY));
}

std::tuple<const GridCube*, int, int> StaticMap::GetCubeAndGrid(const Vec3& position, float rangeY) const {
    const int gx = GetGridByPosition(position.x, collider.step),
              gz = GetGridByPosition(position.z, collider.step);
    auto column = collider.GetCubeArray(gx, gz);
    return {ColumnSearch::GetCube(column, position.y, rangeY), gx, gz};
}

Vec3 StaticMap::GetCubePosition(int gridX, int gridZ, const GridCube& cube) const {
    // Gives the cell's centre at the slab's top: with step 0.5, cell (3, -2) and top 1.25 the
    // result is (1.75, 1.25, -0.75).
    return Vec3(GetPositionByGrid(gridX, collider.step), cube.topY, GetPositionByGrid(gridZ, collider.step));
}

void StaticMap::InsertCubeArrayTo(CubeArray& dest, float x, float z, float minHoleHeight) {
    InsertCubeArrayTo(dest, GetGridByPosition(x, collider.step), GetGridByPosition(z, collider.step),
                      minHoleHeight);
}

void StaticMap::InsertCubeArrayTo(CubeArray& dest, int gridX, int gridZ, float minHoleHeight) {
    // Slab heights are already in world space, so no base is added, and passing this map as owner
    // lets later height queries come back to its GetLerpY.
    for (const GridCube& c : collider.GetCubeArray(gridX, gridZ))
        dest.AppendCube(this, c.GetTerrainType(), c.topY, c.bottomY, minHoleHeight);
}

}  // namespace Brisel
