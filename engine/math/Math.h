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
#include <string>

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
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Euler degrees of a rotation, normalised as described above.
Vec3 ToEuler(const Quat& q);
// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);

// Unit vector, or zero when the length is at most kEpsilonLength.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);

// Angle in [0, 360).
float Repeat360(float degrees);

// --- Scalars --------------------------------------------------------------

inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// t wrapped into [0, length] (length > 0), also for negative t.
float Repeat(float t, float length);
// Signed shortest difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles along the shortest arc; t is clamped to [0, 1].
float LerpAngle(float a, float b, float t);
// Moves `current` towards `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
// Smallest power of two >= value; 0 for values <= 0.
int NextPowerOfTwo(int value);
// IEEE remainder: x - n*y with n the integer nearest x/y (ties to even), so the
// result lies in [-|y|/2, |y|/2].
double Remainder(double x, double y);
float Remainder(float x, float y);
// Float equality with a relative tolerance (and a tiny absolute floor).
bool Approximately(float a, float b);

// --- Interpolation --------------------------------------------------------

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec2 LerpUnclamped(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec4 LerpUnclamped(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}
// Normalised linear blend of rotations along the shorter way round.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat LerpUnclamped(const Quat& a, const Quat& b, float t);
// Spherical interpolation along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);

// Eases `current` towards `target` like a critically damped spring taking
// about `smoothTime` seconds, never overshooting; `velocity` carries the
// spring's speed from call to call. The step is `deltaTime` seconds and the
// speed at most `maxSpeed`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// --- Vectors and rotations -----------------------------------------------

// Angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
// Moves a point towards `target` by at most `maxDistance`, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Rotation whose +Z looks along `forward` and whose +Y lies in the plane of
// `forward` and `up`. Identity for a zero forward; when up is parallel to
// forward the shortest rotation from +Z is used.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle between two rotations in degrees, in [0, 180].
float Angle(const Quat& a, const Quat& b);

// Vector equality with the engine's tolerance: distance < kEpsilonLength.
bool NearlyEqual(const Vec2& a, const Vec2& b);
bool NearlyEqual(const Vec3& a, const Vec3& b);
bool NearlyEqual(const Vec4& a, const Vec4& b);
// Two rotations are equal when they turn every vector the same way (q and -q
// are the same rotation).
bool NearlyEqual(const Quat& a, const Quat& b);

// --- Text -------------------------------------------------------------------

// The one text form for vectors in logs: "(x.x, y.y, z.z)", one decimal,
// independent of the process locale, a half tenth rounded away from zero on
// the component's exact value (0.25 reads "0.3"; 0.35f, really 0.3499999,
// reads "0.3"). Quaternions print as (x, y, z, w).
std::string OneDecimal(float value);
std::string ToString(const Vec2& v);
std::string ToString(const Vec3& v);
std::string ToString(const Vec4& v);
std::string ToString(const Quat& q);

}  // namespace engine
