// The static grid baker on small scenes. Expected columns are worked out
// from the sampling rules: the highest contact is found by bisection (to
// about 0.004, which the hundredths codec rounds away for surfaces on whole
// hundredths), a run of one tag goes down in slices 0.1 high and ends at the
// top of the first slice that touches nothing, so a slab's measured bottom
// lies up to 0.1 below its real bottom.
//
// Unless a test says otherwise the grid is one cell of step 0.5 centred at
// (0.25, 0.25), the ground's top is at 1, and heights are in hundredths.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "WorldFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ShapeConfig.h"

using namespace worldtest;
using GridEditor::BakeError;
using GridEditor::GridCreator;

namespace {

constexpr int GROUND = Cube::TERRAIN_TYPE_GROUND;
constexpr int BRIDGE = Cube::TERRAIN_TYPE_BRIDGE;
constexpr int WATER = Cube::TERRAIN_TYPE_WATER;

// An object under the terrain root holding one box from (x0, y0, z0) to (x1, y1, z1).
std::string Slab(const std::string& name, const std::string& tag, float x0, float x1, float y0, float y1,
                 float z0 = 0, float z1 = 0.5f, const std::string& parent = "terrain") {
    return fmt::format(
        R"({{"name": "{}", "parent": "{}", "tag": "{}", "colliders": [{{"type": "box", "center": [{}, {}, {}], "size": [{}, {}, {}]}}]}})",
        name, parent, tag, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, x1 - x0, y1 - y0, z1 - z0);
}

// One cell wide: a slab over the cell (0, 0).
std::string Over(const std::string& name, const std::string& tag, float y0, float y1) {
    return Slab(name, tag, 0, 0.5f, y0, y1);
}

const std::string kGround = Over("ground", "OutDoorGround", 0, 1);

std::string Scene(const std::string& objects, const std::string& config = "{}") {
    return R"({"name": "bake", "objects": [{"name": "terrain"}, )" + objects +
           R"(, {"name": "baker", "components": [{"type": "GridCreator", "CreateConfig": )" + config +
           "}]}]}";
}

std::vector<C> BakeOneCell(const std::string& objects) {
    BakeScene s(Scene(objects));
    s.creator->CreateGrid();
    EXPECT_EQ(s.creator->CreateResult.GridCountX, 1);
    EXPECT_EQ(s.creator->CreateResult.GridCountZ, 1);
    return Cubes(s.Column(0, 0));
}

}  // namespace

TEST(StaticBake, StartFindsTheTerrainRootAndFixesTheSavePath) {
    BakeScene s(Scene(kGround));
    EXPECT_EQ(s.creator->SavePath, "Assets/StreamingAssets/blockcfg/bake");
    EXPECT_EQ(s.creator->Terrain.Get(), s.Object("terrain"));

    engine::LogCapture log;
    BakeScene none(
        R"({"name": "empty", "objects": [{"name": "baker", "components": [{"type": "GridCreator"}]}]})");
    EXPECT_EQ(log.Texts(engine::LogType::Error), std::vector<std::string>{"未找到terrain根结点"});
    try {
        none.creator->CreateGrid();
        FAIL() << "a bake without terrain root succeeded";
    } catch (const BakeError& e) {
        EXPECT_STREQ(e.what(), "未找到terrain根结点");
    }
    EXPECT_EQ(none.creator->CubeArrayMap, nullptr);
}

TEST(StaticBake, ColumnsOfGroundBridgesAndWater) {
    struct Case {
        const char* what;
        std::string objects;
        std::vector<C> column;  // bottom-up
    };
    const Case cases[] = {
        {"ground alone: one mainland cube", kGround, {{100, 100, kMainland | Terrain(GROUND)}}},
        // Thin bridges (0.05 thick). Measured bottom: the top of the first empty slice.
        {"bridge top 0.4 above: one mainland cube at its top",
         kGround + ", " + Over("bridge", "Bridge", 1.35f, 1.4f),
         {{140, 140, kMainland | Terrain(BRIDGE)}}},
        {"bridge top 1 above: one cube down to the ground",
         kGround + ", " + Over("bridge", "Bridge", 1.95f, 2.0f),
         {{200, 100, Terrain(BRIDGE)}}},
        {"bridge bottom 3 above: bridge cube and mainland",
         kGround + ", " + Over("bridge", "Bridge", 4.0f, 4.05f),
         {{100, 100, kMainland | Terrain(GROUND)}, {405, 395, Terrain(BRIDGE)}}},
        {"water 1 deep: mainland covered by water",
         kGround + ", " + Over("water", "WaterWithoutCollider", 1, 2),
         {{100, 100, kMainland | Terrain(WATER)}}},
        {"water 3 deep: a water cube 1.5 below the surface",
         kGround + ", " + Over("water", "WaterWithoutCollider", 1, 4),
         {{250, 100, Terrain(WATER)}}},
        // A box standing on the ground reaches down to it; the upper box is
        // 0.25 thick, so its measured bottom is 0.3 below its top.
        {"measured gap 1.9: fused",
         kGround + ", " + Over("low", "Untagged", 0.5f, 2) + ", " + Over("high", "Untagged", 3.95f, 4.2f),
         {{420, 100, Terrain(GROUND)}}},
        {"measured gap 2.1: two cubes",
         kGround + ", " + Over("low", "Untagged", 0.5f, 2) + ", " + Over("high", "Untagged", 4.15f, 4.4f),
         {{200, 100, Terrain(GROUND)}, {440, 410, Terrain(GROUND)}}},
        // Nothing below the lowest "BottomIsGround" slab survives; it becomes the ground.
        {"bottom is ground",
         kGround + ", " + Over("low", "Untagged", 1.95f, 2.2f) + ", " +
             Over("floor", "BottomIsGround", 6, 6.25f) + ", " + Over("roof", "Untagged", 9, 9.25f),
         {{625, 625, kMainland | Terrain(GROUND)}, {925, 895, Terrain(GROUND)}}},
        // A hollow box mesh: its floor and roof skins are separate cubes.
        {"hollow building",
         kGround + R"(, {"name": "house", "parent": "terrain", "colliders": [{"type": "mesh",
            "vertices": [[-1,4,-1], [1.5,4,-1], [1.5,7,-1], [-1,7,-1], [-1,4,1.5], [1.5,4,1.5], [1.5,7,1.5], [-1,7,1.5]],
            "triangles": [0,2,1, 0,3,2, 4,5,6, 4,6,7, 0,1,5, 0,5,4, 3,6,2, 3,7,6, 0,4,7, 0,7,3, 1,2,6, 1,6,5]}]})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.column.empty()) continue;
        EXPECT_EQ(BakeOneCell(c.objects), c.column);
    }
    // The building is wider than the cell; cells (0, 0) and (1, 1) lie inside
    // its walls. A skin has no thickness: measured from just above, its cube
    // is one slice (0.1) thick, from just below it is flat. The bisection's
    // thinnest boxes still meet a skin, so its height comes out exact.
    BakeScene s(Scene(cases[9].objects));
    s.creator->CreateGrid();
    for (auto [x, z] : {std::pair{0, 0}, {1, 1}}) {
        SCOPED_TRACE(testing::Message() << "cell " << x << "," << z);
        const std::vector<C> column = Cubes(s.Column(x, z));
        ASSERT_EQ(column.size(), 3u);
        EXPECT_EQ(column[0], (C{100, 100, kMainland}));
        for (int k : {1, 2}) {
            const int skin = k == 1 ? 400 : 700;
            EXPECT_EQ(column[k].top, skin);
            EXPECT_TRUE(column[k].top - column[k].bottom == 0 || column[k].top - column[k].bottom == 10);
            EXPECT_EQ(column[k].mask, 0);
        }
    }
}

TEST(StaticBake, SlabsBelowZeroAreCutOrDropped) {
    // Cell 0: a slab from -0.3 to 0.5 is cut at 0. Cell 1: a slab wholly
    // below 0 goes with everything under it; the slab above stays.
    // (Cell boxes take in what touches their edges, so the slabs keep clear of x = 0.5.)
    BakeScene s(Scene(Slab("cut", "Untagged", 0, 0.45f, -0.3f, 0.5f) + ", " +
                      Slab("sunk", "Untagged", 0.55f, 1, -0.45f, -0.2f) + ", " +
                      Slab("above", "Untagged", 0.55f, 1, 2.95f, 3.2f)));
    s.creator->CreateGrid();
    ASSERT_EQ(s.creator->CreateResult.GridCountX, 2);
    EXPECT_EQ(Cubes(s.Column(0, 0)), (std::vector<C>{{50, 0, 0}}));
    EXPECT_EQ(Cubes(s.Column(1, 0)), (std::vector<C>{{320, 290, 0}}));
    EXPECT_FLOAT_EQ(s.creator->CreateResult.StartY, -0.45f);
    EXPECT_FLOAT_EQ(s.creator->CreateResult.LenY, 3.65f);
}

TEST(StaticBake, GroundAtHeightZeroIsKept) {
    // The contact search ends up to 0.004 off a surface, so a ground at 0
    // reads a little above or below it; either way it is the ground at 0,
    // with or without water resting on it.
    const std::string ground = Over("ground", "OutDoorGround", -1, 0);
    const struct {
        std::string objects;
        std::vector<C> column;
    } cases[] = {
        {ground, {{0, 0, kMainland | Terrain(GROUND)}}},
        {ground + ", " + Over("water", "WaterWithoutCollider", 0, 1), {{0, 0, kMainland | Terrain(WATER)}}},
        {ground + ", " + Over("water", "WaterWithoutCollider", 0, 3), {{150, 0, Terrain(WATER)}}},
        {ground + ", " + Over("bridge", "Bridge", 0.35f, 0.4f), {{40, 40, kMainland | Terrain(BRIDGE)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BakeOneCell(c.objects), c.column) << c.objects;
}

TEST(StaticBake, LayerWithNothingBeneathGivesNoCubeAndOneWarningPerBake) {
    // Three cells of water with no ground under it.
    BakeScene s(Scene(Slab("water", "WaterWithoutCollider", 0, 1.5f, 0, 2)));
    for (int bake = 0; bake < 2; ++bake) {
        engine::LogCapture log;
        s.creator->CreateGrid();
        ASSERT_EQ(s.creator->CreateResult.GridCountX, 3);
        const auto warnings = log.Texts(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(
            warnings[0].starts_with("[xxx]WithoutCollider下面没有碰撞，可能是非法地形，坐标=(0.25 , "))
            << warnings[0];
        EXPECT_TRUE(warnings[0].ends_with(" , 0.25)")) << warnings[0];
    }
    // No cube anywhere: the grid keeps its counts (nothing to trim toward).
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(s.Column(x, 0).empty());
}

TEST(StaticBake, LogsBoundsAndTimings) {
    engine::LogCapture log;
    BakeScene s(Scene(kGround));
    s.creator->CreateGrid();
    const auto lines = log.Texts(engine::LogType::Log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Find Bounds: ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" ms. Bounds = Center: (0.3, 0.5, 0.3), Extents: (0.3, 0.5, 0.3)"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("AllGrid[1,1]: ")) << lines[1];
}

TEST(StaticBake, MaskObjectsLimitTheSampledCellsAndTheGridIsTrimmed) {
    // A 4 x 4 field whose ground collider sits on the terrain root itself; a
    // mask over the cells [0, 1] x [0, 1]; under the mask object a pillar in
    // cell (0, 0).
    const std::string json = R"({"name": "masked", "objects": [
        {"name": "terrain", "tag": "OutDoorGround",
         "colliders": [{"type": "box", "center": [1, 0.5, 1], "size": [2, 1, 2]}]},
        {"name": "mask", "parent": "terrain", "tag": "GridMask",
         "colliders": [{"type": "box", "center": [0.5, 0, 0.5], "size": [0.8, 1, 0.8]}]},
        )" + Slab("pillar", "Untagged", 0.1f, 0.4f, 1, 2, 0.1f, 0.4f, "mask") +
                             R"(,
        {"name": "baker", "components": [{"type": "GridCreator"}]}]})";
    BakeScene s(json);
    engine::LogCapture log;
    s.creator->CreateGrid();
    EXPECT_TRUE(log.Contains("DiscardUnreachableGrid: old = [4,4], new = [2,2]"));
    ASSERT_EQ(s.creator->CreateResult.GridCountX, 2);
    ASSERT_EQ(s.creator->CreateResult.GridCountZ, 2);
    ASSERT_EQ(s.creator->CubeArrayMap->countX, 2);
    EXPECT_EQ(Cubes(s.Column(0, 0)), (std::vector<C>{{200, 100, 0}}));
    for (auto [x, z] : {std::pair{1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ(Cubes(s.Column(x, z)), (std::vector<C>{{100, 100, kMainland}})) << x << "," << z;
    // Every collider is switched back on and every object active again.
    for (engine::GameObject* go : s.built.objects) {
        EXPECT_TRUE(go->activeInHierarchy()) << go->name();
        for (auto* c : go->GetComponents<engine::Collider>())
            EXPECT_TRUE(c->enabled()) << go->name();
    }
}

TEST(StaticBake, ColumnOf255CubesIsAcceptedAnd256Refused) {
    for (int count : {255, 256}) {
        // Slabs 0.05 thick, 2.35 apart: each is its own cube.
        std::string colliders;
        for (int k = 0; k < count; ++k)
            colliders +=
                fmt::format(R"({}{{"type": "box", "center": [0.25, {}, 0.25], "size": [0.5, 0.05, 0.5]}})",
                            k ? ", " : "", 1.025 + 2.35 * k);
        BakeScene s(Scene(R"({"name": "stack", "parent": "terrain", "colliders": [)" + colliders + "]}"));
        if (count == 255) {
            s.creator->CreateGrid();
            EXPECT_EQ(s.Column(0, 0).size(), 255u);
        } else {
            try {
                s.creator->CreateGrid();
                FAIL() << "256 cubes were accepted";
            } catch (const BakeError& e) {
                EXPECT_STREQ(e.what(), "cubeList.Count = 256");
            }
        }
    }
}

TEST(StaticBake, NoColliderGivesAnEmptyGrid) {
    BakeScene s(
        R"({"objects": [{"name": "terrain"}, {"name": "baker", "components": [{"type": "GridCreator"}]}]})");
    s.creator->CreateGrid();
    ASSERT_NE(s.creator->CubeArrayMap, nullptr);
    EXPECT_EQ(s.creator->CubeArrayMap->countX, 0);
    EXPECT_EQ(s.creator->CubeArrayMap->countZ, 0);
    EXPECT_EQ(s.creator->CreateResult.GridCountX, 0);
    EXPECT_EQ(s.creator->CreateResult.GridCountZ, 0);
}

TEST(StaticBake, WalkableAngleIsClampedAndDrivesTheWalkHeight) {
    const struct {
        float angle, clamped, height;
    } cases[] = {{90, 85, 0.5f * std::tan(85 * 0.017453292f)},
                 {0, 5, 0.5f * std::tan(5 * 0.017453292f)},
                 {60, 60, 0.8660254f}};
    for (const auto& c : cases) {
        BakeScene s(Scene(kGround, fmt::format(R"({{"WalkableAngle": {}}})", c.angle)));
        s.creator->CreateGrid();
        EXPECT_EQ(s.creator->CreateConfig.WalkableAngle, c.clamped);
        EXPECT_NEAR(s.creator->CreateConfig.MaxHeightThatCanWalk, c.height, 1e-5f);
    }
}

TEST(StaticBake, ShapeBakerSettingsFollowTheSameWalkableRule) {
    GridEditor::Config cfg;
    EXPECT_FLOAT_EQ(cfg.MaxHeightThatCanWalk, 0.86602545f);
    cfg.Step = 1;
    cfg.WalkableAngle = 100;
    cfg.Apply();
    EXPECT_EQ(cfg.WalkableAngle, 85);
    EXPECT_NEAR(cfg.MaxHeightThatCanWalk, std::tan(85 * 0.017453292f), 1e-4f);
}

TEST(StaticBake, GridCountsOutsideSixteenBitsFailTheBake) {
    const struct {
        std::string objects, config, message;
    } cases[] = {
        // Everything at negative X: the count formula gives -3.
        {Slab("west", "Untagged", -3, -1.5f, 0, 1), "{}", "GridCountX = -3, GridCountZ = 1"},
        {Slab("far", "Untagged", 40000, 40000.5f, 0, 1), R"({"xLen": 50000, "zLen": 1})",
         "GridCountX = 80001, GridCountZ = 1"},
    };
    for (const auto& c : cases) {
        BakeScene s(Scene(c.objects, c.config));
        try {
            s.creator->CreateGrid();
            FAIL() << "accepted " << c.message;
        } catch (const BakeError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(s.creator->CubeArrayMap, nullptr);
        EXPECT_EQ(s.creator->CreateResult.GridCountX, 0);
    }
}

TEST(StaticBake, FailedBakeKeepsThePreviousGridAndResultAndReenablesColliders) {
    BakeScene s(Scene(kGround + ", " + Slab("mask", "GridMask", 0, 0.5f, -1, 1)));
    s.creator->CreateGrid();
    const GridCreator::Grid* before = s.creator->CubeArrayMap.get();
    ASSERT_NE(before, nullptr);
    const GridCreator::Result result = s.creator->CreateResult;
    const float top = s.creator->yStartTop(), len = s.creator->yLen();

    // A tower of 256 slabs over a wider area makes the next bake fail.
    engine::GameObject* tower = s.world.CreateGameObject("tower");
    tower->transform()->SetParent(s.Object("terrain")->transform(), false);
    for (int k = 0; k < 256; ++k) {
        auto* box = tower->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.25f, 1.025f + 2.35f * static_cast<float>(k), 0.5f});
        box->SetSize({0.5f, 0.05f, 1});
    }
    EXPECT_THROW(s.creator->CreateGrid(), BakeError);
    EXPECT_EQ(s.creator->CubeArrayMap.get(), before);
    EXPECT_EQ(s.creator->CreateResult.GridCountX, result.GridCountX);
    EXPECT_EQ(s.creator->CreateResult.GridCountZ, result.GridCountZ);
    EXPECT_EQ(s.creator->CreateResult.StartY, result.StartY);
    EXPECT_EQ(s.creator->CreateResult.LenY, result.LenY);
    EXPECT_EQ(s.creator->yStartTop(), top);
    EXPECT_EQ(s.creator->yLen(), len);
    for (engine::GameObject* go : {s.Object("ground"), s.Object("mask"), tower}) {
        EXPECT_TRUE(go->activeInHierarchy());
        for (auto* c : go->GetComponents<engine::Collider>())
            ASSERT_TRUE(c->enabled()) << go->name();
    }
}
