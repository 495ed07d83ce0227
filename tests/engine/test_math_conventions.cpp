/*
 * Checks the sign, range and tolerance rules of the engine's rotation math. Each rotation test
 * builds a quaternion from Euler degrees, then either turns a vector with it or reads the angles
 * back through ToEuler. One rotation has many Euler triples, so the harder cases compare rotated
 * vectors or quaternions instead of the input angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
constexpr testsupport::VecNear ExpectNear{1e-4f};
}  // namespace

TEST(MathConventions, AxisRotationsAreLeftHanded) {
    ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));   // yaw
    ExpectNear(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));  // pitch looks down
    ExpectNear(Euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));   // roll
}

TEST(MathConventions, EulerRoundTripsIntoCanonicalRange) {
    struct Case {
        Vec3 in, out;
    };
    // Negative angles come back with 360 added, so -10 reads as 350. A pitch of 300 stays as it is
    // because it already lies between 270 and 360.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}},
        {{80, 45, 10}, {80, 45, 10}}, {{300, 200, 100}, {300, 200, 100}},
    };
    for (const auto& c : cases)
        ExpectNear(ToEuler(Euler(c.in)), c.out, 2e-3f);
}

TEST(MathConventions, GimbalCaseFoldsRollIntoYaw) {
    // At pitch 90 the roll axis lies along the vertical yaw axis, so the two angles cannot be told
    // apart and roll is reported as 0.
    const Vec3 e = ToEuler(Euler(90, 30, 20));
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-4);
    // The rotation itself is unchanged.
    ExpectNear(Euler(e) * Vec3(1, 2, 3), Euler(90, 30, 20) * Vec3(1, 2, 3), 1e-3f);

    // Looking straight up as well, and with angles that need wrapping.
    const Vec3 more[] = {{-90, 30, 20}, {270, -45, 10}, {90, 0, 0}, {-90, 200, -100}};
    for (const Vec3& in : more) {
        SCOPED_TRACE(ToString(in));
        const Vec3 out = ToEuler(Euler(in));
        EXPECT_TRUE(std::fabs(out.x - 90) < 1e-2 || std::fabs(out.x - 270) < 1e-2);
        EXPECT_EQ(out.z, 0.0f);
        EXPECT_GE(out.y, 0.0f);
        EXPECT_LT(out.y, 360.0f);
        ExpectNear(Euler(out) * Vec3(1, 2, 3), Euler(in) * Vec3(1, 2, 3), 1e-3f);
    }
}

TEST(MathConventions, NormalizeOfTinyVectorIsZero) {
    // A length of 1e-6 counts as zero and gives an exact zero vector, not a unit vector along x.
    EXPECT_EQ(Normalize(Vec3(1e-6f, 0, 0)), Vec3(0));
    ExpectNear(Normalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
}

TEST(MathConventions, ReadBackIsCanonicalForAnyRotation) {
    // A grid of angles, including negative and beyond-360 inputs.
    for (float x = -400; x <= 400; x += 37)
        for (float y = -400; y <= 400; y += 53)
            for (float z = -400; z <= 400; z += 71) {
                const Quat q = Euler(x, y, z);
                const Vec3 e = ToEuler(q);
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360)
                    << ToString(e);
                // Pitch never passes the vertical: an input of x = 118 reads back as 62, with yaw
                // and roll each turned by 180.
                ASSERT_TRUE(e.x <= 90.01f || e.x >= 269.99f) << ToString(e);
                ASSERT_TRUE(NearlyEqual(Euler(e), q) || Angle(Euler(e), q) < 0.05f)
                    << ToString(Vec3(x, y, z)) << " -> " << ToString(e);
            }
}
