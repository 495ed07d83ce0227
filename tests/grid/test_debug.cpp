// The developer views of the grid world: what each show type draws, the
// reach, the minimum height, and the penalty view of the path finder.

#include <gtest/gtest.h>

#include "engine/gizmo/Gizmos.h"
#include "grid/AStar.h"
#include "grid/GridDebug.h"
#include "test_astar_fixture.h"

using namespace Brisel;
using engine::Gizmos;
using engine::Vec3;

namespace {

std::shared_ptr<GridScene> HalfStepMap(int n) {
    auto map = BlockFile::Map::Make(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), 0.5f, 0.6f);
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            map.Column(x, z) = {{gridtest::Mask(0, GridCube::MASK_MAINLAND), 1.0f, 0.0f,
                                 static_cast<std::uint16_t>((x + z) % 3)}};
    return std::shared_ptr<GridScene>(gridtest::MakeScene(map));
}

}  // namespace

TEST(GridDebug, StaticViewCoversTheRadiusAndStopsAtTheMapEdge) {
    auto scene = HalfStepMap(100);
    GridDebug debug;
    struct Case {
        Vec3 c;
        float minY;
        std::size_t boxes;
    };
    const Case cases[] = {
        {{25, 0, 25}, 0, 80 * 80},  // radius 20 over 0.5 cells: 40 each side
        {{1, 0, 1}, 0, 42 * 42},    // cells 0 .. 41 at the corner
        {{25, 0, 25}, 1.5f, 0},     // every top below minY
    };
    for (const Case& c : cases) {
        Gizmos::Clear();
        debug.minY = c.minY;
        debug.Draw(*scene, c.c);
        EXPECT_EQ(Gizmos::Commands().size(), c.boxes) << c.c.x << " minY " << c.minY;
    }
    // A mainland slab is drawn from its top down by gridHeightRate, coloured by region.
    Gizmos::Clear();
    debug.minY = 0;
    debug.radius = 0.5f;
    debug.Draw(*scene, Vec3(10.2f, 0, 10.2f));  // cell (20, 20): r = 1 gives cells 19 and 20
    ASSERT_EQ(Gizmos::Commands().size(), 4u);
    const auto& box = Gizmos::Commands()[3];  // (20, 20), region 40 % 3 = 1
    EXPECT_EQ(box.shape, engine::GizmoShape::Cube);
    EXPECT_FLOAT_EQ(box.a.x, 10.25f);
    EXPECT_FLOAT_EQ(box.a.y, 0.95f);
    EXPECT_FLOAT_EQ(box.b.x, 0.3f);
    EXPECT_FLOAT_EQ(box.b.y, 0.1f);
    EXPECT_EQ(box.color, GridDebug::palette[1]);
}

TEST(GridDebug, PointAndInvalidViewsMarkMissingGroundInRed) {
    auto scene = gridtest::DrawScene({"..#", "..."});
    GridDebug debug;
    debug.showType = ShowType::Point;
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(-3.2f, 2, 0.5f));  // outside the map
    ASSERT_EQ(Gizmos::Commands().size(), 1u);
    EXPECT_EQ(Gizmos::Commands()[0].color, engine::Color::red());
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].a.x, scene->GetPositionByGrid(-4));
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].a.y, 27);  // from c.y up by 50
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(1.5f, 2, 0.5f));  // ground: one slab, first palette colour
    ASSERT_EQ(Gizmos::Commands().size(), 1u);
    EXPECT_EQ(Gizmos::Commands()[0].color, GridDebug::palette[0]);

    debug.showType = ShowType::Invalid;
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(1.5f, 3, 0.5f));
    ASSERT_EQ(Gizmos::Commands().size(), 1u);  // only the hole at (2, 0)
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].a.x, 2.5f);
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].a.y, 3);
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].b.y, 50);
}

TEST(GridDebug, PenaltyViewShadesByPenaltyAndFlagsOtherRegions) {
    auto scene = gridtest::DrawScene({"...", ".A.", "..."});
    AStarPathfinding::Pathfinding pf(gridtest::Settings(10, 10, 0), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);
    Gizmos::Clear();
    pf.DrawGizmos(*scene);
    ASSERT_EQ(Gizmos::Commands().size(), 9u);
    // Column-major: (0,0) is a corner (most penalty: black), (1,1) region 2.
    EXPECT_EQ(Gizmos::Commands()[0].color, engine::Color::black());
    EXPECT_EQ(Gizmos::Commands()[4].color, engine::Color::red());
    EXPECT_FLOAT_EQ(Gizmos::Commands()[4].a.y, 1.0f);
    EXPECT_FLOAT_EQ(Gizmos::Commands()[4].b.x, 1.0f);
}
