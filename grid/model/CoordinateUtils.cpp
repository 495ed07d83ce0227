/*
 * Rotates and shifts XZ coordinates using one yaw convention, given either as radians or as a
 * direction vector.
 */
#include "grid/model/CoordinateUtils.h"

#include <cmath>

namespace Brisel {

using engine::Vec3;

// Rotates first, then shifts: at yaw pi/2, local (0, 1) lands one unit along +X from the object.
Vec3 CoordinateUtils::ToWorldSpace(float localX, float localZ, float selfWorldX, float selfWorldZ,
                                   float selfRadians) {
    const float c = std::cos(selfRadians), s = std::sin(selfRadians);
    return Vec3(c * localX + s * localZ + selfWorldX, 0, c * localZ - s * localX + selfWorldZ);
}

// Undoes ToWorldSpace, so the shift must come off before the rotation.
Vec3 CoordinateUtils::ToLocalSpace(float worldX, float worldZ, float selfWorldX, float selfWorldZ,
                                   float selfRadians) {
    const float c = std::cos(selfRadians), s = std::sin(selfRadians);
    const float dx = worldX - selfWorldX, dz = worldZ - selfWorldZ;
    return Vec3(dx * c - dz * s, 0, dz * c + dx * s);
}

float CoordinateUtils::ToXZRadiansAngle(const Vec3& dir) {
    return std::atan2(dir.x, dir.z);
}

// baseDir acts as (sin, cos) of the yaw, so it must have unit length or the result is scaled.
Vec3 CoordinateUtils::TransformDirection(const Vec3& baseDir, const Vec3& localDir) {
    return Vec3(baseDir.z * localDir.x + baseDir.x * localDir.z, 0,
                baseDir.z * localDir.z - baseDir.x * localDir.x);
}

// Here the second argument is the frame's forward direction, the role baseDir has above: world +X
// in a frame facing +X gives local +Z.
Vec3 CoordinateUtils::InverseTransformDirection(const Vec3& worldDir, const Vec3& localDir) {
    return Vec3(worldDir.x * localDir.z - worldDir.z * localDir.x, 0,
                worldDir.x * localDir.x + worldDir.z * localDir.z);
}

}  // namespace Brisel
