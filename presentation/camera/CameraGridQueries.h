#pragma once
// What the camera pull-in asks of the grid world: whether a point is above
// the ground and where a camera ray first meets it. The live grid world
// answers through GridApiQueries; tests put their own answers (or counters)
// in between.

#include "engine/math/Math.h"

namespace Brisel {
class GridApi;
}

namespace Utils {

class CameraGridQueries {
public:
    virtual ~CameraGridQueries() = default;
    virtual bool IsAboveGround(const engine::Vec3& point) = 0;
    virtual bool GetRaycastPointByCamera(const engine::Vec3& start, const engine::Vec3& direction,
                                         float lengthOfRay, bool onlyMainland, bool clearDebugCurve,
                                         engine::Vec3& hitPoint) = 0;
};

// A loaded grid world's facade.
class GridApiQueries final : public CameraGridQueries {
public:
    explicit GridApiQueries(Brisel::GridApi& api) : api_(api) {}
    bool IsAboveGround(const engine::Vec3& point) override;
    bool GetRaycastPointByCamera(const engine::Vec3& start, const engine::Vec3& direction, float lengthOfRay,
                                 bool onlyMainland, bool clearDebugCurve, engine::Vec3& hitPoint) override;

private:
    Brisel::GridApi& api_;  // The world asked.
};

}  // namespace Utils
