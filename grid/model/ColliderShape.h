#pragma once
// A rectangular grid of cube columns: the static map's whole ground, or a
// dynamic shape's small grid. Every slab lives in one flat array; a cell
// is a range of it, so an empty cell costs nothing but its offset.

#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "grid/model/ColumnSearch.h"
#include "grid/model/GridCoords.h"

namespace Brisel {

template <class T>
class ColliderShape {
public:
    ColliderShape() = default;
    // cubes: every column's slabs, X-major (for x, for z), each bottom-up;
    // offsets: gridCountX * gridCountZ + 1 starts into cubes.
    ColliderShape(std::uint16_t countX, std::uint16_t countZ, float step_, std::vector<T> cubes,
                  std::vector<std::uint32_t> offsets)
        : gridCountX(countX),
          gridCountZ(countZ),
          step(step_),
          cubes_(std::move(cubes)),
          offsets_(std::move(offsets)) {}

    bool IsGridValid(int gridX, int gridZ) const {
        return gridX >= 0 && gridX < gridCountX && gridZ >= 0 && gridZ < gridCountZ;
    }

    // The column of a cell; empty outside the grid (and after Dispose).
    std::span<T> GetCubeArray(int gridX, int gridZ) {
        if (!IsGridValid(gridX, gridZ) || offsets_.empty()) return {};
        const std::size_t i = static_cast<std::size_t>(gridX) * gridCountZ + static_cast<std::size_t>(gridZ);
        return std::span<T>(cubes_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]);
    }
    std::span<const T> GetCubeArray(int gridX, int gridZ) const {
        return const_cast<ColliderShape*>(this)->GetCubeArray(gridX, gridZ);
    }
    std::span<const T> GetCubeArrayByPosition(float x, float z) const {
        return GetCubeArray(GetGridByPosition(x, step), GetGridByPosition(z, step));
    }

    std::pair<float, float> GetCenterXZ(float x, float z) const {
        return {GetPositionByGrid(GetGridByPosition(x, step), step),
                GetPositionByGrid(GetGridByPosition(z, step), step)};
    }

    const T* GetWalkableNeighbourCube(float currentCubeTopY, int neighbourGridX, int neighbourGridZ,
                                      float maxHeightThatCanWalk) const {
        auto column = GetCubeArray(neighbourGridX, neighbourGridZ);
        return ColumnSearch::GetCube(column, currentCubeTopY, maxHeightThatCanWalk);
    }

    const T* GetLerpableCube(int gridX, int gridZ, float y, float lerpableHeight) const {
        auto column = GetCubeArray(gridX, gridZ);
        return ColumnSearch::GetCube(column, y, lerpableHeight);
    }

    // Bilinear ground height around (x, z), taken from the slabs within
    // reach of y in the cell and its three nearest neighbours.
    float GetLerpY(float x, float y, float z, float lerpableHeight) const {
        const int gx = GetGridByPosition(x, step), gz = GetGridByPosition(z, step);
        const T* c00 = GetLerpableCube(gx, gz, y, lerpableHeight);
        if (!c00) return y;
        const float h00 = c00->TopY();
        const float cx = GetPositionByGrid(gx, step), cz = GetPositionByGrid(gz, step);
        const int nx = x >= cx ? gx + 1 : gx - 1;
        const int nz = z >= cz ? gz + 1 : gz - 1;
        const T* cX = GetLerpableCube(nx, gz, h00, lerpableHeight);
        const T* cZ = GetLerpableCube(gx, nz, h00, lerpableHeight);
        const T* cXZ = GetLerpableCube(nx, nz, h00, lerpableHeight);
        const float hX = cX ? cX->TopY() : (cXZ ? (h00 + cXZ->TopY()) / 2 : h00);
        const float hZ = cZ ? cZ->TopY() : (cXZ ? (h00 + cXZ->TopY()) / 2 : h00);
        const float hXZ = cXZ ? cXZ->TopY() : (hX + hZ) / 2;
        const float fx = std::fabs(x - cx) / step, fz = std::fabs(z - cz) / step;
        return (1 - fz) * ((1 - fx) * h00 + fx * hX) + fz * ((1 - fx) * hZ + fx * hXZ);
    }

    // Drops every slab; every cell then reads as empty.
    void Dispose() {
        cubes_.clear();
        cubes_.shrink_to_fit();
        offsets_.clear();
        offsets_.shrink_to_fit();
    }

    std::size_t CubeCount() const { return cubes_.size(); }

    std::uint16_t gridCountX = 0;  // Cells along X.
    std::uint16_t gridCountZ = 0;  // Cells along Z.
    float step = 0;                // Cell size.

private:
    std::vector<T> cubes_;                // Every slab, column after column.
    std::vector<std::uint32_t> offsets_;  // Start of each column in cubes_, plus the end.
};

}  // namespace Brisel
