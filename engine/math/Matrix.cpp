/*
 * Builds glm 4x4 transforms and takes them apart again. TRS writes the combined transform straight
 * into its columns, and the Extract functions read those columns back, so they depend on that
 * layout. Indexing picks a column first, so m[3] holds the translation.
 */
#include "engine/math/Matrix.h"

#include <cmath>

namespace engine {

Mat4 Translate(const Vec3& t) {
    Mat4 m(1.0f);
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 Rotate(const Quat& r) {
    return glm::mat4_cast(glm::normalize(r));
}

Mat4 Scale(const Vec3& s) {
    Mat4 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return m;
}

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 m = Rotate(r);
    // Scaling the columns of the rotation equals multiplying by a scale matrix on the right, which
    // saves a matrix product.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 Inverse(const Mat4& m) {
    return glm::inverse(m);
}
Mat4 Transpose(const Mat4& m) {
    return glm::transpose(m);
}

Vec3 MultiplyPoint(const Mat4& m, const Vec3& p) {
    const Vec4 r = m * Vec4(p, 1.0f);
    if (r.w == 0.0f) return Vec3(r);
    return Vec3(r) / r.w;
}

Vec3 MultiplyPoint3x4(const Mat4& m, const Vec3& p) {
    return Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[2]) * p.z + Vec3(m[3]);
}

Vec3 MultiplyVector(const Mat4& m, const Vec3& v) {
    return Vec3(m[0]) * v.x + Vec3(m[1]) * v.y + Vec3(m[2]) * v.z;
}

Mat4 ReflectionMatrix(const Vec4& plane) {
    const Vec3 n(plane);
    const float d = plane.w;
    Mat4 m(1.0f);
    // With n = (0, 1, 0) and d = -2, column 1 becomes (0, -1, 0) and the translation (0, 4, 0), so
    // y = 3 maps to 1.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            m[col][row] = (row == col ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
    m[3] = Vec4(-2.0f * d * n, 1.0f);
    return m;
}

Vec3 ExtractPosition(const Mat4& m) {
    return Vec3(m[3]);
}

Vec3 ExtractScale(const Mat4& m) {
    return {glm::length(m[0]), glm::length(m[1]), glm::length(m[2])};
}

Quat ExtractRotation(const Mat4& m) {
    return LookRotation(Vec3(m[2]), Vec3(m[1]));
}

bool NearlyEqual(const Mat4& a, const Mat4& b, float tolerance) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > tolerance) return false;
    return true;
}

}  // namespace engine
