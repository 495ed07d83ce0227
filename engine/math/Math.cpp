/*
 * Implements the engine's rotations, angle arithmetic, easing, tolerant comparisons and vector
 * text on top of GLM. Degrees at the interface become radians just around the trigonometric calls.
 * Clamped blends limit t and pass on to their unclamped forms, and direction-based rotations rely
 * on Normalize returning zero for a degenerate vector, which they turn into identity. The
 * functions keep no state; SmoothDamp's velocity belongs to the caller.
 */
#include "engine/math/Math.h"

#include "engine/text/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

Quat Euler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3(0, 0, 1));
    // The rightmost factor acts first, so this order must stay matched with the matrix terms read
    // in ToEuler.
    return glm::normalize(qy * qx * qz);
}

float Repeat360(float degrees) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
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
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x, y, z;
    // Within about a quarter of a degree of straight up or down, cos(x) is close to zero and the
    // atan2 arguments used for y and z fade into rounding noise.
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

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor makes negative t wrap upwards: t = -1 with length 3 gives -1 + 3 = 2. The clamp
    // absorbs rounding at the ends.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// From 10 to 350 the wrapped difference is 340, which becomes -20; from 350 to 10 it is 20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // A zero step must leave here, since the overshoot branch divides by deltaTime.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A close rational fit of exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Keeps the real target, because `target` is overwritten below with one no farther away than
    // maxChange.
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        // `out` already equals the goal, so this sets the velocity to zero and the next call
        // starts at rest.
        velocity = (out - goal) / deltaTime;
    }
    return out;
}

// A negative maxDelta never snaps to the target and moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

int NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    // Subtracting one keeps exact powers unchanged. The shifts then fill every bit below the
    // highest: 9 becomes 8, then 15, and the result is 16, while 8 becomes 7 and returns to 8.
    unsigned v = static_cast<unsigned>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    // 2^30 is the largest power of two an int holds; larger inputs saturate there.
    if (v >= 0x40000000u) return 0x40000000;
    return static_cast<int>(v + 1);
}

double Remainder(double x, double y) {
    // Rounds the quotient to nearest, unlike fmod: 5 and 3 give -1, not 2.
    return std::remainder(x, y);
}
float Remainder(float x, float y) {
    return std::remainder(x, y);
}

bool Approximately(float a, float b) {
    // The relative part allows about 0.001 at 1000; the absolute floor lets two zeros pass the
    // strict comparison.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

Quat LerpUnclamped(const Quat& a, const Quat& b, float t) {
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    const float len = glm::length(r);
    return len > 0.0f ? r / len : Quat(1, 0, 0, 0);
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat bb = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        bb = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: the sine formula divides by ~0, blend linearly.
    if (cosTheta > 1.0f - 1e-6f) return LerpUnclamped(a, bb, t);
    // The flip and the threshold above leave an angle above zero and at most 90 degrees, so s is
    // not zero.
    const float angle = std::acos(cosTheta);
    const float s = std::sin(angle);
    const Quat r = (std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * bb) / s;
    return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

float Angle(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 diff = target - current;
    const float dist = glm::length(diff);
    // The zero test guards the division below. A negative maxDistance skips the snap and moves the
    // point away from the target.
    if (dist == 0.0f || (maxDistance >= 0.0f && dist <= maxDistance)) return target;
    return current + diff / dist * maxDistance;
}

Quat FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
    const Vec3 from = Normalize(fromIn);
    const Vec3 to = Normalize(toIn);
    if (from == Vec3(0) || to == Vec3(0)) return Quat(1, 0, 0, 0);
    const float d = glm::dot(from, to);
    if (d >= 1.0f - 1e-6f) return Quat(1, 0, 0, 0);
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), from);
        // `from` lies along X here, so the first cross product vanished and Y serves instead.
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), from);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // With d = cos(angle), (1 + d, cross) is the half-angle quaternion times 2cos(angle/2), so
    // normalising is enough. Perpendicular directions give w = 1 and a unit axis, which scale to
    // 0.707 each: 90 degrees. Opposite directions would give a zero quaternion, hence the branch
    // above.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 z = Normalize(forward);
    if (z == Vec3(0)) return Quat(1, 0, 0, 0);
    // Left-handed: right = up x forward (with +Y up and +Z forward this is +X).
    Vec3 x = glm::cross(up, z);
    const float xl = glm::length(x);
    if (xl < 1e-6f) return FromToRotation(Vec3(0, 0, 1), z);
    // Dividing by the length allows an `up` that is neither unit length nor perpendicular to
    // forward.
    x /= xl;
    const Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns: the images of +X, +Y and +Z
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below: 0.707 means 45
    // degrees, so 90 between the rotations. The absolute value treats q and -q alike.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

bool NearlyEqual(const Vec2& a, const Vec2& b) {
    // Comparing squared lengths avoids a square root.
    const Vec2 d = a - b;
    return glm::dot(d, d) < kEpsilonLength * kEpsilonLength;
}
bool NearlyEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < kEpsilonLength * kEpsilonLength;
}
bool NearlyEqual(const Vec4& a, const Vec4& b) {
    const Vec4 d = a - b;
    return glm::dot(d, d) < kEpsilonLength * kEpsilonLength;
}
bool NearlyEqual(const Quat& a, const Quat& b) {
    // Expects unit quaternions, as nothing is normalised here; the threshold accepts rotations up
    // to about 0.16 degrees apart.
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

// The vector and quaternion texts below all format their components here, so a change alters each
// of them, and the Bounds text too.
std::string OneDecimal(float value) {
    return FixedText(value, 1);
}

std::string ToString(const Vec2& v) {
    return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ")";
}
std::string ToString(const Vec3& v) {
    return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")";
}
std::string ToString(const Vec4& v) {
    return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ", " + OneDecimal(v.w) +
           ")";
}
std::string ToString(const Quat& q) {
    return "(" + OneDecimal(q.x) + ", " + OneDecimal(q.y) + ", " + OneDecimal(q.z) + ", " + OneDecimal(q.w) +
           ")";
}

}  // namespace engine
