// The developer views of the grid world: what each show type draws, the
// reach, the minimum height, and the penalty view of the path finder.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "grid/path/AStar.h"
#include "grid/model/CoordinateUtils.h"
#include "grid/debug/GridArrangeDebug.h"
#include "grid/debug/GridDebug.h"
#include "grid/debug/SearchResultMarker.h"
#include "grid/debug/wrap_GridDebug.h"
#include "test_astar_fixture.h"
#include "test_move_fixtures.h"

using namespace Brisel;
using engine::Gizmos;
using engine::Vec3;

namespace {

std::shared_ptr<GridScene> HalfStepMap(int n, float step = 0.5f) {
    auto map = BlockFile::Map::Make(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), step, 0.6f);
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

TEST(GridDebug, PointViewStacksSlabsWithTheirOwnRuleAndColour) {
    // One cell: a mainland floor [0, 1], an invalid slab, and a floating
    // platform [3, 4] over it.
    auto m = BlockFile::Map::Make(1, 1, 2.0f, 0.6f);
    m.Column(0, 0) = {{gridtest::Mask(0, GridCube::MASK_MAINLAND), 1, 0, 7},
                      {gridtest::Mask(0, GridCube::MASK_INVALID), 2, 1.5f, 7},
                      {gridtest::Mask(0), 4, 3, 7}};
    auto scene = gridtest::MakeScene(m);
    GridDebug debug;
    debug.showType = ShowType::Point;
    struct Case {
        bool onlyGround;
        float platformBottom, platformTop;
    };
    for (const Case& c : {Case{false, 3, 4}, Case{true, 3, 3.2f}}) {
        SCOPED_TRACE(c.onlyGround);
        debug.onlyGround = c.onlyGround;
        Gizmos::Clear();
        debug.Draw(*scene, Vec3(1, 0, 1));
        ASSERT_EQ(Gizmos::Commands().size(), 2u);  // the invalid slab is left out
        const auto& floor = Gizmos::Commands()[0];
        const auto& platform = Gizmos::Commands()[1];
        // Colours count the drawn slabs, not the regions; the mainland
        // thickness is step x gridHeightRate here.
        EXPECT_EQ(floor.color, GridDebug::palette[0]);
        EXPECT_EQ(platform.color, GridDebug::palette[1]);
        EXPECT_FLOAT_EQ(floor.b.y, 0.2f);
        EXPECT_FLOAT_EQ(floor.a.y, 0.9f);
        EXPECT_FLOAT_EQ(platform.a.y, (c.platformBottom + c.platformTop) / 2);
        EXPECT_NEAR(platform.b.y, c.platformTop - c.platformBottom, 1e-5f);
        EXPECT_FLOAT_EQ(platform.b.x, 1.2f);  // 0.6 of the 2-wide cell
    }
    // An invalid lowest slab counts as no ground: the red pole from c.y up.
    m.Column(0, 0).front().mask |= GridCube::MASK_INVALID;
    scene = gridtest::MakeScene(m);
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(1, 2, 1));
    ASSERT_EQ(Gizmos::Commands().size(), 1u);
    EXPECT_EQ(Gizmos::Commands()[0].color, engine::Color::red());
    EXPECT_FLOAT_EQ(Gizmos::Commands()[0].a.y, 27);
}

TEST(GridDebug, ShapesWithinTheRadiusAreDrawnTurnedAtTheirPlace) {
    gridtest::ColliderMapsReset reset;
    // Two cells along X of size 0.5, one slab [0.2, 1.2], anchored off the origin.
    auto crate = ColliderFile::Shape::Make(2, 1, 0.5f, 1, 0, 0.2f);
    for (auto& column : crate.columns)
        column.push_back({1.2f, 0.2f});
    GridLoader::ApplySharedColliderArchive(engine::Zip::Write({{"crate", ColliderFile::Write(crate), true}}),
                                           "shared");
    auto scene = gridtest::DrawScene({"....", "....", "...."});
    scene->dynamicObjects.Add(1, "crate", Vec3(2, 1, 1.5f), Vec3(1, 0, 0));  // turned to face +X
    scene->dynamicObjects.Add(2, "crate", Vec3(3.9f, 1, 1.5f), Vec3(0, 0, 1));
    const auto& shape = *GridLoader::GetDynamicCollider("crate");
    const DynamicObject& first = *scene->dynamicObjects.Get(1);

    GridDebug debug;
    debug.showType = ShowType::DynamicCollider;
    debug.radius = 1.5f;  // reaches the first object only
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(2, 1, 2));
    ASSERT_EQ(Gizmos::Commands().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& box = Gizmos::Commands()[static_cast<std::size_t>(i)];
        const Vec3 corner = CoordinateUtils::ToWorldSpace(0.5f * i + shape.anchor.x, shape.anchor.z, 2, 1.5f,
                                                          first.radiansAngle);
        EXPECT_EQ(box.color, engine::Color::blue());
        EXPECT_NEAR(box.a.x, corner.x, 1e-5f);
        EXPECT_NEAR(box.a.z, corner.z, 1e-5f);
        EXPECT_NEAR(box.a.y, 1 + (0.7f - shape.anchor.y), 1e-5f);
        EXPECT_NEAR(box.b.y, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(box.b.x, 0.3f);  // 0.6 of the shape's 0.5 cells
    }
    // A radius that is no number reaches nothing, and neither view fails on it.
    debug.radius = std::numeric_limits<float>::quiet_NaN();
    for (ShowType type : {ShowType::DynamicCollider, ShowType::Static, ShowType::Invalid}) {
        debug.showType = type;
        Gizmos::Clear();
        debug.Draw(*scene, Vec3(2, 1, 2));
        EXPECT_TRUE(Gizmos::Commands().empty()) << static_cast<int>(type);
    }
}

TEST(GridDebug, AReachThatIsAWholeNumberOfCellsCoversThatManyCells) {
    // 2 / 0.2 is 10 cells in single precision; the step's binary value is a
    // little above 0.2, so a wider quotient would fall just short of 10.
    auto scene = HalfStepMap(40, 0.2f);
    GridDebug debug;
    debug.radius = 2;
    Gizmos::Clear();
    debug.Draw(*scene, Vec3(4.1f, 0, 4.1f));  // cell (20, 20): cells 10 .. 29
    EXPECT_EQ(Gizmos::Commands().size(), 20u * 20u);
}

TEST(GridDebug, StaticViewSurvivesExtremeReachesAndFarPoints) {
    auto scene = HalfStepMap(10);
    GridDebug debug;
    struct Case {
        float radius;
        Vec3 c;
        std::size_t boxes;
    };
    const Case cases[] = {
        {-5, {2, 0, 2}, 0},
        {std::numeric_limits<float>::infinity(), {2, 0, 2}, 100},  // the whole map
        {1e30f, {-1e30f, 0, 1e30f}, 100},
        {20, {1e30f, 0, 1e30f}, 0},
    };
    for (const Case& c : cases) {
        debug.radius = c.radius;
        Gizmos::Clear();
        debug.Draw(*scene, c.c);
        EXPECT_EQ(Gizmos::Commands().size(), c.boxes) << c.radius << " at " << c.c.x;
    }
}

TEST(GridDebugComponents, ScenesAddThemByNameAndTheGizmoPassDrawsTheLiveWorld) {
    engine::World world;
    RegisterGridDebugTypes();
    auto* go = engine::GameObject::Create("debug");
    for (const char* name : {"Brisel.GridDebug", "Brisel.GridArrangeDebug", "Brisel.SearchResultMarker"})
        EXPECT_NE(go->AddComponent(name), nullptr) << name;
    auto* debug = go->GetComponent<GridDebug>();
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(go->GetComponent<GridArrangeDebug>(), nullptr);
    ASSERT_NE(go->GetComponent<SearchResultMarker>(), nullptr);
    EXPECT_EQ(engine::ComponentTypes::NameOf(*debug), "Brisel.GridDebug");

    // Defaults as the editor shows them.
    EXPECT_EQ(debug->showType, ShowType::Static);
    EXPECT_FLOAT_EQ(debug->radius, 20);
    EXPECT_FLOAT_EQ(debug->gridSizeRate, 0.6f);
    EXPECT_FLOAT_EQ(debug->gridHeightRate, 0.1f);
    EXPECT_FALSE(debug->onlyGround);

    const bool wasEditor = engine::Application::isEditor;
    engine::Application::isEditor = true;
    auto scene = gridtest::DrawScene({"...", "..."});
    // Drawn around the object's offset: a radius of one cell at cell (2, 1)
    // covers cells 1 and 2 along X and 0 and 1 along Z.
    go->transform()->SetPosition(Vec3(1, 0, 0));
    debug->offset = Vec3(1.5f, 0, 1.5f);
    debug->radius = 1;
    GridDebug::LiveScene = nullptr;  // nothing loaded: nothing drawn
    world.DrawGizmos();
    EXPECT_TRUE(Gizmos::Commands().empty());
    GridDebug::LiveScene = [&scene] { return scene.get(); };
    world.DrawGizmos();
    engine::Application::isEditor = wasEditor;
    GridDebug::LiveScene = nullptr;
    ASSERT_EQ(Gizmos::Commands().size(), 4u);
    const Vec3 centres[] = {{1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 1.5f}, {2.5f, 0.5f, 0.5f}, {2.5f, 0.5f, 1.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Gizmos::Commands()[i].a, centres[i]) << i;
    }
}
