#pragma once
// Ray casts over the grid world, without the engine's physics: the ray is
// walked cell by cell and at each border its height span since the last
// border is tested against the slabs of the cell entered, with a rule per
// purpose (tap on the ground, camera, skill line, placement).

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/math/Math.h"
#include "grid/model/CubeArray.h"
#include "grid/model/GridCube.h"
#include "grid/debug/GridMarkers.h"
#include "grid/move/Line2DIterator.h"

namespace Brisel {

class GridScene;

class GridRaycast {
public:
    enum class EHitResult { None = 0, Hit = 1, Keep4Backtrace = 2, Backtrace = 3 };

    // A slab test: (start, unit direction, current, next, borderX, borderZ,
    // slab, onlyMainland) for static slabs; the merged form takes the slab's
    // index in its column instead of the flag. The point is set on a hit.
    using StaticCheck = EHitResult (GridRaycast::*)(const engine::Vec3&, const engine::Vec3&, float, float,
                                                    float, float, const GridCube&, bool, engine::Vec3&) const;
    using MergedCheck = EHitResult (GridRaycast::*)(const engine::Vec3&, const engine::Vec3&, float, float,
                                                    float, float, const CompositedCube&, int,
                                                    engine::Vec3&) const;

    explicit GridRaycast(GridScene& scene);

    engine::Vec3 GetRaycastPointByClickGround(const engine::Vec3& start, const engine::Vec3& direction,
                                              const engine::Vec3& playerPos, float lengthOfRay);
    std::pair<bool, engine::Vec3> GetRaycastPointByCamera(const engine::Vec3& start,
                                                          const engine::Vec3& direction, float lengthOfRay,
                                                          bool onlyMainland, bool clearDebugCurve);
    std::pair<bool, engine::Vec3> GetRaycastPointBySkill(const engine::Vec3& start, float maxAddY,
                                                         const engine::Vec3& end);
    std::pair<bool, engine::Vec3> GetRaycastPointByArrange(std::int64_t uuid, const engine::Vec3& start,
                                                           const engine::Vec3& direction, float lengthOfRay);
    void SetIngoreDynamicObjWhenClickGround(bool flag) { ingoreDynamicObjWhenClickGround = flag; }

    // The walkers. A length above 1000 raises std::invalid_argument("raylength > 1000").
    // A zero or non-finite direction, or a non-finite start or length, is a miss.
    std::pair<bool, engine::Vec3> GetRaycastPoint(const engine::Vec3& start, const engine::Vec3& direction,
                                                  float lengthOfRay, bool onlyMainland, StaticCheck checkHit,
                                                  bool debugDrawCurve) const;
    std::pair<bool, engine::Vec3> GetRaycastPointWithDynamicObj(std::int64_t uuid, const engine::Vec3& start,
                                                                const engine::Vec3& direction,
                                                                float lengthOfRay, MergedCheck checkHit,
                                                                bool debugDrawCurve) const;

    EHitResult CheckHitByNormal(const engine::Vec3& start, const engine::Vec3& d, float current, float next,
                                float borderX, float borderZ, const GridCube& cube, bool onlyMainland,
                                engine::Vec3& hitPoint) const;
    EHitResult CheckHitByClickGround(const engine::Vec3& start, const engine::Vec3& d, float current,
                                     float next, float borderX, float borderZ, const GridCube& cube,
                                     bool onlyMainland, engine::Vec3& hitPoint) const;
    EHitResult CheckHitByCamera(const engine::Vec3& start, const engine::Vec3& d, float current, float next,
                                float borderX, float borderZ, const GridCube& cube, bool onlyMainland,
                                engine::Vec3& hitPoint) const;
    EHitResult CheckHitBySkill(const engine::Vec3& start, const engine::Vec3& d, float current, float next,
                               float borderX, float borderZ, const CompositedCube& cube, int index,
                               engine::Vec3& hitPoint) const;
    EHitResult CheckHitByArrange(const engine::Vec3& start, const engine::Vec3& d, float current, float next,
                                 float borderX, float borderZ, const CompositedCube& cube, int index,
                                 engine::Vec3& hitPoint) const;

    static engine::Vec3 GetHitPoint(const engine::Vec3& start, const engine::Vec3& direction, float currentY,
                                    float nextY, float hitY, float borderX, float borderZ);
    static bool IsBetween(float x, float min, float max);

    GridScene& scene;                                     // The scene cast over.
    bool ingoreDynamicObjWhenClickGround = false;         // Tap casts leave placed objects out.
    EDrawPointType drawPointType = EDrawPointType::None;  // Marker type of the cast in progress.

private:
    EHitResult BandHit(const engine::Vec3& start, const engine::Vec3& d, float current, float next,
                       float borderX, float borderZ, float lo, float hi, bool lowest,
                       engine::Vec3& hitPoint) const;
};

}  // namespace Brisel
