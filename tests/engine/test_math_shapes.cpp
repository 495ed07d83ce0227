/*
 * Checks the value types for colours, rectangles, boxes and planes with small hand-computed cases.
 * Exact comparison is used where the floats come out exactly, and a tolerance where rounding can
 * enter. The edge rules differ between the types: Rect leaves out its maximum edges, while Bounds
 * counts its faces as inside and touching boxes as intersecting. The ray tests check both the
 * returned hit flag and the distance written through the output argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

using namespace engine;

TEST(MathColor, MultipliesPerComponentAndBlendsLinearly) {
    const Color c = Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f);
    EXPECT_EQ(c, Color(0.25f, 0.5f, 0.25f, 0.5f));
    // A scalar scales alpha along with the colour channels, so alpha 1 becomes 0.5.
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 1) * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_TRUE(NearlyEqual(Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
    EXPECT_EQ(Lerp(Color::black(), Color::white(), 7.0f), Color::white());  // clamped
    // With t = -0.5 the result is 0 + (1 - 0) * -0.5, so neither t nor the resulting components
    // are clamped.
    EXPECT_TRUE(NearlyEqual(LerpUnclamped(Color::clear(), Color(1, 1, 1, 1), -0.5f),
                            Color(-0.5f, -0.5f, -0.5f, -0.5f)));
    EXPECT_EQ(Color::red().WithAlpha(0.0f), Color(1, 0, 0, 0));
    EXPECT_EQ(ToString(Color(1, 0.5f, 0, 1)), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

TEST(MathRect, EdgesContainmentAndOverlap) {
    // The arguments are x, y, width and height, so the maximum corner is (10 + 30, 20 + 40) = (40,
    // 60).
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.min(), Vec2(10, 20));
    EXPECT_EQ(r.max(), Vec2(40, 60));
    EXPECT_EQ(r.center(), Vec2(25, 40));
    // MinMaxRect takes two corners instead, which gives a width of 4 - 1 = 3 and a height of 6 - 2
    // = 4.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));

    struct Case {
        Vec2 p;
        bool inside;
    };
    // Minimum edges are inside and maximum edges outside, so a point on the border shared by two
    // adjacent rectangles belongs to one of them only.
    const Case points[] = {{{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
                           {{25, 60}, false}, {{9.9f, 30}, false},    {{25, 40}, true}};
    for (const auto& c : points)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));   // touching edge only
    EXPECT_TRUE(r.Overlaps(Rect(0, 0, 100, 100)));  // containing
    // A negative width still reports ordered edges.
    const Rect flipped(40, 20, -30, 40);
    EXPECT_EQ(flipped.xMin(), 10);
    EXPECT_EQ(flipped.xMax(), 40);
    EXPECT_TRUE(flipped.Contains(Vec2(15, 30)));
}

TEST(MathBounds, EncapsulateContainsIntersects) {
    // The second argument is the full size, not the half extent: size 2 around the origin spans -1
    // to 1.
    Bounds b(Vec3(0), Vec3(2, 2, 2));
    EXPECT_EQ(b.min(), Vec3(-1));
    EXPECT_EQ(b.max(), Vec3(1));
    // Growing to x = 3 keeps the old minimum of -1, so the centre moves to 1 and the width becomes
    // 4.
    b.Encapsulate(Vec3(3, 0, 0));
    EXPECT_EQ(b.min(), Vec3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vec3(3, 1, 1));
    EXPECT_EQ(b.center, Vec3(1, 0, 0));
    EXPECT_EQ(b.size(), Vec3(4, 2, 2));
    b.Encapsulate(Bounds(Vec3(0, 5, 0), Vec3(1)));
    EXPECT_EQ(b.max(), Vec3(3, 5.5f, 1));

    const Bounds unit(Vec3(0), Vec3(2));
    EXPECT_TRUE(unit.Contains(Vec3(1, 1, 1)));  // faces are inside
    EXPECT_FALSE(unit.Contains(Vec3(1.01f, 0, 0)));
    EXPECT_TRUE(unit.Intersects(Bounds(Vec3(2, 0, 0), Vec3(2))));  // touching counts
    EXPECT_FALSE(unit.Intersects(Bounds(Vec3(2.1f, 0, 0), Vec3(2))));
}

TEST(MathBounds, IntersectRayReportsEntryDistance) {
    const Bounds box(Vec3(0, 0, 10), Vec3(2));
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // The box spans 9 to 11 in z and -1 to 1 in x and y. Distances are lengths in space even when
    // the given direction is not a unit vector: (0.5, 0, 9) meets the near face after sqrt(0.25 +
    // 81), not after 1. The last ray is already at x = 3 when it reaches z = 9.
    const Case cases[] = {
        {Ray(Vec3(0), Vec3(0, 0, 1)), true, 9},
        {Ray(Vec3(0), Vec3(0, 0, -1)), false, 0},       // box behind
        {Ray(Vec3(0, 2, 0), Vec3(0, 0, 1)), false, 0},  // parallel, outside a slab
        {Ray(Vec3(0, 0, 10), Vec3(1, 0, 0)), true, 0},  // origin inside
        {Ray(Vec3(-5, 0, 10), Vec3(1, 0, 0)), true, 4},
        {Ray(Vec3(0), Vec3(0.5f, 0, 9)), true, std::sqrt(81.25f)},  // enters the near face at x = 0.5
        {Ray(Vec3(0), Vec3(3, 0, 9)), false, 0},                    // passes beside the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.ray.direction));
        // Starting at -1 shows that a hit from inside the box really writes its distance of 0.
        float d = -1;
        EXPECT_EQ(box.IntersectRay(c.ray, &d), c.hit);
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4);
        }
    }
    EXPECT_TRUE(box.IntersectRay(Ray(Vec3(0), Vec3(0, 0, 1))));  // distance is optional
}

TEST(MathPlane, ConstructionDistanceAndRaycast) {
    // The normal is scaled to unit length, and distance is minus its dot product with the given
    // point, here -1. Points on the normal's side have positive distances: y = 4 gives 4 - 1 = 3.
    const Plane ground(Vec3(0, 2, 0), Vec3(0, 1, 0));
    EXPECT_EQ(ground.normal, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.distance, -1.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(5, 4, 5)), 3.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vec3(0, 0, 0)), -1.0f);

    // Three points: the normal follows (b - a) x (c - a).
    const Plane p3(Vec3(0, 1, 0), Vec3(0, 1, 1), Vec3(1, 1, 0));
    // Here b - a is +Z and c - a is +X, and Z x X is +Y. Swapping b and c would flip the normal.
    EXPECT_TRUE(NearlyEqual(p3.normal, Vec3(0, 1, 0)));
    EXPECT_NEAR(p3.distance, -1.0f, 1e-6);

    float enter = -1;
    EXPECT_TRUE(ground.Raycast(Ray(Vec3(0, 5, 0), Vec3(0, -1, 0)), enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_TRUE(ground.Raycast(Ray(Vec3(0, 3, 0), Vec3(1, -1, 0)), enter));
    EXPECT_TRUE(NearlyEqual(Ray(Vec3(0, 3, 0), Vec3(1, -1, 0)).GetPoint(enter), Vec3(2, 1, 0)));
    EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 5, 0), Vec3(1, 0, 0)), enter));  // parallel
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray(Vec3(0, 5, 0), Vec3(0, 1, 0)), enter));  // plane behind
    // A plane behind the origin returns false but still writes the signed distance, (1 - 5) / 1 =
    // -4, while a parallel ray writes 0.
    EXPECT_FLOAT_EQ(enter, -4.0f);
}
