// Walking one agent over hand-built maps: steps, clamps, drops, detour
// slides, and the straight-line walkability tests.

#include <gtest/gtest.h>

#include <cmath>

#include "grid/files/GridLoader.h"
#include "grid/move/GridMove.h"
#include "test_move_fixtures.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

namespace {

constexpr int GROUND = GridCube::TERRAIN_TYPE_GROUND;
constexpr int ROAD = GridCube::TERRAIN_TYPE_ROAD;
constexpr int WATER = GridCube::TERRAIN_TYPE_WATER;

// Eight cells along X, three rows deep, cell size 1, step height 1. Every
// row reads the same along X:
//   x:   0     1     2       3        4     5        6     7
//        3     3     4 road  5.01     3     0.5 water 3     (empty)
// Ground slabs stand on 2 (the water on 0), all in region 1.
BlockFile::Map Street() {
    auto m = BlockFile::Map::Make(8, 3, 1.0f, 1.0f);
    for (int z = 0; z < 3; ++z) {
        for (int x : {0, 1, 4, 6})
            m.Column(x, z) = {{Mask(GROUND), 3, 2, 1}};
        m.Column(2, z) = {{Mask(ROAD), 4, 2, 1}};
        m.Column(3, z) = {{Mask(GROUND), 5.01f, 2, 1}};
        m.Column(5, z) = {{Mask(WATER), 0.5f, 0, 1}};
    }
    return m;
}

// Four by four cells of flat ground (top 1) with a wall column at x = 2 and,
// when corner is set, a wall cell at (1, 2) as well.
BlockFile::Map Yard(bool corner) {
    auto m = BlockFile::Map::Make(4, 4, 1.0f, 1.0f);
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            m.Column(x, z) = {{Mask(GROUND), (x == 2 || (corner && x == 1 && z == 2)) ? 5.0f : 1.0f, 0, 1}};
    return m;
}

using MoveTest = gridtest::PooledGridTest;

}  // namespace

TEST_F(MoveTest, WalksStepsClampsAndDrops) {
    auto scene = gridtest::MakeScene(Street());
    struct Case {
        const char* what;
        Vec3 from, to;
        float stepHeight;
        EMoveResult result;
        Vec3 end;
        int terrain;
    };
    const Case cases[] = {
        {"target in the start cell",
         {0.5f, 3, 0.5f},
         {0.2f, 9, 0.5f},
         1,
         EMoveResult::PASS,
         {0.2f, 3, 0.5f},
         GROUND},
        {"a step up of exactly the step height",
         {0.5f, 3, 0.5f},
         {2.5f, 0, 0.5f},
         1,
         EMoveResult::PASS,
         {2.5f, 4, 0.5f},
         ROAD},
        {"a 1.01 step blocks 0.001 inside the last free cell",
         {0.5f, 3, 0.5f},
         {3.5f, 3, 0.5f},
         1,
         EMoveResult::BLOCK,
         {2.999f, 4, 0.5f},
         ROAD},
        {"a larger step height climbs it",
         {0.5f, 3, 0.5f},
         {3.5f, 3, 0.5f},
         2,
         EMoveResult::PASS,
         {3.5f, 5.01f, 0.5f},
         GROUND},
        {"0 uses the map's step height",
         {0.5f, 3, 0.5f},
         {2.5f, 3, 0.5f},
         0,
         EMoveResult::PASS,
         {2.5f, 4, 0.5f},
         ROAD},
        {"negative uses the map's step height",
         {0.5f, 3, 0.5f},
         {3.5f, 3, 0.5f},
         -1,
         EMoveResult::BLOCK,
         {2.999f, 4, 0.5f},
         ROAD},
        {"a step down of exactly the step height",
         {2.5f, 4, 0.5f},
         {1.5f, 4, 0.5f},
         1,
         EMoveResult::PASS,
         {1.5f, 3, 0.5f},
         GROUND},
        {"a cliff drops at its edge, upper height, lower terrain",
         {4.5f, 3, 0.5f},
         {6.5f, 3, 0.5f},
         1,
         EMoveResult::DROP,
         {4.999f, 3, 0.5f},
         WATER},
        {"hanging 3 above the ground",
         {0.5f, 6, 0.5f},
         {1.5f, 6, 0.5f},
         1,
         EMoveResult::DROP,
         {0.5f, 6, 0.5f},
         GROUND},
        {"sunk 0.4 into the ground is lifted",
         {0.5f, 2.6f, 0.5f},
         {1.5f, 2.6f, 0.5f},
         1,
         EMoveResult::PASS,
         {1.5f, 3, 0.5f},
         GROUND},
        {"over an empty cell",
         {7.5f, 3, 0.5f},
         {6.5f, 3, 0.5f},
         1,
         EMoveResult::INVALID,
         {7.5f, 3, 0.5f},
         -1},
        {"outside the map", {20, 3, 0.5f}, {6.5f, 3, 0.5f}, 1, EMoveResult::INVALID, {20, 3, 0.5f}, -1},
        {"into the empty cell blocks",
         {6.5f, 3, 1.5f},
         {7.5f, 3, 1.5f},
         1,
         EMoveResult::BLOCK,
         {6.999f, 3, 1.5f},
         GROUND},
        {"a target that is not a number is not walked",
         {0.5f, 3, 0.5f},
         {std::nanf(""), 3, 0.5f},
         1,
         EMoveResult::BLOCK,
         {0.5f, 3, 0.5f},
         GROUND},
    };
    for (const Case& c : cases) {
        Vec3 end(-1);
        int terrain = 99;
        EXPECT_EQ(scene->move->MoveTo(7, 2, c.stepHeight, c.from, c.to, false, end, terrain), c.result)
            << c.what;
        EXPECT_NEAR(end.x, c.end.x, 1e-5f) << c.what;
        EXPECT_NEAR(end.y, c.end.y, 1e-5f) << c.what;
        EXPECT_NEAR(end.z, c.end.z, 1e-5f) << c.what;
        EXPECT_EQ(terrain, c.terrain) << c.what;
    }
}

TEST_F(MoveTest, DetourSlidesAlongXThenZAtMostTwice) {
    struct Case {
        const char* what;
        bool corner, detour;
        EMoveResult result;
        Vec3 end;
    };
    // Diagonal walk from (1.5, 0.5) toward (2.5, 2.5); the wall at x = 2 is
    // entered at (2, 1.5), so the stop point is (1.999, 1.5).
    const Case cases[] = {
        {"no detour", false, false, EMoveResult::BLOCK, {1.999f, 1, 1.5f}},
        {"X slide blocked at once, Z slide reaches target.z",
         false,
         true,
         EMoveResult::EDGE,
         {1.999f, 1, 2.5f}},
        {"both slides blocked: the last stop point", true, true, EMoveResult::EDGE, {1.999f, 1, 1.999f}},
    };
    for (const Case& c : cases) {
        auto scene = gridtest::MakeScene(Yard(c.corner));
        Vec3 end(-1);
        int terrain = 99;
        EXPECT_EQ(scene->move->MoveTo(0, 2, 1, {1.5f, 1, 0.5f}, {2.5f, 1, 2.5f}, c.detour, end, terrain),
                  c.result)
            << c.what;
        EXPECT_NEAR(end.x, c.end.x, 1e-5f) << c.what;
        EXPECT_NEAR(end.y, c.end.y, 1e-5f) << c.what;
        EXPECT_NEAR(end.z, c.end.z, 1e-5f) << c.what;
        EXPECT_EQ(terrain, GROUND) << c.what;
    }
    // A slide that reaches its own target ends the move there.
    auto scene = gridtest::MakeScene(Yard(false));
    Vec3 end;
    int terrain = 0;
    EXPECT_EQ(scene->move->MoveTo(0, 2, 1, {1.5f, 1, 0.5f}, {3.5f, 1, 0.5f}, true, end, terrain),
              EMoveResult::EDGE);
    EXPECT_NEAR(end.x, 1.999f, 1e-5f);  // the X slide meets the same wall; the Z slide has nowhere to go
    EXPECT_NEAR(end.z, 0.5f, 1e-5f);
}

TEST_F(MoveTest, ADropDuringASlideEndsTheMoveAsADrop) {
    // Ground top 3 on a 3 x 3 map, a wall along x = 1 and a pit of water at (0, 1).
    auto m = BlockFile::Map::Make(3, 3, 1.0f, 1.0f);
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            m.Column(x, z) = {{Mask(GROUND), x == 1 ? 8.0f : 3.0f, 2, 1}};
    m.Column(0, 1) = {{Mask(WATER), 0.5f, 0, 1}};
    auto scene = gridtest::MakeScene(m);
    Vec3 end;
    int terrain = 0;
    // Blocked at (0.999, 0.85), the X slide meets the wall again, the Z slide falls into the pit.
    EXPECT_EQ(scene->move->MoveTo(0, 2, 1, {0.5f, 3, 0.5f}, {1.5f, 3, 1.2f}, true, end, terrain),
              EMoveResult::DROP);
    EXPECT_NEAR(end.x, 0.999f, 1e-5f);
    EXPECT_NEAR(end.y, 3, 1e-5f);
    EXPECT_NEAR(end.z, 0.999f, 1e-5f);
    EXPECT_EQ(terrain, WATER);
}

TEST_F(MoveTest, PlacedObjectsAreGroundAndWallsExceptTheAgentsOwn) {
    GridLoader::ApplySharedColliderArchive(gridtest::ShapeArchive("crate", 1, 1, 1.0f, {{0, 2}}), "shared");
    auto scene = gridtest::MakeScene(Yard(false));
    // A crate 2 high on (1, 0): a wall for a walker with step height 1.
    scene->dynamicObjects.Add(5, "crate", Vec3(1, 1, 0), Vec3(0, 0, 1));
    Vec3 end;
    int terrain = 0;
    EXPECT_EQ(scene->move->MoveTo(0, 2, 1, {0.5f, 1, 0.5f}, {1.5f, 1, 0.5f}, false, end, terrain),
              EMoveResult::BLOCK);
    EXPECT_NEAR(end.x, 0.999f, 1e-5f);
    EXPECT_EQ(scene->move->MoveTo(5, 2, 1, {0.5f, 1, 0.5f}, {1.5f, 1, 0.5f}, false, end, terrain),
              EMoveResult::PASS);
    // Standing on the crate: the slab belongs to the object.
    EXPECT_EQ(scene->move->MoveTo(0, 2, 1, {1.5f, 3, 0.5f}, {1.2f, 3, 0.5f}, false, end, terrain),
              EMoveResult::PASS);
    EXPECT_EQ(terrain, GridCube::TERRAIN_TYPE_DYNAMIC);
    EXPECT_NEAR(end.y, 3, 1e-5f);
}

TEST_F(MoveTest, VerticalFitOfAGap) {
    const DynamicCube floor(1, 0), ceiling(5, 4);
    struct Case {
        float y;
        const AbstractCube* up;
        bool pass;
        float clamped;
    };
    const Case cases[] = {
        {1, &ceiling, true, 1},     {0.5f, &ceiling, false, 1}, {2, &ceiling, true, 2},
        {2.5f, &ceiling, false, 2}, {100, nullptr, true, 100},  {0, nullptr, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridMove::CanPass(c.y, 2, floor, c.up), c.pass) << c.y;
        EXPECT_FLOAT_EQ(GridMove::ClampY(c.y, 2, floor, c.up), c.clamped) << c.y;
    }
    // A gap lower than the agent: the ceiling lies under the floor, and the floor still wins below it.
    const DynamicCube low(2, 1.5f);
    EXPECT_FALSE(GridMove::CanPass(1, 2, floor, &low));
    EXPECT_FLOAT_EQ(GridMove::ClampY(0, 2, floor, &low), 1);
    EXPECT_FLOAT_EQ(GridMove::ClampY(3, 2, floor, &low), -0.5f);
}

TEST_F(MoveTest, LineWalkableOnTheStaticMap) {
    // Region 1 is the yard; (3, 3) carries two floors of region 1 and region 2 sits on (0, 3).
    auto m = Yard(false);
    m.Column(3, 3) = {{Mask(GROUND), 1, 0, 1}, {Mask(GROUND), 4, 3.5f, 1}};
    m.Column(0, 3) = {{Mask(GROUND), 1, 0, 2}};
    auto scene = gridtest::MakeScene(m);
    const GridMove& move = *scene->move;
    struct Case {
        const char* what;
        Vec3 from, to;
        bool walkable;
    };
    const Case cases[] = {
        {"flat ground", {0.5f, 1, 0.5f}, {1.5f, 1, 2.5f}, true},
        {"across the wall", {0.5f, 1, 0.5f}, {3.5f, 1, 0.5f}, false},
        {"different regions", {0.5f, 1, 2.5f}, {0.5f, 1, 3.5f}, false},
        {"from nowhere", {0.5f, 1, 9.5f}, {0.5f, 1, 0.5f}, false},
        {"same slab", {3.2f, 1, 3.2f}, {3.8f, 1, 3.8f}, true},
        {"two floors of one cell", {3.2f, 1, 3.2f}, {3.8f, 4, 3.8f}, false},
        {"onto the lower floor", {3.5f, 1, 2.5f}, {3.5f, 1, 3.5f}, true},
        {"onto the upper floor", {3.5f, 1, 2.5f}, {3.5f, 4, 3.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(move.IsLineWalkable(c.from, c.to), c.walkable) << c.what;

    // The slab form with a neighbour test of the caller's.
    const GridCube* a = scene->staticMap->GetUnderfootingCube({0.5f, 1, 0.5f});
    const GridCube* b = scene->staticMap->GetUnderfootingCube({1.5f, 1, 2.5f});
    int asked = 0;
    auto refuse = [&](const GridCube&, const GridCube&) {
        ++asked;
        return false;
    };
    EXPECT_FALSE(move.IsLineWalkable(a, 0.5f, 0.5f, b, 1.5f, 2.5f, refuse));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(move.IsLineWalkable(a, 0.5f, 0.5f, b, 1.5f, 2.5f, GridMove::IsNeighbourWakableByNormal));
    EXPECT_TRUE(move.IsLineWalkable(a, 0.5f, 0.5f, a, 9, 9, refuse));  // same slab: no walk
    EXPECT_FALSE(
        move.IsLineWalkable(a, 0.5f, 0.5f, b, std::nanf(""), 2.5f, GridMove::IsNeighbourWakableByNormal));
}

TEST_F(MoveTest, LineWalkableOverPlacedObjects) {
    GridLoader::ApplySharedColliderArchive(gridtest::ShapeArchive("step", 1, 1, 1.0f, {{0, 1.8f}}), "shared");
    auto m = Yard(false);
    m.Column(3, 0) = {};  // a hole past the wall
    auto scene = gridtest::MakeScene(m);
    const GridMove& move = *scene->move;
    // A top 0.8 above the ground on (1, 0) is walked over; raised to 2.1 it is a wall, except for its owner.
    scene->dynamicObjects.Add(3, "step", Vec3(1, 0, 0), Vec3(0, 0, 1));
    EXPECT_TRUE(move.IsLineWalkableIncludeDynamicCollider(0, 2, {0.5f, 1, 0.5f}, {1.5f, 1, 1.5f}));
    scene->dynamicObjects.setPosition(3, "step", Vec3(1, 0.3f, 0), Vec3(0, 0, 1));
    EXPECT_FALSE(move.IsLineWalkableIncludeDynamicCollider(0, 2, {0.5f, 1, 0.5f}, {1.5f, 1, 0.5f}));
    EXPECT_TRUE(move.IsLineWalkableIncludeDynamicCollider(3, 2, {0.5f, 1, 0.5f}, {1.5f, 1, 0.5f}));
    // The start cell is held to the same rule: hanging above it is not walkable.
    EXPECT_FALSE(move.IsLineWalkableIncludeDynamicCollider(0, 2, {0.5f, 2.5f, 0.5f}, {0.5f, 2.5f, 1.5f}));
    // A cell without ground is never walkable.
    EXPECT_FALSE(move.IsLineWalkableIncludeDynamicCollider(0, 2, {3.5f, 1, 1.5f}, {3.5f, 1, 0.5f}));
}
