#pragma once
// Engine math on GLM. Conventions (fixed for the whole project):
//  - left-handed, +X right, +Y up, +Z forward;
//  - rotations use the standard quaternion formulas: yaw +90 deg about +Y takes
//    +Z to +X, pitch +90 deg about +X takes +Z to -Y (positive pitch looks
//    down), roll +90 deg about +Z takes +X to +Y;
//  - Euler angles are degrees at every API; Euler(x, y, z) = Ry(y) * Rx(x) * Rz(z)
//    (roll first, then pitch, then yaw, about fixed axes);
//  - read back, every angle is in [0, 360) and x in [0, 90] or [270, 360); in the
//    gimbal case (x = +-90) z is 0.
//  - single precision throughout.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm::quat stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kPi = 3.1415927f;
constexpr float kEpsilonLength = 1e-5f;  // the engine's tolerance for vector equality and normalisation

// Rotation from Euler degrees (x pitch, y yaw, z roll).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler degrees of a rotation, normalised as described above.
Vec3 ToEuler(const Quat& q);
// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);

// Unit vector, or zero when the length is at most kEpsilonLength.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);

// Angle in [0, 360).
float Repeat360(float degrees);

}  // namespace engine
