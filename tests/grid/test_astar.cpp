// The path search on small drawn worlds: penalties and their blur, the
// search's results, the straightening pass, jump links, settings checks and
// the node pool's bookkeeping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"
#include "grid/path/Penalty.h"
#include "test_astar_fixture.h"

using namespace AStarPathfinding;
using engine::Vec3;
using gridtest::At;
using gridtest::DrawScene;
using gridtest::Settings;

namespace {

std::uint16_t PenaltyAt(Brisel::GridScene& scene, int x, int z, int slab = 0) {
    return scene.staticMap->GetCubeArray(x, z)[static_cast<std::size_t>(slab)].movementPenalty;
}

// No slab may keep a node pointer after a search.
bool NoNodePointers(Brisel::GridScene& scene) {
    const auto& c = scene.staticMap->collider;
    for (int x = 0; x < c.gridCountX; ++x)
        for (int z = 0; z < c.gridCountZ; ++z)
            for (const auto& cube : scene.staticMap->GetCubeArray(x, z))
                if (cube.astarNode) return false;
    return true;
}

void ExpectPath(const PathResult& r, const std::vector<Vec3>& expected) {
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.path.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(r.path[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(r.path[i].z, expected[i].z) << "point " << i;
    }
}

}  // namespace

TEST(Penalty, OwnPenaltiesAndMasksCountWalkableNeighbours) {
    // 4×3 with a hole at (1,1) and a high block at (3,1).
    auto scene = DrawScene({"....", ".#.H", "...."});
    Pathfinding pf(Settings(10, 5, 0), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    struct Case {
        int x, z;
        std::uint8_t mask;
        std::uint16_t penalty;
    };
    const Case cases[] = {
        // Corner (0,0): neighbours up (0,1), up-right (1,1 hole), right (1,0).
        {0, 0, 0b00000101, 6 * 5},
        // (0,1): up, down and the diagonals (1,2), (1,0); right is the hole.
        {0, 1, 0b00011011, 4 * 5},
        // (2,1): the hole to the left and the high block to the right.
        {2, 1, 0b10111011, 2 * 5},
        {3, 1, 0, 8 * 5},  // the high block reaches nothing
    };
    for (const Case& c : cases) {
        const auto& cube = scene->staticMap->GetCubeArray(c.x, c.z)[0];
        EXPECT_EQ(cube.neighbourWalkableMask, c.mask) << c.x << "," << c.z;
        EXPECT_EQ(cube.movementPenalty, c.penalty) << c.x << "," << c.z;
    }
}

TEST(Penalty, BlurAveragesOverTheWindowWithEdgesReplicated) {
    // A 3×3 walled-in pocket: the centre sees 8 neighbours, edges fewer.
    auto open = DrawScene({".....", ".....", ".....", ".....", "....."});
    Pathfinding flat(Settings(10, 0, 3), open->staticMap->totalCubeCount);
    flat.Initialize(*open);
    EXPECT_EQ(PenaltyAt(*open, 2, 2), 0);  // P = 0: nothing to blur

    // One row of three cells: penalties 5P, 4P... with P=1: (0)=7,(1)=6,(2)=7
    // seen from each: ends have one neighbour, the middle two.
    auto row = DrawScene({"..."});
    Pathfinding none(Settings(10, 1, 0), row->staticMap->totalCubeCount);
    none.Initialize(*row);
    EXPECT_EQ(PenaltyAt(*row, 0, 0), 7);
    EXPECT_EQ(PenaltyAt(*row, 1, 0), 6);  // k = 0 keeps the own penalty

    // k = 1 over the row, the window replicated at both ends and in z:
    // x=0: (7+7+6)/3 = 6.67 → 7; x=1: (7+6+7)/3 = 6.67 → 7.
    auto row1 = DrawScene({"..."});
    Pathfinding blur1(Settings(10, 1, 1), row1->staticMap->totalCubeCount);
    blur1.Initialize(*row1);
    EXPECT_EQ(PenaltyAt(*row1, 0, 0), 7);
    EXPECT_EQ(PenaltyAt(*row1, 1, 0), 7);

    // A kernel far wider than the map stays inside it: every cell then sees
    // the replicated edge values, weighted towards the nearer end.
    auto row2 = DrawScene({"..."});
    Pathfinding wide(Settings(10, 1, 50), row2->staticMap->totalCubeCount);
    wide.Initialize(*row2);
    // x=0: 51×7 (x ≤ 0) + 6 + 49×7 = 706 over 101 → 6.99 → 7.
    EXPECT_EQ(PenaltyAt(*row2, 0, 0), 7);
    EXPECT_EQ(PenaltyAt(*row2, 2, 0), 7);
}

TEST(Penalty, HolesCountAsWallsAndOnlyTheLowestSlabIsBlurred) {
    // Column (1,1) holds two slabs: ground and a roof 3 units up.
    auto map = gridtest::DrawMap({"...", "...", "..."});
    map.Column(1, 1).push_back({gridtest::Mask(0), 4.0f, 3.5f, 1});
    map.Column(0, 0).clear();  // a hole in the corner
    auto scene = std::shared_ptr<Brisel::GridScene>(gridtest::MakeScene(map));
    Pathfinding pf(Settings(10, 2, 1), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    // Own: the roof reaches nothing: 16; ground (1,1) misses only the hole: 2.
    EXPECT_EQ(PenaltyAt(*scene, 1, 1, 1), 16);
    // Blurred base at (1,1): hole 16, (1,0) misses (0,0),(0,-1)... compute from own:
    // every value is ≥ 2, the hole's 16 is inside the window, so > own 2.
    EXPECT_GT(PenaltyAt(*scene, 1, 1, 0), 2);
    EXPECT_LE(pf.penaltyMin, pf.penaltyMax);
}

TEST(AStar, SameSlabAndMissingGroundAndRegionPreCheck) {
    auto scene = DrawScene({"...#", "...A"});
    Pathfinding pf(Settings(), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    pf.hooks.checkReachable = [](const Brisel::GridCube& a, const Brisel::GridCube& b, bool) {
        return a.regionID == b.regionID;
    };
    PathResult same = pf.FindPath(*scene, PathRequest(At(1, 0), Vec3(1.9f, 1, 0.1f), false));
    EXPECT_TRUE(same.success);
    EXPECT_TRUE(same.path.empty());
    EXPECT_FALSE(same.jumpAtEnd);

    const int created = pf.nodePool->createCnt;
    for (const Vec3& end : {At(3, 0), At(3, 1), At(9, 9)}) {  // hole, other region, off the map
        PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), end, false));
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.path.empty());
    }
    EXPECT_EQ(pf.nodePool->createCnt, created);  // no search ran
    EXPECT_FALSE(pf.CheckReachable(*scene, PathRequest(At(0, 0), At(3, 1), false)));
    EXPECT_TRUE(pf.CheckReachable(*scene, PathRequest(At(0, 0), At(2, 1), false)));
}

TEST(AStar, StraightCorridorKeepsOnlyTheEndUnlessSmoothingIsRefused) {
    auto scene = DrawScene({"#####", ".....", "#####"});
    for (bool smooth : {true, false}) {
        Pathfinding pf(Settings(10, 0, 0, smooth), scene->staticMap->totalCubeCount);
        pf.Initialize(*scene);
        pf.hooks = gridtest::LineWalkHooks(*scene);
        const Vec3 end = Vec3(4.3f, 1, 1.5f);
        PathResult r = pf.FindPath(*scene, PathRequest(At(0, 1), end, false));
        if (smooth)
            ExpectPath(r, {end});
        else
            ExpectPath(r, {At(1, 1), At(2, 1), At(3, 1), end});
        EXPECT_TRUE(NoNodePointers(*scene));
    }
}

TEST(AStar, LCorridorTurnsAtTheCornerWithoutCuttingIt) {
    auto scene = DrawScene({
        "....",
        "###.",
        "###.",
    });
    Pathfinding pf(Settings(), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    pf.hooks = gridtest::LineWalkHooks(*scene);
    PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), At(3, 2), false));
    ExpectPath(r, {At(3, 0), At(3, 2)});
}

TEST(AStar, OpenRoomIsStraightenedAroundAnObstacle) {
    // Walls in the middle; the smoother may cut across open ground only where
    // every entered cell has all eight neighbours walkable.
    auto scene = DrawScene({
        ".........",
        ".........",
        ".........",
        "....#....",
        "....#....",
        "....#....",
        ".........",
        ".........",
        ".........",
    });
    Pathfinding pf(Settings(10, 10, 1), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    pf.hooks = gridtest::LineWalkHooks(*scene);
    PathResult r = pf.FindPath(*scene, PathRequest(At(1, 4), At(7, 4), false));
    ASSERT_TRUE(r.success);
    ASSERT_GE(r.path.size(), 2u);
    EXPECT_FLOAT_EQ(r.path.back().x, 7.5f);
    // No waypoint lies in the wall and the path goes around it.
    bool around = false;
    for (const Vec3& p : r.path) {
        EXPECT_FALSE(p.x == 4.5f && p.z >= 3 && p.z < 6) << p.x << "," << p.z;
        around = around || p.z < 3 || p.z >= 6;
    }
    EXPECT_TRUE(around);
    EXPECT_TRUE(NoNodePointers(*scene));
}

TEST(AStar, WalledOffGoalFailsAndLogsTheSearch) {
    auto scene = DrawScene({"..#..", "..#..", "..#.."});
    Pathfinding pf(Settings(), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    std::vector<std::string> lines;
    SearchOptions options;
    options.logInfo = true;
    options.logLine = [&](std::string line) { lines.push_back(std::move(line)); };
    PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), At(4, 2), false), pf.setting, options);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.path.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("FAILED: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" ms\uff0c allNodes = 7, openQueueMaxSize = "), std::string::npos) << lines[0];

    lines.clear();
    r = pf.FindPath(*scene, PathRequest(At(0, 0), At(1, 2), false), pf.setting, options);
    EXPECT_TRUE(r.success);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Floyd Smooth : ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("SUCCESS: ", 0), 0u) << lines[1];
    EXPECT_TRUE(NoNodePointers(*scene));
}

TEST(AStar, TerrainCostsSteerThePathAndAnUncoveredTerrainIsAnError) {
    // A direct row of terrain 2 and a detour of terrain 0.
    auto scene = DrawScene({
        ".222.",
        ".###.",
        ".....",
    });
    auto arg = Settings(3, 0, 0, false);
    arg.penaltyCoefficientListList[0 * 3 + 2] = 9;  // stepping onto terrain 2 is dear
    arg.penaltyCoefficientListList[2 * 3 + 2] = 9;
    Pathfinding pf(arg, scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), At(4, 0), false));
    ASSERT_TRUE(r.success);
    bool detour = false;
    for (const Vec3& p : r.path)
        detour = detour || p.z == 2.5f;
    EXPECT_TRUE(detour);

    // Terrain 5 lies outside a two-type table: an error, and every node goes
    // back to the pool.
    auto bad = DrawScene({"..5.."});
    Pathfinding small(Settings(2), bad->staticMap->totalCubeCount);
    small.Initialize(*bad);
    EXPECT_THROW(small.FindPath(*bad, PathRequest(At(0, 0), At(4, 0), false)), std::out_of_range);
    EXPECT_TRUE(NoNodePointers(*bad));
    EXPECT_EQ(small.nodePool->IdleCount(), small.nodePool->createCnt);
}

TEST(AStar, JumpLinkPathStopsAtTheTakeOffSlab) {
    // Two islands; a link from (1,0) to (3,0) across the gap.
    auto scene = DrawScene({"..#AA"});
    Pathfinding pf(Settings(), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    const Brisel::GridCube* takeOff = &scene->staticMap->GetCubeArray(1, 0)[0];
    const Brisel::GridCube* landing = &scene->staticMap->GetCubeArray(3, 0)[0];
    pf.hooks.checkReachable = [=](const Brisel::GridCube& a, const Brisel::GridCube& b, bool canJump) {
        return a.regionID == b.regionID || canJump;
    };
    // Ordinary, past what 32-bit sums allow, and negative link costs.
    for (const int jumpCost : {30, 2147483647, -5}) {
        SCOPED_TRACE(jumpCost);
        pf.hooks.tryGetJumpLink = [=](const Brisel::GridCube& from, JumpLinkView& link) {
            if (&from != takeOff) return false;
            link = {landing, 3, 0, jumpCost};
            return true;
        };
        PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), At(4, 0), true));
        ASSERT_TRUE(r.success);
        EXPECT_TRUE(r.jumpAtEnd);
        ExpectPath(r, {At(1, 0)});
        EXPECT_FALSE(pf.FindPath(*scene, PathRequest(At(0, 0), At(4, 0), false)).success);
        EXPECT_TRUE(NoNodePointers(*scene));
    }
}

TEST(AStar, SettingsAreCheckedAndTheNodePoolIsSized) {
    auto arg = Settings(3);
    arg.penaltyCoefficientListList.pop_back();
    EXPECT_THROW(Pathfinding p(arg, 10), std::invalid_argument);
    arg = Settings(3);
    arg.allowSmoothListList.push_back(true);
    EXPECT_THROW(Pathfinding p(arg, 10), std::invalid_argument);

    arg = Settings(3);
    arg.astarNodePoolCapacity = -1;
    Pathfinding bySlabs(arg, 77);
    EXPECT_EQ(bySlabs.nodePool->capacity, 77);
    arg.astarNodePoolCapacity = 5;
    arg.penaltyCoefficientListList[4] = 7;
    arg.allowSmoothListList[1] = false;
    Pathfinding fixed(arg, 77);
    EXPECT_EQ(fixed.nodePool->capacity, 5);
    const PathfindingSettingArg back = fixed.SettingArg();
    EXPECT_EQ(back.penaltyCoefficientListList, arg.penaltyCoefficientListList);
    EXPECT_EQ(back.allowSmoothListList, arg.allowSmoothListList);
    EXPECT_EQ(fixed.setting.PenaltyCoefficient(1, 1), 7);
    EXPECT_FALSE(fixed.setting.AllowSmooth(0, 1));
    auto shorter = Settings(2);
    shorter.penaltyCoefficientListList.resize(3);
    EXPECT_THROW(fixed.SettingArg(shorter), std::invalid_argument);
    EXPECT_EQ(fixed.setting.TerrainTypeCount(), 3);  // a refused form leaves the setting alone
}

TEST(AStar, LongExpensivePathsDoNotOverflowTheCosts) {
    // 4000 cells at coefficient 65535: the end's g is about 2.6e9, past
    // what 32 bits hold.
    const std::string row(4000, '.');
    auto scene = DrawScene({row});
    auto arg = Settings(1, 0, 0, false);
    arg.penaltyCoefficientListList = {65535};
    Pathfinding pf(arg, scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    PathResult r = pf.FindPath(*scene, PathRequest(At(0, 0), At(3999, 0), false));
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.path.size(), 3999u);  // every cell, as smoothing is refused
}

TEST(AStar, NodePoolIsReusedAcrossSearchesAndBoundedByItsCapacity) {
    // A room with a high block and a hole; the same requests run on a pool
    // that keeps its nodes and on one too small to keep them.
    auto scene = DrawScene({
        "........",
        "..HH....",
        "........",
        "....#...",
        "........",
    });
    const int slabs = scene->staticMap->totalCubeCount;
    Pathfinding kept(Settings(), slabs);
    kept.Initialize(*scene);
    auto arg = Settings();
    arg.astarNodePoolCapacity = 5;
    Pathfinding bounded(arg, slabs);
    bounded.Initialize(*scene);

    const PathRequest requests[] = {
        PathRequest(At(0, 0), At(7, 4), false),
        PathRequest(At(7, 0), At(0, 4), false),
        PathRequest(At(0, 0), At(7, 4), false),
    };
    std::vector<std::vector<Vec3>> first;
    for (const PathRequest& request : requests) {
        const PathResult a = kept.FindPath(*scene, request);
        const PathResult b = bounded.FindPath(*scene, request);
        ASSERT_TRUE(a.success);
        ASSERT_TRUE(b.success);
        ASSERT_EQ(a.path.size(), b.path.size());
        for (std::size_t i = 0; i < a.path.size(); ++i)
            EXPECT_EQ(a.path[i], b.path[i]);
        first.push_back(a.path);
        // One node per slab, made once and kept by a pool that can hold them.
        EXPECT_EQ(kept.nodePool->createCnt, slabs);
        EXPECT_EQ(kept.nodePool->IdleCount(), slabs);
        // A smaller pool lets them go after every search.
        EXPECT_EQ(bounded.nodePool->IdleCount(), 0);
    }
    // The stale nodes of earlier searches do not leak into a repeated one.
    EXPECT_EQ(first[0], first[2]);
    EXPECT_EQ(bounded.nodePool->createCnt, 3 * slabs);
}
