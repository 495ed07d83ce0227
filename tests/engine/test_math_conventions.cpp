#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(MathConventions, AxisRotationsAreLeftHanded) {
    ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));   // yaw
    ExpectNear(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));  // pitch looks down
    ExpectNear(Euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));   // roll
}

TEST(MathConventions, EulerRoundTripsIntoCanonicalRange) {
    struct Case { Vec3 in, out; };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{80, 45, 10}, {80, 45, 10}},
        {{300, 200, 100}, {300, 200, 100}},
    };
    for (const auto& c : cases) ExpectNear(ToEuler(Euler(c.in)), c.out, 2e-3f);
}

TEST(MathConventions, GimbalCaseFoldsRollIntoYaw) {
    const Vec3 e = ToEuler(Euler(90, 30, 20));
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-4);
    // The rotation itself is unchanged.
    ExpectNear(Euler(e) * Vec3(1, 2, 3), Euler(90, 30, 20) * Vec3(1, 2, 3), 1e-3f);
}

TEST(MathConventions, NormalizeOfTinyVectorIsZero) {
    EXPECT_EQ(Normalize(Vec3(1e-6f, 0, 0)), Vec3(0));
    ExpectNear(Normalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
}
