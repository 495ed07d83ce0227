// Ray casts: the segment walk, the static and merged walkers, each cast's
// slab rule, the debug markers and the guards against bad rays.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridFixtures.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/move/GridRaycast.h"
#include "grid/move/Line2DIterator.h"
#include "tests/support/VecNear.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

namespace {

constexpr std::uint8_t kMainland = GridCube::MASK_MAINLAND;

std::vector<BorderPoint> Walk(float step, float sx, float sz, float tx, float tz) {
    Line2DIterator it(step, sx, sz, tx, tz);
    std::vector<BorderPoint> out;
    for (int guard = 0; guard < 100 && it.MoveNext(); ++guard)
        out.push_back(it.Current());
    return out;
}

constexpr testsupport::VecNear ExpectNear{1e-4f};

// A row of cells along X (step 1, one cell deep), each given its slabs.
BlockFile::Map Row(std::vector<std::vector<BlockFile::Slab>> cells, float maxWalk = 0.87f) {
    auto m = BlockFile::Map::Make(static_cast<std::uint16_t>(cells.size()), 1, 1.0f, maxWalk);
    for (std::size_t x = 0; x < cells.size(); ++x)
        m.Column(static_cast<int>(x), 0) = cells[x];
    return m;
}

// Selects a marker kind in a world of its own; the markers are the cubes
// of the shared marker list.
struct MarkerScope {
    explicit MarkerScope(EDrawPointType t) { GridMarkers::SetEnabled(t); }
    ~MarkerScope() { GridMarkers::SetEnabled(EDrawPointType::None); }
    // Name postfixes (after "Cube_") of the live markers, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& m : Utils::DrawCurveUtils::GameObjectList)
            if (m) out.push_back(m->name().substr(5));
        return out;
    }
    engine::GameObject& At(std::size_t i) const { return *Utils::DrawCurveUtils::GameObjectList.at(i).Get(); }
    engine::Color ColorAt(std::size_t i) const {
        return At(i).GetComponent<engine::Renderer>()->sharedMaterial()->color();
    }
    engine::World world;
};

}  // namespace

TEST(Line2DIterator, WalksCellBordersInOrder) {
    // Along -X from cell 2: borders 1.0 then 0.5.
    auto w = Walk(0.5f, 1.3f, 0.1f, 0.2f, 0.1f);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].gridX, 1);
    EXPECT_FLOAT_EQ(w[0].localX, 1.0f);
    EXPECT_EQ(w[1].gridX, 0);
    EXPECT_FLOAT_EQ(w[1].localX, 0.5f);
    // Along +Z only: the Z border crossed is step times the larger index.
    w = Walk(0.5f, 0.2f, 0.2f, 0.2f, 1.2f);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].gridZ, 2);
    EXPECT_FLOAT_EQ(w[1].localZ, 1.0f);
    EXPECT_FLOAT_EQ(w[1].localX, 0.2f);
    // Through an exact corner: one diagonal step.
    w = Walk(0.5f, 0.25f, 0.25f, 0.75f, 0.75f);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].gridX, 1);
    EXPECT_EQ(w[0].gridZ, 1);
    EXPECT_FLOAT_EQ(w[0].localX, 0.5f);
    EXPECT_FLOAT_EQ(w[0].localZ, 0.5f);
    // X-major with one Z crossing after three X crossings.
    w = Walk(0.5f, 0.1f, 0.1f, 1.9f, 0.6f);
    ASSERT_EQ(w.size(), 4u);
    const int cells[4][2] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w[i].gridX, cells[i][0]) << i;
        EXPECT_EQ(w[i].gridZ, cells[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(w[2].localX, 1.5f);
    EXPECT_FLOAT_EQ(w[3].localZ, 0.5f);
    EXPECT_NEAR(w[3].localX, 1.5f + (0.5f - w[2].localZ) / (0.5f / 1.8f), 1e-5);
    // Z-major toward -Z and -X.
    w = Walk(1.0f, 0.5f, 2.5f, 0.2f, -0.5f);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w.back().gridZ, -1);
    EXPECT_EQ(w.back().gridX, 0);
    EXPECT_FLOAT_EQ(w.back().localZ, 0.0f);
    EXPECT_TRUE(Walk(0.5f, 0.1f, 0.1f, 0.4f, 0.4f).empty());  // same cell
}

TEST(GridRaycastStatic, SameCellTestsSlabsTopDownOrOnlyTheLowest) {
    // Cell (0,0) of step 0.5 with [0, 1] (lowest) and [3, 4].
    auto m = BlockFile::Map::Make(2, 2, 0.5f, 0.87f);
    m.Column(0, 0) = {{Mask(0), 1, 0, 1}, {Mask(0), 4, 3, 1}};
    auto scene = gridtest::MakeScene(m);
    const Vec3 start(0.1f, 5, 0.1f), dir = Vec3(0.4f, -5, 0.4f) - start;
    const float len = glm::length(dir);
    auto [hit, p] = scene->raycast->GetRaycastPointByCamera(start, dir, len, false, false);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(p.y, 4, 1e-5);
    EXPECT_NEAR(p.x, 0.1f + 0.3f * 0.1f, 1e-5);
    // Only the lowest slab, a non-mainland one at its bottom.
    std::tie(hit, p) = scene->raycast->GetRaycastPointByCamera(start, dir, len, true, false);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(p.y, 0, 1e-5);
    // A vertical ray takes the height rule of the hit point.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.25f, 10, 0.25f), Vec3(0, -1, 0), 20, false, false);
    EXPECT_TRUE(hit);
    ExpectNear(p, Vec3(0.25f, 4, 0.25f));
    // An empty cell or a ray that stops short gives no hit and the origin.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.75f, 10, 0.25f), Vec3(0, -1, 0), 20, false, false);
    EXPECT_FALSE(hit);
    EXPECT_EQ(p, Vec3(0));
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.25f, 10, 0.25f), Vec3(0, -1, 0), 5, false, false);
    EXPECT_FALSE(hit);
}

TEST(GridRaycastStatic, WalkedRaysHitWallsOnTheCrossedBorder) {
    auto scene = gridtest::MakeScene(Row({{}, {}, {{Mask(0), 5, 0, 1}}, {}}));
    // A level ray takes its hit point on the border it crossed.
    auto [hit, p] =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.5f, 2, 0.5f), Vec3(1, 0, 0), 3.5f, false, false);
    EXPECT_TRUE(hit);
    ExpectNear(p, Vec3(2, 2, 0.5f));
    // Leaving the map in the direction of travel: no hit.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(1.5f, 2, 0.5f), Vec3(-1, 0, 0), 5, false, false);
    EXPECT_FALSE(hit);
    // Entirely outside on one side: no hit.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(-3, 2, 0.5f), Vec3(-1, 0, 0), 5, false, false);
    EXPECT_FALSE(hit);
    // Over the wall's top: nothing.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.5f, 6, 0.5f), Vec3(1, 0, 0), 3.5f, false, false);
    EXPECT_FALSE(hit);
    // The part after the last border is not tested: stopping inside the wall's cell still hits at its border,
    // stopping before it misses.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.5f, 2, 0.5f), Vec3(1, 0, 0), 1.4f, false, false);
    EXPECT_FALSE(hit);
}

TEST(GridRaycastStatic, HeightRangeEndsOrSkipsTheWalk) {
    MarkerScope markers(EDrawPointType::RaycastByCamera);
    auto scene = gridtest::MakeScene(Row({{}, {{Mask(0), 655, 0, 1}}, {}}));
    // Starts and ends below -1: no walk at all.
    auto [hit, p] =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.5f, -2, 0.5f), Vec3(1, 0, 0), 2, false, true);
    EXPECT_FALSE(hit);
    EXPECT_EQ(markers.Names(), (std::vector<std::string>{"start"}));
    // From 700 down to 600 is walked and meets the slab at 655.
    const Vec3 start(0.5f, 700, 0.5f), dir = Vec3(1.5f, 600, 0.5f) - start;
    std::tie(hit, p) = scene->raycast->GetRaycastPointByCamera(start, dir, glm::length(dir), false, true);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(p.y, 655, 1e-3);
    // The hit point lies before the border (x = 0.95), so its cell holds no slab and
    // the camera's height marker is left out.
    EXPECT_NEAR(p.x, 0.95f, 1e-4);
    EXPECT_EQ(markers.Names(), (std::vector<std::string>{"start", "1_0", "result"}));
    EXPECT_EQ(markers.ColorAt(2), engine::Color::red());
    // Rising past 655 stops the walk.
    std::tie(hit, p) =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.5f, 650, 0.5f), Vec3(1, 20, 0), 50, false, true);
    EXPECT_FALSE(hit);
    EXPECT_EQ(scene->raycast->drawPointType, EDrawPointType::None);
}

TEST(GridRaycastStatic, CameraMarkerNamesUseShortestNumbers) {
    MarkerScope markers(EDrawPointType::RaycastByCamera);
    auto m = BlockFile::Map::Make(1, 1, 0.5f, 1);
    m.Column(0, 0) = {{Mask(0, kMainland), 123.45f, 123.0f, 1}};
    auto scene = gridtest::MakeScene(m);
    auto [hit, p] =
        scene->raycast->GetRaycastPointByCamera(Vec3(0.25f, 200, 0.25f), Vec3(0, -1, 0), 100, false, false);
    EXPECT_TRUE(hit);
    EXPECT_EQ(markers.Names(), (std::vector<std::string>{"start", "result", "height[123.45,123]"}));
    // Without clearDebugCurve the earlier markers stay.
    scene->raycast->GetRaycastPointByCamera(Vec3(0.25f, 200, 0.25f), Vec3(0, -1, 0), 100, false, false);
    EXPECT_EQ(markers.Names().size(), 6u);
    scene->raycast->GetRaycastPointByCamera(Vec3(0.25f, 200, 0.25f), Vec3(0, -1, 0), 100, false, true);
    EXPECT_EQ(markers.Names().size(), 3u);
}

TEST(GridRaycastGuards, BadRaysMissAndLongRaysRaise) {
    auto scene = gridtest::MakeScene(Row({{{Mask(0, kMainland), 1, 0, 1}}, {{Mask(0, kMainland), 1, 0, 1}}}));
    GridRaycast& rc = *scene->raycast;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 start, dir;
        float length;
    };
    const Case cases[] = {
        {Vec3(0.5f, 5, 0.5f), Vec3(0), 10},          {Vec3(0.5f, 5, 0.5f), Vec3(1e-7f, 0, 0), 10},
        {Vec3(nan, 5, 0.5f), Vec3(0, -1, 0), 10},    {Vec3(0.5f, 5, 0.5f), Vec3(nan, -1, 0), 10},
        {Vec3(0.5f, 5, 0.5f), Vec3(inf, -1, 0), 10}, {Vec3(0.5f, inf, 0.5f), Vec3(1, -1, 0), 10},
        {Vec3(0.5f, 5, 0.5f), Vec3(1, -1, 0), nan},
    };
    const Vec3 player(0.5f, 1, 0.5f);
    for (const Case& c : cases) {
        EXPECT_FALSE(rc.GetRaycastPointByCamera(c.start, c.dir, c.length, false, false).first);
        EXPECT_FALSE(rc.GetRaycastPointByArrange(1, c.start, c.dir, c.length).first);
        EXPECT_EQ(rc.GetRaycastPointByClickGround(c.start, c.dir, player, c.length), player);
        rc.SetIngoreDynamicObjWhenClickGround(true);
        EXPECT_EQ(rc.GetRaycastPointByClickGround(c.start, c.dir, player, c.length), player);
        rc.SetIngoreDynamicObjWhenClickGround(false);
    }
    EXPECT_FALSE(rc.GetRaycastPointBySkill(Vec3(0.5f, 1, 0.5f), 0, Vec3(0.5f, 1, 0.5f)).first);
    for (auto cast : {0, 1, 2, 3}) {
        try {
            switch (cast) {
                case 0:
                    rc.GetRaycastPointByCamera(Vec3(0.5f, 5, 0.5f), Vec3(1, 0, 0), 1000.5f, false, false);
                    break;
                case 1:
                    rc.GetRaycastPointByArrange(1, Vec3(0.5f, 5, 0.5f), Vec3(1, 0, 0), 2000);
                    break;
                case 2:
                    rc.GetRaycastPointByClickGround(Vec3(0.5f, 5, 0.5f), Vec3(1, 0, 0), player, 1001);
                    break;
                case 3:
                    rc.GetRaycastPointBySkill(Vec3(0.5f, 1, 0.5f), 0, Vec3(1001.5f, 1, 0.5f));
                    break;
            }
            ADD_FAILURE() << "cast " << cast;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "raylength > 1000");
        }
        EXPECT_EQ(rc.drawPointType, EDrawPointType::None) << cast;
    }
    EXPECT_TRUE(rc.GetRaycastPointByCamera(Vec3(0.5f, 5, 0.5f), Vec3(0, -1, 0), 1000, false, false).first);
}

TEST(GridRaycastGuards, WalkIsBoundedWhenRoundingCarriesItPastTheTarget) {
    // With a step of 0.3 this segment, passing close to cell corners, is
    // carried past its target cell by rounding: the bare walk never meets the
    // target again.
    const Vec3 s(-0.900000155f, 1, 7.80000019f), t(17.1000004f, 1, 4.19999886f);
    Line2DIterator it(0.3f, s.x, s.z, t.x, t.z);
    int steps = 0;
    while (steps < 200 && it.MoveNext())
        ++steps;
    ASSERT_GT(it.currentGridX, it.targetGridX) << "this segment no longer overshoots";
    // A wall just beyond the ray's end must not be hit: the walker stops once
    // it is past the end cell, and after at most as many cells as lie between
    // the two ends (plus a corner's slack) in any case.
    auto m = BlockFile::Map::Make(100, 40, 0.3f, 0.87f);
    for (int x = 59; x < 100; ++x)
        for (int z = 0; z < 40; ++z)
            m.Column(x, z) = {{Mask(0), 5, 0, 1}};
    auto scene = gridtest::MakeScene(m);
    const Vec3 dir = t - s;
    EXPECT_FALSE(scene->raycast->GetRaycastPointByCamera(s, dir, glm::length(dir), false, false).first);
    EXPECT_FALSE(scene->raycast->GetRaycastPointBySkill(s, 0, t).first);
}

TEST(GridRaycastClick, FallingTapLandsOnMainland) {
    gridtest::PoolCounts pools;
    auto flat = std::vector<BlockFile::Slab>{{Mask(0, kMainland), 3, 0, 1}};
    auto scene = gridtest::MakeScene(Row({flat, flat, flat, flat, flat}));
    const Vec3 player(0.5f, 3, 0.5f), start(0.5f, 10, 0.5f), dir(2, -10, 0);
    for (bool ignoreDynamic : {true, false}) {
        scene->raycast->SetIngoreDynamicObjWhenClickGround(ignoreDynamic);
        const Vec3 p = scene->raycast->GetRaycastPointByClickGround(start, dir, player, 20);
        // The span from border x=1 to x=2 (7.5 down to 2.5) is tested against cell 2;
        // the point is where the ray is at the ground's height 3.
        ExpectNear(p, Vec3(1.9f, 3, 0.5f));
    }
    // A ray that ends before reaching the ground's band returns the player's position.
    EXPECT_EQ(scene->raycast->GetRaycastPointByClickGround(start, dir, player, 6), player);
    EXPECT_EQ(pools.OutstandingCubes(), 0);
    EXPECT_EQ(pools.OutstandingArrays(), 0);
}

TEST(GridRaycastClick, BacktraceReturnsTheRememberedCandidate) {
    // The player stands on mainland; cell 1 has a lowest roof-like slab [2, 3]
    // and, with `upper`, a slab [5, 6] above it. A steep rising tap enters
    // cell 1 with the span 1 -> 7.
    const Vec3 player(0.5f, 1, 0.5f), start(0.5f, 1, 0.5f), dir(1, 12, 0);
    for (bool upper : {true, false}) {
        std::vector<BlockFile::Slab> cell1 = {{Mask(0), 3, 2, 1}};
        if (upper) cell1.push_back({Mask(0), 6, 5, 1});
        auto scene = gridtest::MakeScene(Row({{{Mask(0, kMainland), 1, 0, 1}}, cell1, {}}));
        scene->raycast->SetIngoreDynamicObjWhenClickGround(true);
        const Vec3 p = scene->raycast->GetRaycastPointByClickGround(start, dir, player, 10);
        const float y =
            upper ? 5.0f : 2.0f;  // the candidate at the upper slab, else the lowest slab's bottom
        ExpectNear(p, Vec3(0.5f + (y - 1) / 12, y, 0.5f));
    }
}

TEST(GridRaycastClick, BacktraceReturnsACandidateFromAnEarlierCell) {
    // A rising tap (slope 1) from cell 0: cell 2's lowest slab [0, 3] is
    // entered with the span 1.3 -> 2.3 and keeps a candidate at 1.3; cell 3's
    // lowest slab [2.5, 5] then answers Backtrace. Without the candidate the
    // result is the ray's point at that slab's bottom.
    const Vec3 player(0.5f, 0.5f, 0.5f), start(0.2f, 0.5f, 0.5f), dir(1, 1, 0);
    for (bool candidate : {true, false}) {
        std::vector<BlockFile::Slab> cell2;
        if (candidate) cell2.push_back({Mask(0), 3, 0, 1});
        auto scene = gridtest::MakeScene(
            Row({{{Mask(0, kMainland), 0.5f, 0, 1}}, {}, cell2, {{Mask(0), 5, 2.5f, 1}}, {}}));
        scene->raycast->SetIngoreDynamicObjWhenClickGround(true);
        const Vec3 p = scene->raycast->GetRaycastPointByClickGround(start, dir, player, 5);
        ExpectNear(p, candidate ? Vec3(1.0f, 1.3f, 0.5f) : Vec3(2.2f, 2.5f, 0.5f));
    }
}

TEST(GridRaycastClick, ClickRulesOfTheSlabTest) {
    // Direct slab tests with onlyMainland set (static slabs).
    auto scene = gridtest::MakeScene(Row({{}}));
    GridRaycast& rc = *scene->raycast;
    using R = GridRaycast::EHitResult;
    const Vec3 start(0, 10, 0), d = engine::Normalize(Vec3(1, -1, 0));
    struct Case {
        std::uint8_t mask;
        float bottom, top;
        std::uint8_t index;
        float current, next;
        R expect;
        float hitY;  // NaN: not checked
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Mask(0, kMainland), 0, 1, 0, 3, 0, R::Hit, 1},  // mainland: at its top
        {Mask(0, GridCube::MASK_ALWAYS_HIT_BY_CLICK), 0, 2, 1, 1.5f, 0, R::Hit,
         1.5f},                                                   // at min(current, top)
        {Mask(0), 0, 2, 1, 3, 1, R::Hit, 2},                      // falling from above the top
        {Mask(0), 0, 2, 1, 1.8f, 0, R::Hit, 1.8f},                // inside, within 0.3 of the top
        {Mask(0), 0, 2, 1, 1.0f, 0, R::Keep4Backtrace, 1.0f},     // inside, deeper
        {Mask(0), 0, 2, 0, 1.0f, 0.5f, R::Keep4Backtrace, 1.0f},  // lowest, bottom below the span
        {Mask(0), 0.6f, 2, 0, 1.0f, 0.5f, R::Backtrace, 0.6f},    // lowest: back to its bottom
        {Mask(0), 2, 3, 1, 0, 2.5f, R::Keep4Backtrace, 2},        // rising into it
        {Mask(0), 5, 6, 1, 3, 1, R::None, nan},                   // span below the band
        {Mask(0), 0.5f, 0.8f, 0, 3, 2, R::None, nan},             // lowest, band below the span
        {Mask(0, GridCube::MASK_IGNORE_HIT), 0, 2, 1, 1, 0.5f, R::None, nan},  // thin layer at its bottom
        {Mask(0, GridCube::MASK_IGNORE_HIT), 0, 2, 1, 1, -1, R::Hit, 0},       // falling through that layer
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GridCube cube(c.mask, 1, c.top, c.bottom, 0, 0, c.index);
        Vec3 p(0);
        const R r = rc.CheckHitByClickGround(start, d, c.current, c.next, 0, 0, cube, true, p);
        EXPECT_EQ(r, c.expect) << "case " << i;
        if (!std::isnan(c.hitY)) {
            EXPECT_NEAR(p.y, c.hitY, 1e-4) << "case " << i;
        }
    }
    // A level ray has no point at height `current` by parameter: it takes the crossed border.
    GridCube deep(Mask(0), 1, 2, 0, 0, 0, 1);
    Vec3 p(0);
    EXPECT_EQ(rc.CheckHitByClickGround(Vec3(0, 1, 0), Vec3(1, 0, 0), 1, 1, 3, 0.5f, deep, true, p),
              GridRaycast::EHitResult::Keep4Backtrace);
    ExpectNear(p, Vec3(3, 1, 0.5f));
}

TEST(GridRaycastMerged, LowestHitSlabOfAColumnGivesThePoint) {
    // Cell 1 holds [0, 1] and [3, 4]; a ray falling from 5 to 0.5 across its border
    // hits both: the static camera cast stops at the top slab, the merged skill
    // cast goes on to the lowest slab that reports a hit.
    auto scene = gridtest::MakeScene(Row({{}, {{Mask(0), 1, 0, 1}, {Mask(0), 4, 3, 1}}, {}}));
    const Vec3 start(0.5f, 5, 0.5f), end(1.5f, -4, 0.5f);
    const Vec3 dir = end - start;
    auto [hitS, pS] = scene->raycast->GetRaycastPointByCamera(start, dir, glm::length(dir), false, false);
    EXPECT_TRUE(hitS);
    EXPECT_NEAR(pS.y, 4, 1e-4);
    auto [hitM, pM] = scene->raycast->GetRaycastPointBySkill(start, 0, end);
    EXPECT_TRUE(hitM);
    EXPECT_NEAR(pM.y, 1, 1e-4);
    // A merged miss across cells returns the ray's end.
    auto [miss, pEnd] = scene->raycast->GetRaycastPointByArrange(1, Vec3(0.5f, 9, 0.5f), Vec3(1, 0, 0), 2);
    EXPECT_FALSE(miss);
    ExpectNear(pEnd, Vec3(2.5f, 9, 0.5f));
}

TEST(GridRaycastMerged, SkillLineStartsBelowTheRoofAndStopsAtWallsAndObjects) {
    gridtest::ColliderMapsReset reset;
    gridtest::PoolCounts pools;
    auto crate = ColliderFile::Shape::Make(1, 1, 1.0f, 0, 0, 0);
    crate.Column(0, 0).push_back({3.5f, 2});
    GridLoader::ApplySharedColliderArchive(engine::Zip::Write({{"crate", ColliderFile::Write(crate), true}}),
                                           "shared");
    MarkerScope markers(EDrawPointType::RaycastBySkill);
    auto scene = gridtest::MakeScene(
        Row({{{Mask(0, kMainland), 1, 0, 1}, {Mask(0), 4, 3, 1}}, {}, {{Mask(0), 10, 0, 1}}, {}, {}}));
    // Raised by 5 but kept 0.1 below the roof at 3: the line runs level at 2.9.
    auto [hit, p] = scene->raycast->GetRaycastPointBySkill(Vec3(0.5f, 1, 0.5f), 5, Vec3(3.5f, 2.9f, 0.5f));
    EXPECT_TRUE(hit);
    ExpectNear(p, Vec3(2, 2.9f, 0.5f));
    ASSERT_FALSE(markers.Names().empty());
    ExpectNear(markers.At(0).transform()->position(), Vec3(0.5f, 2.9f, 0.5f));
    EXPECT_EQ(markers.Names(), (std::vector<std::string>{"start", "1_0", "2_0", "result"}));
    // A crate placed in cell 1 stops it one cell earlier.
    scene->dynamicObjects.Add(3, "crate", Vec3(1, 0, 0), Vec3(0, 0, 1));
    std::tie(hit, p) = scene->raycast->GetRaycastPointBySkill(Vec3(0.5f, 1, 0.5f), 5, Vec3(3.5f, 2.9f, 0.5f));
    EXPECT_TRUE(hit);
    ExpectNear(p, Vec3(1, 2.9f, 0.5f));
    // The placement ray leaves the object being placed out.
    std::tie(hit, p) = scene->raycast->GetRaycastPointByArrange(3, Vec3(1.5f, 8, 0.5f), Vec3(0, -1, 0), 20);
    EXPECT_FALSE(hit);  // nothing else in cell 1
    std::tie(hit, p) = scene->raycast->GetRaycastPointByArrange(4, Vec3(1.5f, 8, 0.5f), Vec3(0, -1, 0), 20);
    EXPECT_TRUE(hit);
    ExpectNear(p, Vec3(1.5f, 3.5f, 0.5f));
    // A tap that counts placed objects lands on the crate; one that ignores them falls through.
    const Vec3 player(0.5f, 1, 0.5f);
    ExpectNear(scene->raycast->GetRaycastPointByClickGround(Vec3(1.5f, 8, 0.5f), Vec3(0, -1, 0), player, 20),
               Vec3(1.5f, 3.5f, 0.5f));
    scene->raycast->SetIngoreDynamicObjWhenClickGround(true);
    EXPECT_EQ(scene->raycast->GetRaycastPointByClickGround(Vec3(1.5f, 8, 0.5f), Vec3(0, -1, 0), player, 20),
              player);
    EXPECT_EQ(pools.OutstandingCubes(), 0);
    EXPECT_EQ(pools.OutstandingArrays(), 0);
}
