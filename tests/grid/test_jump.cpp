// Airborne segments over a hand-built hall: free flight, walls, ceilings,
// landings, polylines of key points and whole sampled jumps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/math/AnimationCurve.h"
#include "grid/move/GridMove.h"
#include "test_move_fixtures.h"
#include "tests/support/VecNear.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

namespace {

// One row of cells, size 1, step height 1:
//   x = 0: floor [0, 1] under a ceiling [5, 6] (an agent 2 high fits up to 3)
//   x = 1, 2: floor [0, 1], open sky
//   x = 3: a wall [0, 8]
//   x = 4: floor [0, 1]
BlockFile::Map Hall() {
    // Slabs list the top before the bottom, so {mask, 6, 5, 1} is the ceiling [5, 6]. The row has
    // five cells, and x = 7.5 in the cases below lies off the map.
    auto m = BlockFile::Map::Make(5, 1, 1.0f, 1.0f);
    m.Column(0, 0) = {{Mask(0), 1, 0, 1}, {Mask(0), 6, 5, 1}};
    m.Column(1, 0) = {{Mask(0), 1, 0, 1}};
    m.Column(2, 0) = {{Mask(0), 1, 0, 1}};
    m.Column(3, 0) = {{Mask(0), 8, 0, 1}};
    m.Column(4, 0) = {{Mask(0), 1, 0, 1}};
    return m;
}

// A piecewise straight curve through the given (time, value) points.
engine::AnimationCurve Polyline(std::vector<std::pair<float, float>> points) {
    // Both tangents of a segment equal the slope between its points, which makes the curve between
    // two keys a straight line. For (0, 0), (0.5, 1), (1, 0) the middle key gets 2 coming in and
    // -2 going out. Times must strictly increase, since equal ones would divide by zero.
    std::vector<engine::Keyframe> keys;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto slope = [&](std::size_t a, std::size_t b) {
            return (points[b].second - points[a].second) / (points[b].first - points[a].first);
        };
        // The outer ends have no neighbour and get slope 0. The test on i also keeps the unsigned
        // i - 1 from wrapping around at the first point.
        const float in = i > 0 ? slope(i - 1, i) : 0, out = i + 1 < points.size() ? slope(i, i + 1) : 0;
        keys.push_back({points[i].first, points[i].second, in, out});
    }
    return engine::AnimationCurve(std::move(keys));
}

// The agent's height: under the ceiling at 5 its feet can rise to 5 - 2 = 3.
constexpr float AGENT = 2;

class JumpTest : public gridtest::PooledGridTest {
protected:
    void SetUp() override {
        PooledGridTest::SetUp();
        scene = gridtest::MakeScene(Hall());
    }
    // The scene is released before the base class tears down what SetUp prepared ahead of it.
    void TearDown() override {
        scene.reset();
        PooledGridTest::TearDown();
    }
    std::unique_ptr<GridScene> scene;
};

// This is finer than the 0.001 by which a wall cuts a segment, so an end at 2.999 is told apart
// from one at 3.
constexpr testsupport::VecNear ExpectNear{1e-5f};

}  // namespace

TEST_F(JumpTest, CurveSegments) {
    struct Case {
        const char* what;
        Vec3 from, to;
        ECurveResult result;
        Vec3 end;
        // True means that the jump is over: in the table this goes with STUCK, INVALID and GROUND,
        // while PASS and BLOCK let it go on.
        bool jumpEnds;  // what Jump answers for the same segment
    };
    // A cut changes x but does not interpolate the height: the flight from y = 2 to 2.5 ends at
    // 2.999 with the full 2.5. Ending below a floor top lifts the end to the floor, yet counts as
    // landing just for level or falling segments; the rise from 0.7 to 0.9 is a BLOCK at 1. In the
    // last case the ceiling at 5 leaves 1 above y = 4, too little for an agent of 2.
    const Case cases[] = {
        {"0.6 below the floor top is stuck",
         {0.5f, 0.4f, 0.5f},
         {1.5f, 2, 0.5f},
         ECurveResult::STUCK,
         {0.5f, 0.4f, 0.5f},
         true},
        {"0.4 below is on the floor: a level segment lands",
         {1.5f, 0.6f, 0.5f},
         {2.5f, 0.6f, 0.5f},
         ECurveResult::GROUND,
         {2.5f, 1, 0.5f},
         true},
        {"no ground under the start",
         {7.5f, 2, 0.5f},
         {2.5f, 2, 0.5f},
         ECurveResult::INVALID,
         {7.5f, 2, 0.5f},
         true},
        {"level flight in open air",
         {1.5f, 2, 0.5f},
         {2.5f, 2, 0.5f},
         ECurveResult::PASS,
         {2.5f, 2, 0.5f},
         false},
        {"rising into the ceiling",
         {0.2f, 1.5f, 0.5f},
         {0.8f, 4, 0.5f},
         ECurveResult::BLOCK,
         {0.8f, 3, 0.5f},
         false},
        {"descending below the floor lands",
         {1.5f, 3, 0.5f},
         {2.5f, 0.5f, 0.5f},
         ECurveResult::GROUND,
         {2.5f, 1, 0.5f},
         true},
        {"rising but ending below the floor top",
         {1.5f, 0.7f, 0.5f},
         {2.5f, 0.9f, 0.5f},
         ECurveResult::BLOCK,
         {2.5f, 1, 0.5f},
         false},
        {"a wall cuts 0.001 inside the last free cell",
         {1.5f, 2, 0.5f},
         {4.5f, 2.5f, 0.5f},
         ECurveResult::BLOCK,
         {2.999f, 2.5f, 0.5f},
         false},
        {"descending into a wall lands where it is cut",
         {1.5f, 2, 0.5f},
         {4.5f, 0.5f, 0.5f},
         ECurveResult::GROUND,
         {2.999f, 1, 0.5f},
         true},
        {"the next cell's ceiling is too low",
         {1.5f, 4, 0.5f},
         {0.5f, 4, 0.5f},
         ECurveResult::BLOCK,
         {1, 4, 0.5f},  // going down X the border x = 1 already lies in cell 1
         false},
    };
    for (const Case& c : cases) {
        // No case ends at -1, so an output left unwritten would show, also for STUCK and INVALID,
        // which must report the start.
        Vec3 end(-1), jumpEnd(-1);
        EXPECT_EQ(scene->move->Curve(0, AGENT, c.from, c.to, false, end), c.result) << c.what;
        ExpectNear(end, c.end, c.what);
        EXPECT_EQ(scene->move->Jump(0, AGENT, c.from, c.to, jumpEnd), c.jumpEnds) << c.what;
        ExpectNear(jumpEnd, c.end, c.what);
    }
}

TEST_F(JumpTest, SimulateCurveStopsAtTheFirstKeyNotReached) {
    int index = 99;
    Vec3 end(-1);
    // With no keys there is nothing to stand on: the index is -1 and the end is zero, both
    // overwriting the values set above.
    EXPECT_EQ(scene->move->SimulateCurve(0, AGENT, {}, index, end), ECurveResult::INVALID);
    EXPECT_EQ(index, -1);
    ExpectNear(end, Vec3(0), "empty");

    const Vec3 one[] = {{1.5f, 2, 0.5f}};
    // A single key has no segment to fail, so it passes and is itself the key reached.
    EXPECT_EQ(scene->move->SimulateCurve(0, AGENT, one, index, end), ECurveResult::PASS);
    EXPECT_EQ(index, 0);
    ExpectNear(end, one[0], "one key");

    // Each segment starts at its key: the third runs into the wall.
    const Vec3 keys[] = {
        {1.5f, 2, 0.5f}, {2.5f, 2, 0.5f}, {2.2f, 2.5f, 0.5f}, {4.5f, 2.5f, 0.5f}, {4.5f, 2, 0.5f}};
    // The index names the key the failed segment was heading for, here 3; the last key is never
    // tried.
    EXPECT_EQ(scene->move->SimulateCurve(0, AGENT, keys, index, end), ECurveResult::BLOCK);
    EXPECT_EQ(index, 3);
    ExpectNear(end, {2.999f, 2.5f, 0.5f}, "blocked");

    // The same keys without the blocked segment: the index is that of the last key.
    EXPECT_EQ(scene->move->SimulateCurve(0, AGENT, std::span(keys, 3), index, end), ECurveResult::PASS);
    EXPECT_EQ(index, 2);
    ExpectNear(end, keys[2], "all passed");
}

TEST_F(JumpTest, SimulateJumpFollowsTheCurvesUntilItLands) {
    const auto arc = Polyline({{0, 0}, {0.5f, 1}, {1, 0}});  // up 1 and down again
    const auto forward = Polyline({{0, 0}, {1, 2}});         // 2 along the direction
    struct Case {
        const char* what;
        Vec3 start, dir;
        engine::AnimationCurve distance;
        Vec3 end;
    };
    // The height curve lifts the start from y = 1 to 2 at half time and back to 1, where the floor
    // ends the jump. A dir of (3, 7, 0) is reduced to (1, 0, 0); one without an XZ part leaves the
    // distance curve without effect. In the wall case x would reach 3 at time 0.375, still rising;
    // the agent is held at 2.999 and the rest of the arc brings it down.
    const Case cases[] = {
        {"a hop of 2 along +X", {0.5f, 1, 0.5f}, {1, 0, 0}, forward, {2.5f, 1, 0.5f}},
        {"dir length does not matter, only its XZ part",
         {0.5f, 1, 0.5f},
         {3, 7, 0},
         forward,
         {2.5f, 1, 0.5f}},
        {"a vertical dir jumps straight up and down", {1.5f, 1, 0.5f}, {0, 1, 0}, forward, {1.5f, 1, 0.5f}},
        {"a zero dir as well", {1.5f, 1, 0.5f}, {0, 0, 0}, forward, {1.5f, 1, 0.5f}},
        {"against the wall it slides down and lands at it",
         {1.5f, 1, 0.5f},
         {1, 0, 0},
         Polyline({{0, 0}, {1, 4}}),
         {2.999f, 1, 0.5f}},
    };
    for (const Case& c : cases)
        ExpectNear(scene->move->SimulateJump(0, AGENT, c.start, c.dir, arc, c.distance, 1, 10), c.end,
                   c.what);
}

TEST_F(JumpTest, SimulateJumpWithoutUsableTimeOrRateStaysAtTheStart) {
    const auto arc = Polyline({{0, 0}, {0.5f, 1}, {1, 0}});
    const auto forward = Polyline({{0, 0}, {1, 2}});
    const Vec3 start(0.5f, 1, 0.5f), dir(1, 0, 0);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // None of these pairs gives a usable time step. An infinite rate would make it 0, so time
    // would stand still, and NaN compares false with everything, so a plain test for values up to
    // 0 would miss it.
    const std::pair<float, float> timeAndRate[] = {{0, 10}, {-1, 10}, {1, 0}, {1, -10}, {1, nan}, {1, inf}};
    for (auto [jumptime, fps] : timeAndRate)
        ExpectNear(scene->move->SimulateJump(0, AGENT, start, dir, arc, forward, jumptime, fps), start,
                   "unusable");
}

TEST_F(JumpTest, SimulateJumpStopsAtItsSampleCap) {
    const auto hover = Polyline({{0, 1}, {1, 1}});  // stays 1 above the start: never lands
    const auto still = Polyline({{0, 0}, {1, 0}});
    // The capture has to exist before the jump, whose message it is to catch.
    engine::LogCapture capture;
    scene->move->maxJumpSamples = 3;
    // At this time and rate the jump would take about ten million samples. The cap of 3 ends it
    // where it has got to, at the hover height 1 + 1 = 2, and not back at the start.
    const Vec3 end = scene->move->SimulateJump(0, AGENT, {1.5f, 1, 0.5f}, {1, 0, 0}, hover, still, 1e6f, 10);
    ExpectNear(end, {1.5f, 2, 0.5f}, "capped");
    EXPECT_TRUE(capture.Contains("SimulateJump. sample limit 3 reached"));
    // A newly built GridMove has the default, so the cap of 3 above belongs to the scene's own
    // object.
    EXPECT_EQ(GridMove(*scene).maxJumpSamples, 10000);
    // A new object is built for each value because it takes the setting when constructed. Values
    // below 1 are raised to 1.
    for (auto [set, want] : {std::pair{500, 500}, {0, 1}, {-4, 1}}) {
        engine::Settings::Set("grid.maxJumpSamples", set);
        EXPECT_EQ(GridMove(*scene).maxJumpSamples, want) << set;
    }
    // Settings are global, so a leftover value would change the cap in later tests.
    engine::Settings::Remove("grid.maxJumpSamples");
}
