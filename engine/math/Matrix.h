#pragma once
// Mat4 helpers. glm matrices are column-major and act on column vectors:
// p' = M * p, so TRS(t, r, s) scales first, then rotates, then translates.

#include "engine/math/Math.h"

namespace engine {

Mat4 TRS(const Vec3& translation, const Quat& rotation, const Vec3& scale);
Mat4 Translate(const Vec3& translation);
Mat4 Rotate(const Quat& rotation);
Mat4 Scale(const Vec3& scale);
Mat4 Inverse(const Mat4& m);
Mat4 Transpose(const Mat4& m);

// Full 4x4 transform of a point with the perspective divide (w = 0 leaves the
// point undivided rather than producing infinities).
Vec3 MultiplyPoint(const Mat4& m, const Vec3& p);
// Affine transform of a point: the 3x4 part only, no divide (faster, for
// ordinary object transforms).
Vec3 MultiplyPoint3x4(const Mat4& m, const Vec3& p);
// Transform of a direction: the 3x3 part only, translation ignored.
Vec3 MultiplyVector(const Mat4& m, const Vec3& v);

// Reflection about the plane n . p + d = 0 given as (n.x, n.y, n.z, d) with a
// unit normal: linear part I - 2 n n^T, translation -2 d n.
Mat4 ReflectionMatrix(const Vec4& plane);

// Decomposition helpers for matrices built by TRS (no shear).
Vec3 ExtractPosition(const Mat4& m);
Vec3 ExtractScale(const Mat4& m);     // lengths of the first three columns
Quat ExtractRotation(const Mat4& m);  // look rotation of column 2 with column 1 as up

bool NearlyEqual(const Mat4& a, const Mat4& b, float tolerance = 1e-5f);

}  // namespace engine
