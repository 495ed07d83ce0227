#include "engine/math/Math.h"

#include <cmath>

namespace engine {

Quat Euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm matrices are column-major: m[col][row]. With M = Ry Rx Rz:
    //   M(1,2) = -sin(x), M(0,2) = sin(y)cos(x), M(2,2) = cos(y)cos(x),
    //   M(1,0) = cos(x)sin(z), M(1,1) = cos(x)cos(z).
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal: z is folded into y.
        x = sx > 0 ? kPi * 0.5f : -kPi * 0.5f;
        z = 0.0f;
        // With z = 0, M = Ry Rx: M(0,0) = cos y, M(2,0) = -sin y.
        y = std::atan2(-m[0][2], m[0][0]);
    } else {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return Vec3(Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalize(axis);
    if (n == Vec3(0)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Vec3 Normalize(const Vec3& v) {
    const float len = glm::length(v);
    return len > kEpsilonLength ? v / len : Vec3(0);
}

Vec2 Normalize(const Vec2& v) {
    const float len = glm::length(v);
    return len > kEpsilonLength ? v / len : Vec2(0);
}

}  // namespace engine
