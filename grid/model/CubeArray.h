#pragma once
// The merged column of one cell: the static slabs and the slabs of every
// placed dynamic shape over the cell, fused wherever the gap between two is
// lower than the minimum hole height. Built per query from pooled objects;
// the caller releases it exactly once (CubeArrayPtr does that).

#include <memory>
#include <string>
#include <vector>

#include "grid/model/ColumnSearch.h"
#include "grid/model/GridCube.h"
#include "grid/model/ICollidable.h"
#include "grid/model/ObjectPool.h"

namespace Brisel {

// A slab of a merged column, reference-counted: one reference per column
// holding it, plus one per caller that keeps it after the column is gone.
class CompositedCube final : public AbstractCube {
public:
    float TopY() const override { return topY; }
    float BottomY() const override { return bottomY; }
    int TerrainType() const override { return terrainType; }

    void Init(ICollidable* colliderObject, int terrainType, float topY, float bottomY);
    void Reset();
    void ReplaceTop(ICollidable* colliderObject, int terrainType, float topY);
    void ReplaceBottom(float bottomY);  // keeps the lower of the two bottoms
    int _increaseRefCnt() { return ++refCnt; }
    int _decreaseRefCnt() { return --refCnt; }

    ICollidable* colliderObject = nullptr;  // Owner of the slab's top (static map or placed object).
    int terrainType = 0;                    // Static terrain type, or -2 for a placed object.
    float topY = 0;                         // Top height (world).
    float bottomY = 0;                      // Bottom height (world).
    int refCnt = 0;                         // References held.
};

class CubeArray {
public:
    // Hole height the height queries and the ray casts merge with.
    static constexpr float LERP_MIN_HOLE_HEIGHT = 1.5f;

    static ObjectPool<CompositedCube>& cubePool();  // capacity 16
    static ObjectPool<CubeArray>& cubeArrayPool();  // capacity 4

    static CubeArray* Create();
    void _release();

    static CompositedCube* _createCubeAndIncreaseRefCnt(ICollidable* colliderObject, int terrainType,
                                                        float topY, float bottomY);
    // Gives back one reference; the last one returns the slab to its pool.
    // Throws std::logic_error("Illegal refCnt") when none was held.
    static void _decreaseRefCntAndAutoRelease(CompositedCube* cube);
    static CompositedCube* _swapRef(CompositedCube* oldCube, CompositedCube* newCube);

    void AppendCube(ICollidable* colliderObject, int terrainType, float topY, float bottomY,
                    float minHoleHeight);
    CompositedCube* GetUnderfootingCube(float currentY) {
        return ColumnSearch::GetUnderfootingCube(cubeArray, currentY);
    }
    CompositedCube* GetUpCube(const CompositedCube* downCube) const;

    int Count() const { return static_cast<int>(cubeArray.size()); }
    CompositedCube* get(int index) const;  // std::out_of_range outside the list
    std::string ToString() const;

    // The generic column searches, as the rest of the grid knows them.
    template <class Column>
    static auto GetCube(Column& column, float y, float rangeY) {
        return ColumnSearch::GetCube(column, y, rangeY);
    }
    template <class Column>
    static auto GetUnderfootingCube(Column& column, float currentY) {
        return ColumnSearch::GetUnderfootingCube(column, currentY);
    }

    std::vector<CompositedCube*> cubeArray;  // Slabs bottom-up.
};

struct CubeArrayRelease {
    void operator()(CubeArray* array) const { array->_release(); }
};
using CubeArrayPtr = std::unique_ptr<CubeArray, CubeArrayRelease>;

// An extra reference on a merged slab, given back when the holder goes.
class CubeRef {
public:
    CubeRef() = default;
    explicit CubeRef(CompositedCube* adoptedReference) : cube_(adoptedReference) {}
    ~CubeRef() { CubeArray::_decreaseRefCntAndAutoRelease(cube_); }
    CubeRef(CubeRef&& other) noexcept : cube_(other.cube_) { other.cube_ = nullptr; }
    CubeRef& operator=(CubeRef&& other) noexcept {
        if (this != &other) {
            CubeArray::_decreaseRefCntAndAutoRelease(cube_);
            cube_ = other.cube_;
            other.cube_ = nullptr;
        }
        return *this;
    }
    CompositedCube* get() const { return cube_; }
    CompositedCube* operator->() const { return cube_; }
    explicit operator bool() const { return cube_ != nullptr; }

private:
    CompositedCube* cube_ = nullptr;  // Slab whose extra reference this holds.
};

}  // namespace Brisel
