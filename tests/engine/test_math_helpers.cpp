#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine/math/Math.h"
#include "engine/math/Matrix.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
constexpr testsupport::VecNear ExpectNear{1e-4f};
}  // namespace

TEST(MathAngles, DeltaAngleAndLerpAngleTakeTheShortestArc) {
    struct Case {
        float a, b, delta;
    };
    const Case cases[] = {
        {0, 90, 90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180},  // 180 stays +180, never -180
        {180, 0, 180}, {0, -180, 180}, {720, 30, 30},  {-30, 30, 60}, {0, 181, -179}, {90, 90, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4);
        EXPECT_NEAR(LerpAngle(c.a, c.b, 0.5f), c.a + c.delta * 0.5f, 1e-3);
        EXPECT_NEAR(LerpAngle(c.a, c.b, 1.0f), c.a + c.delta, 1e-3);
    }
    // t is clamped.
    EXPECT_NEAR(LerpAngle(350, 10, 2.0f), 370, 1e-3);
    EXPECT_NEAR(LerpAngle(350, 10, -1.0f), 350, 1e-3);
}

TEST(MathScalars, RepeatClampMoveTowardsPowerOfTwoRemainder) {
    EXPECT_FLOAT_EQ(Repeat(5.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Repeat(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Repeat(4.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(Repeat360(-90.0f), 270.0f);
    EXPECT_EQ(Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Clamp01(3.0f), 1.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);

    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // never overshoots
    ExpectNear(MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
    EXPECT_EQ(MoveTowards(Vec3(0), Vec3(3, 4, 0), 5.0f), Vec3(3, 4, 0));
    EXPECT_EQ(MoveTowards(Vec3(1), Vec3(1), 0.0f), Vec3(1));

    const std::pair<int, int> pow2[] = {{-5, 0}, {0, 0},     {1, 1},     {2, 2},
                                        {3, 4},  {255, 256}, {256, 256}, {257, 512}};
    for (auto [in, out] : pow2)
        EXPECT_EQ(NextPowerOfTwo(in), out) << in;

    // IEEE remainder rounds the quotient to the nearest integer, ties to even.
    EXPECT_DOUBLE_EQ(Remainder(1.5, 1.0), -0.5);
    EXPECT_DOUBLE_EQ(Remainder(2.5, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(Remainder(0.75, 1.0), -0.25);
    EXPECT_FLOAT_EQ(Remainder(-1.25f, 1.0f), -0.25f);
}

TEST(MathVectors, AngleAndToleranceEquality) {
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 0, 5)), 90, 1e-4);
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180, 1e-4);
    EXPECT_NEAR(Angle(Vec3(1, 1, 0), Vec3(1, 0, 0)), 45, 1e-3);
    EXPECT_EQ(Angle(Vec3(0), Vec3(1, 0, 0)), 0.0f);

    EXPECT_TRUE(NearlyEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.000009f)));
    EXPECT_FALSE(NearlyEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.00002f)));
    EXPECT_TRUE(NearlyEqual(Vec2(0, 0), Vec2(5e-6f, 5e-6f)));
    EXPECT_TRUE(NearlyEqual(Euler(0, 90, 0), -Euler(0, 90, 0)));  // q and -q: same rotation
    EXPECT_FALSE(NearlyEqual(Euler(0, 90, 0), Euler(0, 91, 0)));
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathRotations, LookRotationPointsPlusZAlongForward) {
    // Yaw of a direction is atan2(x, z): +X is a quarter turn right of +Z.
    ExpectNear(ToEuler(LookRotation(Vec3(1, 0, 0))), Vec3(0, 90, 0), 1e-3f);
    ExpectNear(ToEuler(LookRotation(Vec3(0, 0, -1))), Vec3(0, 180, 0), 1e-3f);
    ExpectNear(ToEuler(LookRotation(Vec3(0, -1, 1))), Vec3(45, 0, 0), 1e-3f);  // looking down is +pitch

    const Vec3 dirs[] = {{1, 2, 3}, {-4, 0.5f, 0.1f}, {0, 0, 1}, {0.3f, -0.9f, -0.2f}};
    for (const Vec3& d : dirs) {
        const Quat q = LookRotation(d, Vec3(0, 1, 0));
        ExpectNear(q * Vec3(0, 0, 1), glm::normalize(d));
        // Up stays in the vertical plane of forward: right is horizontal.
        EXPECT_NEAR((q * Vec3(1, 0, 0)).y, 0.0f, 1e-5);
        EXPECT_GT((q * Vec3(0, 1, 0)).y, 0.0f);
    }
    // Custom up: roll follows it.
    ExpectNear(LookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)) * Vec3(0, 1, 0), Vec3(1, 0, 0));
    // Zero forward gives identity; forward parallel to up still faces forward.
    EXPECT_TRUE(NearlyEqual(LookRotation(Vec3(0)), Quat(1, 0, 0, 0)));
    ExpectNear(LookRotation(Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(0, 1, 0));
    ExpectNear(LookRotation(Vec3(0, -2, 0)) * Vec3(0, 0, 1), Vec3(0, -1, 0));
}

TEST(MathRotations, SlerpLerpAndFromTo) {
    const Quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
    ExpectNear(ToEuler(Slerp(a, b, 0.5f)), Vec3(0, 45, 0), 1e-3f);
    ExpectNear(ToEuler(Slerp(a, b, 2.0f)), Vec3(0, 90, 0), 1e-3f);  // clamped
    ExpectNear(ToEuler(SlerpUnclamped(a, b, 2.0f)), Vec3(0, 180, 0), 1e-2f);
    ExpectNear(ToEuler(Lerp(a, b, 1.0f)), Vec3(0, 90, 0), 1e-3f);
    // The shorter way round, even when b is given with the opposite sign.
    ExpectNear(ToEuler(Slerp(Euler(0, 350, 0), -Euler(0, 10, 0), 0.5f)), Vec3(0, 0, 0), 1e-2f);
    EXPECT_NEAR(Angle(a, b), 90, 1e-3);
    EXPECT_NEAR(Angle(b, -b), 0, 1e-3);

    ExpectNear(FromToRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(FromToRotation(Vec3(0, 0, 1), Vec3(0, 0, -3)) * Vec3(0, 0, 1), Vec3(0, 0, -1));
}

TEST(MathText, VectorsPrintWithOneDecimalWhateverTheLocale) {
    // A locale with a decimal comma must not leak into log texts.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the check holds either way
    EXPECT_EQ(ToString(Vec3(1, -2.25f, 100.04f)), "(1.0, -2.3, 100.0)");
    EXPECT_EQ(ToString(Vec2(0.5f, 3)), "(0.5, 3.0)");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MathText, AHalfTenthRoundsAwayFromZeroOnTheExactValue) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.25f, "0.3"},     {-0.25f, "-0.3"},   {0.35f, "0.3"},  // 0.35f is 0.3499999940...
        {0.05f, "0.1"},     {0.04f, "0.0"},     {-0.04f, "0.0"},  {0.95f, "0.9"},  // 0.949999988...
        {9.95f, "9.9"},     {9.96f, "10.0"},    {2.5f, "2.5"},    {123456.75f, "123456.8"},
        {1e20f, "100000002004087734272.0"}, {0.0f, "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneDecimal(c.value), c.text) << c.value;
    EXPECT_EQ(ToString(Quat(0.25f, 0, 0, 1)), "(0.0, 0.0, 1.0, 0.3)");  // built w first, printed w last
}

TEST(MathMatrix, TrsInverseAndPointTransforms) {
    const Vec3 t(1, 2, 3), s(2, 3, 4);
    const Quat r = Euler(10, 20, 30);
    const Mat4 m = TRS(t, r, s);
    const Vec3 p(0.5f, -1, 2);
    ExpectNear(MultiplyPoint3x4(m, p), t + r * (s * p));
    ExpectNear(MultiplyPoint(m, p), t + r * (s * p));
    ExpectNear(MultiplyVector(m, p), r * (s * p));
    ExpectNear(MultiplyPoint3x4(Inverse(m), MultiplyPoint3x4(m, p)), p);
    ExpectNear(ExtractPosition(m), t);
    ExpectNear(ExtractScale(m), s);
    EXPECT_TRUE(NearlyEqual(ExtractRotation(m), r));

    // The 4x4 form divides by w; the affine form ignores the bottom row.
    Mat4 proj(1.0f);
    proj[2][3] = 1.0f;  // w = z
    proj[3][3] = 0.0f;
    ExpectNear(MultiplyPoint(proj, Vec3(2, 4, 2)), Vec3(1, 2, 1));
    ExpectNear(MultiplyPoint3x4(proj, Vec3(2, 4, 2)), Vec3(2, 4, 2));
}

TEST(MathMatrix, ReflectionMatrixMirrorsAcrossThePlane) {
    // Plane y = 1: n = (0, 1, 0), d = -1.
    const Mat4 m = ReflectionMatrix(Vec4(0, 1, 0, -1));
    ExpectNear(MultiplyPoint(m, Vec3(3, 4, 5)), Vec3(3, -2, 5));
    ExpectNear(MultiplyPoint(m, Vec3(7, 1, -2)), Vec3(7, 1, -2));  // on the plane: fixed
    ExpectNear(MultiplyVector(m, Vec3(1, 1, 0)), Vec3(1, -1, 0));
    // Reflecting twice is the identity; a tilted plane keeps point-to-plane distance.
    const Vec3 n = glm::normalize(Vec3(1, 2, -1));
    const Mat4 tilted = ReflectionMatrix(Vec4(n, 0.7f));
    EXPECT_TRUE(NearlyEqual(tilted * tilted, Mat4(1.0f), 1e-5f));
    const Vec3 q(0.3f, -2, 5);
    EXPECT_NEAR(glm::dot(n, MultiplyPoint(tilted, q)) + 0.7f, -(glm::dot(n, q) + 0.7f), 1e-4);
}
