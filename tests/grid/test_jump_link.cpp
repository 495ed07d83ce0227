// Jump links between regions: adding, replacing, refusing and removing
// links, and the reachability they give.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "grid/move/JumpLink.h"
#include "test_move_fixtures.h"

using namespace Brisel;
using AStarPathfinding::JumpJoinpoint;
using engine::Vec3;
using gridtest::Mask;

namespace {

// One row, cell size 1, step height 1: region 1 on cells 0 and 1 (top 1),
// region 2 on cell 2 (top 3), region 3 on cell 3 (top 5).
BlockFile::Map Terraces() {
    auto m = BlockFile::Map::Make(4, 1, 1.0f, 1.0f);
    m.Column(0, 0) = {{Mask(0), 1, 0, 1}};
    m.Column(1, 0) = {{Mask(0), 1, 0, 1}};
    m.Column(2, 0) = {{Mask(0), 3, 0, 2}};
    m.Column(3, 0) = {{Mask(0), 5, 0, 3}};
    return m;
}

const Vec3 LOW_A(0.5f, 1, 0.5f), LOW_B(1.5f, 1, 0.5f), MIDDLE(2.5f, 3, 0.5f), TOP(3.5f, 5, 0.5f);

class JumpLinkTest : public gridtest::PooledGridTest {
protected:
    void SetUp() override {
        PooledGridTest::SetUp();
        scene = gridtest::MakeScene(Terraces());
    }
    const GridCube* At(const Vec3& p) const { return scene->staticMap->GetUnderfootingCube(p); }
    std::unique_ptr<GridScene> scene;
};

using RegionMap = std::unordered_map<std::uint16_t, std::set<std::uint16_t>>;

}  // namespace

TEST_F(JumpLinkTest, LinksBuildTheRegionMapAndBadOnesAreSkipped) {
    JointGraph& graph = *scene->jointGraph;
    engine::LogCapture capture;
    const JumpJoinpoint links[] = {
        {10, LOW_A, MIDDLE, 7},
        {13, LOW_B, {3.5f, 6.5f, 0.5f}, 1},  // lands 1.5 above the ground: refused
        {11, MIDDLE, TOP, 8},
        {12, LOW_B, LOW_A, 9},  // inside region 1: no region edge
    };
    graph.Add(links, false);
    EXPECT_TRUE(capture.Contains(
        "AddJumppoint. illegal jumppoint. Jumpid = 13 start = (1.5, 1.0, 0.5), end = (3.5, 6.5, 0.5)"));
    EXPECT_EQ(graph.joinpointMap.size(), 3u);
    EXPECT_EQ(graph.joinRegionMap, (RegionMap{{1, {2}}, {2, {3}}}));

    JumpGridCube link(0, 0, 0, nullptr, 0);
    ASSERT_TRUE(graph.TryGet(At(MIDDLE), link));
    EXPECT_EQ(link.jumpid, 11);
    EXPECT_EQ(link.gridX, 3);
    EXPECT_EQ(link.gridZ, 0);
    EXPECT_EQ(link.cube, At(TOP));
    EXPECT_EQ(link.jumpCost, 8);
    EXPECT_FALSE(graph.TryGet(At(TOP), link));

    // Reachability is directed and only crosses regions along links when jumping is allowed.
    struct Case {
        Vec3 from, to;
        bool canJump, reachable;
    };
    const Case cases[] = {
        {LOW_A, LOW_B, false, true},     {LOW_A, TOP, true, true},  {LOW_A, TOP, false, false},
        {TOP, LOW_A, true, false},       {MIDDLE, TOP, true, true}, {MIDDLE, LOW_A, true, false},
        {LOW_A, {9, 1, 9}, true, false},  // no ground at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph.CheckReachable(c.from, c.to, c.canJump), c.reachable)
            << engine::ToString(c.from) << " -> " << engine::ToString(c.to) << " jump " << c.canJump;
        if (At(c.to)) {
            EXPECT_EQ(graph.CheckReachable(At(c.from), At(c.to), c.canJump), c.reachable);
        }
    }

    // A cycle between regions 1 and 2 still ends the search when 3 is out of reach.
    graph.Remove(std::vector<std::int32_t>{11});
    const JumpJoinpoint back[] = {{14, MIDDLE, LOW_B, 1}};
    graph.Add(back, false);
    EXPECT_EQ(graph.joinRegionMap, (RegionMap{{1, {2}}, {2, {1}}}));
    EXPECT_FALSE(graph.CheckReachable(LOW_A, TOP, true));
    EXPECT_TRUE(graph.CheckReachable(MIDDLE, LOW_A, true));
}

TEST_F(JumpLinkTest, ANewerLinkFromTheSameSlabReplacesTheOlder) {
    JointGraph& graph = *scene->jointGraph;
    const JumpJoinpoint first[] = {{10, LOW_A, MIDDLE, 7}};
    graph.Add(first, false);
    engine::LogCapture capture;
    const JumpJoinpoint again[] = {{20, LOW_A, TOP, 1}, {21, {0.2f, 1.4f, 0.2f}, LOW_B, 2}};
    graph.Add(again, false);
    EXPECT_TRUE(capture.Contains(
        "AddJoinpoint. duplicated and replace. oldJumpid = 10, newJumpid = 20, startCube[0,0,,0]"));
    EXPECT_TRUE(capture.Contains(
        "AddJoinpoint. duplicated and replace. oldJumpid = 20, newJumpid = 21, startCube[0,0,,0]"));
    ASSERT_EQ(graph.joinpointMap.size(), 1u);
    EXPECT_EQ(graph.TryGet(At(LOW_A))->jumpid, 21);
    EXPECT_TRUE(graph.joinRegionMap.empty());  // the surviving link stays inside region 1
}

TEST_F(JumpLinkTest, RemoveAndReset) {
    JointGraph& graph = *scene->jointGraph;
    const JumpJoinpoint links[] = {{10, LOW_A, MIDDLE, 7}, {11, MIDDLE, TOP, 8}};
    graph.Add(links, false);

    // Unknown ids change nothing, not even derived data (a marker entry shows it was not rebuilt).
    graph.joinRegionMap[9].insert(9);
    graph.Remove(std::vector<std::int32_t>{99, 98});
    EXPECT_EQ(graph.joinpointMap.size(), 2u);
    EXPECT_EQ(graph.joinRegionMap, (RegionMap{{1, {2}}, {2, {3}}, {9, {9}}}));

    graph.Remove(std::vector<std::int32_t>{11, 99});
    EXPECT_EQ(graph.joinpointMap.size(), 1u);
    EXPECT_EQ(graph.joinRegionMap, (RegionMap{{1, {2}}}));
    EXPECT_FALSE(graph.CheckReachable(LOW_A, TOP, true));

    graph.Add(std::span<const JumpJoinpoint>{}, true);
    EXPECT_TRUE(graph.joinpointMap.empty());
    EXPECT_TRUE(graph.joinRegionMap.empty());
}
