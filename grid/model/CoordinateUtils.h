#pragma once
// Turning points and directions between the world's XZ plane and the frame
// of an object with a yaw. All results lie in the plane (Y = 0).

#include "engine/math/Math.h"

namespace Brisel {

class CoordinateUtils {
public:
    static engine::Vec3 ToWorldSpace(float localX, float localZ, float selfWorldX, float selfWorldZ,
                                     float selfRadians);
    static engine::Vec3 ToLocalSpace(float worldX, float worldZ, float selfWorldX, float selfWorldZ,
                                     float selfRadians);
    // Yaw of a horizontal direction: 0 along +Z, +pi/2 along +X.
    static float ToXZRadiansAngle(const engine::Vec3& dir);
    static engine::Vec3 TransformDirection(const engine::Vec3& baseDir, const engine::Vec3& localDir);
    static engine::Vec3 InverseTransformDirection(const engine::Vec3& worldDir, const engine::Vec3& localDir);
};

}  // namespace Brisel
