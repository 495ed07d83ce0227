/*
 * Builds merged columns from pooled slabs and counts who still uses each slab. A column comes from
 * Create, is filled by AppendCube one slab at a time, and goes back through _release. Slabs stay
 * sorted bottom-up with gaps of at least the minimum hole height, provided every append to a
 * column uses the same minimum.
 */
#include "grid/model/CubeArray.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace Brisel {

void CompositedCube::Init(ICollidable* owner, int terrain, float top, float bottom) {
    colliderObject = owner;
    terrainType = terrain;
    topY = top;
    bottomY = bottom;
}

void CompositedCube::Reset() {
    colliderObject = nullptr;
}

void CompositedCube::ReplaceTop(ICollidable* owner, int terrain, float top) {
    colliderObject = owner;
    terrainType = terrain;
    topY = top;
}

void CompositedCube::ReplaceBottom(float bottom) {
    bottomY = std::min(bottomY, bottom);
}

ObjectPool<CompositedCube>& CubeArray::cubePool() {
    static ObjectPool<CompositedCube> pool(16, "CompositedCube");
    return pool;
}

ObjectPool<CubeArray>& CubeArray::cubeArrayPool() {
    static ObjectPool<CubeArray> pool(4, "CubeArray");
    return pool;
}

CubeArray* CubeArray::Create() {
    return cubeArrayPool().Get();
}

// Gives up only the column's own references, so a slab held by a CubeRef outlives it. The list
// must be emptied before pooling, since Create does not clear it.
void CubeArray::_release() {
    for (CompositedCube* c : cubeArray)
        _decreaseRefCntAndAutoRelease(c);
    cubeArray.clear();
    cubeArrayPool().Release(this);
}

CompositedCube* CubeArray::_createCubeAndIncreaseRefCnt(ICollidable* owner, int terrain, float top,
                                                        float bottom) {
    CompositedCube* c = cubePool().Get();
    c->Init(owner, terrain, top, bottom);
    c->_increaseRefCnt();
    return c;
}

void CubeArray::_decreaseRefCntAndAutoRelease(CompositedCube* cube) {
    if (!cube) return;
    const int left = cube->_decreaseRefCnt();
    if (left > 0) return;
    if (left < 0) throw std::logic_error("Illegal refCnt");
    cube->Reset();
    cubePool().Release(cube);
}

// The new reference is taken first; if both arguments are the same slab, the reverse order could
// send it to the pool while still in use.
CompositedCube* CubeArray::_swapRef(CompositedCube* oldCube, CompositedCube* newCube) {
    if (newCube) newCube->_increaseRefCnt();
    _decreaseRefCntAndAutoRelease(oldCube);
    return newCube;
}

// With hole height 1.5 and slabs 0 to 2 and 5 to 6, adding 3 to 4 leaves a gap of 1 on each side,
// so all three fuse into one slab from 0 to 6, with the top owner of the upper one. A gap of
// exactly 1.5 stays open.
void CubeArray::AppendCube(ICollidable* owner, int terrain, float topY, float bottomY, float minHoleHeight) {
    std::size_t i = 0;
    while (i < cubeArray.size() && cubeArray[i]->topY + minHoleHeight <= bottomY)
        ++i;
    if (i == cubeArray.size()) {
        cubeArray.push_back(_createCubeAndIncreaseRefCnt(owner, terrain, topY, bottomY));
        return;
    }
    CompositedCube* c = cubeArray[i];
    if (topY <= c->bottomY - minHoleHeight) {
        cubeArray.insert(cubeArray.begin() + static_cast<std::ptrdiff_t>(i),
                         _createCubeAndIncreaseRefCnt(owner, terrain, topY, bottomY));
        return;
    }
    c->ReplaceBottom(bottomY);
    // An equal or lower top changes neither owner nor terrain.
    if (topY <= c->topY) return;
    c->ReplaceTop(owner, terrain, topY);
    // The raised top may now close the gap to slabs above. Each is absorbed, and one reaching at
    // least as high passes on its top, owner and terrain before its reference is dropped.
    while (i + 1 < cubeArray.size() && cubeArray[i + 1]->bottomY - minHoleHeight < topY) {
        CompositedCube* d = cubeArray[i + 1];
        if (topY <= d->topY) c->ReplaceTop(d->colliderObject, d->terrainType, d->topY);
        cubeArray.erase(cubeArray.begin() + static_cast<std::ptrdiff_t>(i + 1));
        _decreaseRefCntAndAutoRelease(d);
    }
}

// Matches by pointer, not by height; the topmost slab and a slab from another column both give
// null.
CompositedCube* CubeArray::GetUpCube(const CompositedCube* downCube) const {
    for (std::size_t i = 0; i + 1 < cubeArray.size(); ++i)
        if (cubeArray[i] == downCube) return cubeArray[i + 1];
    return nullptr;
}

CompositedCube* CubeArray::get(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range(fmt::format("index {} outside a column of {} slabs", index, Count()));
    return cubeArray[static_cast<std::size_t>(index)];
}

std::string CubeArray::ToString() const {
    std::string s = "[";
    for (const CompositedCube* c : cubeArray)
        s += fmt::format("({}, {}),", c->topY, c->bottomY);
    s += "]";
    return s;
}

}  // namespace Brisel
