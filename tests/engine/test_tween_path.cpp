#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
constexpr testsupport::VecNear ExpectNear{1e-4f};
}  // namespace

TEST(CatmullRomPath, PassesThroughEveryWaypoint) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {2, 1, 0}, {4, 0, 3}, {1, -2, 5}};
    const CatmullRomPath open(pts);
    ASSERT_EQ(open.SegmentCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ExpectNear(open.SegmentPoint(i, 0.0f), pts[i]);
        ExpectNear(open.SegmentPoint(i, 1.0f), pts[i + 1]);
    }
    EXPECT_EQ(open.PointAt(0.0f), pts.front());
    EXPECT_EQ(open.PointAt(1.0f), pts.back());
    EXPECT_EQ(open.PointAt(7.0f), pts.back());  // clamped
    // The curve is smooth through an inner waypoint: both sides meet with the same heading.
    const Vec3 before = open.SegmentPoint(0, 0.999f), after = open.SegmentPoint(1, 0.001f);
    EXPECT_GT(glm::dot(glm::normalize(pts[1] - before), glm::normalize(after - pts[1])), 0.999f);

    const CatmullRomPath closed(pts, true);
    EXPECT_EQ(closed.SegmentCount(), 4);
    EXPECT_EQ(closed.PointAt(1.0f), pts.front());
    EXPECT_GT(closed.Length(), open.Length());
}

TEST(CatmullRomPath, EqualStepsTravelEqualDistances) {
    // Unevenly spaced points on a line: the spline parameter runs at
    // different speeds per segment, the arc-length mapping must not.
    const CatmullRomPath line({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}});
    EXPECT_NEAR(line.Length(), 5.0f, 1e-3f);
    for (int k = 0; k <= 10; ++k) {
        const float u = k / 10.0f;
        EXPECT_NEAR(line.PointAt(u).x, 5.0f * u, 0.02f) << u;
        EXPECT_NEAR(line.PointAt(u).y, 0.0f, 1e-6f);
    }
    // A bend: consecutive equal steps cover nearly the same distance.
    const CatmullRomPath bend({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    float lo = 1e9f, hi = 0;
    for (int k = 0; k < 20; ++k) {
        const float d = glm::length(bend.PointAt((k + 1) / 20.0f) - bend.PointAt(k / 20.0f));
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_LT(hi / lo, 1.03f);  // chords of the curved part are a little shorter
    EXPECT_NEAR(hi, bend.Length() / 20.0f, 0.02f * bend.Length() / 20.0f);
    EXPECT_EQ(bend.WaypointIndexAt(0.25f), 0);
    EXPECT_EQ(bend.WaypointIndexAt(0.75f), 1);
    EXPECT_EQ(bend.WaypointIndexAt(1.0f), 2);
}

TEST(PathTween, SpeedBasedPathStartsAtTheCurrentPositionAndEndsExactly) {
    TweenManager m;
    Vec3 pos(0, 0, 0);
    int done = 0;
    PathOptions opt;
    opt.speedBased = true;
    opt.getPosition = [&] { return pos; };
    Tween t =
        m.Path([&](Vec3 p) { pos = p; }, {{10, 0, 0}, {10, 0, 10}}, 5.0f, opt).OnComplete([&] { ++done; });
    m.Step(0.0f, 0.0f);  // starts: the path and its duration are known from here
    const CatmullRomPath reference({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    const float duration = reference.Length() / 5.0f;
    EXPECT_NEAR(t.Duration(), duration, 1e-4f);
    m.Step(duration / 2, duration / 2);
    ExpectNear(pos, reference.PointAt(0.5f), 1e-3f);  // linear ease: half the time, half the length
    m.Step(duration / 2 + 0.1f, 0);
    EXPECT_EQ(pos, Vec3(10, 0, 10));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());

    // A path of only the start point completes at once.
    pos = Vec3(1, 2, 3);
    done = 0;
    m.Path([&](Vec3 p) { pos = p; }, {}, 5.0f, opt).OnComplete([&] { ++done; });
    m.Step(0.02f, 0.02f);
    EXPECT_EQ(pos, Vec3(1, 2, 3));
    EXPECT_EQ(done, 1);
}

TEST(PathTween, LooksAheadWithLockedAxes) {
    TweenManager m;
    Vec3 pos(0);
    Quat rot(1, 0, 0, 0);
    PathOptions opt;
    opt.setRotation = [&](Quat q) { rot = q; };
    opt.lockX = opt.lockZ = true;  // turn about the vertical axis only
    // Climbs while heading +X: the pitch is locked away, the yaw follows.
    m.Path([&](Vec3 p) { pos = p; }, {{0, 0, 0}, {10, 5, 0}, {20, 10, 0}}, 2.0f, opt);
    m.Step(1.0f, 1.0f);
    ExpectNear(ToEuler(rot), Vec3(0, 90, 0), 1e-2f);

    // Unlocked, the rotation pitches up the slope (negative pitch looks up).
    PathOptions free;
    free.setRotation = [&](Quat q) { rot = q; };
    m.Path([&](Vec3 p) { pos = p; }, {{0, 0, 0}, {0, 5, 5}, {0, 10, 10}}, 2.0f, free);
    m.Step(1.0f, 1.0f);
    ExpectNear(ToEuler(rot), Vec3(315, 0, 0), 1e-2f);
    // At the end it keeps looking along the last stretch.
    m.Step(1.5f, 1.5f);
    EXPECT_EQ(pos, Vec3(0, 10, 10));
    ExpectNear(ToEuler(rot), Vec3(315, 0, 0), 1e-1f);
}
