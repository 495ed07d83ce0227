// Placement checks of points and shapes over hand-built columns: ground,
// gaps under ceilings, the height tolerance, turning and the placed
// object's own shape.

#include <gtest/gtest.h>

#include "grid/files/GridLoader.h"
#include "grid/move/Placement.h"
#include "test_move_fixtures.h"
#include "tests/support/VecNear.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

namespace {

// Cell size 1. Ground [0, 1] unless noted:
//   (1, 0): a ceiling [3, 4] over it (gap 2)
//   (2, 0): a ceiling [2.5, 4] over it (gap 1.5)
//   (3, 0): empty
//   (0, 1): one block [2, 6]
BlockFile::Map Site() {
    // Slab initialisers give the top before the bottom: {Mask(0), 4, 3, 1} is the ceiling [3, 4].
    // Ceilings are appended after the ground, which keeps each column ordered from the lowest slab
    // up.
    auto m = BlockFile::Map::Make(4, 2, 1.0f, 1.0f);
    for (auto& column : m.columns)
        column = {{Mask(0), 1, 0, 1}};
    m.Column(1, 0).push_back({Mask(0), 4, 3, 1});
    m.Column(2, 0).push_back({Mask(0), 4, 2.5f, 1});
    m.Column(3, 0).clear();
    m.Column(0, 1) = {{Mask(0), 6, 2, 1}};
    return m;
}

class PlacementTest : public gridtest::PooledGridTest {
protected:
    // The base goes first so that its pool counts are taken before the scene exists. Both shapes
    // are 2 high; "wide" has a second cell at +X. The setting turns slab checks on with a height
    // tolerance of 0.1.
    void SetUp() override {
        PooledGridTest::SetUp();
        GridLoader::ApplySharedColliderArchive(
            engine::Zip::Write({{"pillar", gridtest::ShapeBytes(1, 1, 1.0f, {{0, 2}}), true},
                        {"wide", gridtest::ShapeBytes(2, 1, 1.0f, {{0, 2}}), true}}),
            "shared");
        scene = gridtest::MakeScene(Site());
        scene->arrange->setSetting({true, 0.1f});
    }
    // The scene is released before the base compares the pool counts, so nothing it still holds
    // can be counted as outstanding.
    void TearDown() override {
        scene.reset();
        PooledGridTest::TearDown();
    }
    std::unique_ptr<GridScene> scene;
};

constexpr testsupport::VecNear ExpectNear{1e-5f};

}  // namespace

// Slab heights are relative to the anchor at 1. A bottom of -0.05 lies at 0.95, within 0.1 of the
// ground top, while -0.15 lies at 0.85 and fails. The tolerance does not stretch the gap: under
// the ceiling at 3, a slab 2 high fits exactly but one of 2.05 is refused.
TEST_F(PlacementTest, ShapeSlabAgainstAColumn) {
    struct Case {
        const char* what;
        float x, z;         // cell centre the slab is tested at
        float bottom, top;  // shape slab, standing at anchor height 1
        bool fits;
        float collideY;
    };
    const Case cases[] = {
        {"open sky", 0.5f, 0.5f, 0, 2, true, 0},
        {"within the tolerance below the ground top", 0.5f, 0.5f, -0.05f, 1, true, 0},
        {"deeper than the tolerance", 0.5f, 0.5f, -0.15f, 1, false, 0},
        {"fits the gap under a ceiling", 1.5f, 0.5f, 0, 1.5f, true, 3},
        {"exactly the gap's height", 1.5f, 0.5f, 0, 2, true, 3},
        {"its top runs into the ceiling", 1.5f, 0.5f, 0.6f, 2.1f, false, 3},
        {"taller than the gap: ground and ceiling fuse", 1.5f, 0.5f, 0, 2.05f, false, 0},
        {"height 2 under a ceiling 1.5 above the ground", 2.5f, 0.5f, 0, 2, false, 0},
        {"an empty cell", 3.5f, 0.5f, 0, 1, false, 0},
        {"every slab reaches above its bottom: the lowest bottom", 0.5f, 1.5f, 0, 1, false, 2},
    };
    for (const Case& c : cases) {
        const DynamicCube slab(c.top, c.bottom);
        // No case expects -99, so a call that leaves the output unwritten fails the comparison
        // below.
        float collideY = -99;
        EXPECT_EQ(scene->arrange->CanArrangeCubeAt(0, slab, 1, {c.x, 0, c.z}, collideY), c.fits) << c.what;
        EXPECT_FLOAT_EQ(collideY, c.collideY) << c.what;
    }
}

TEST_F(PlacementTest, PointsAndShapes) {
    struct Case {
        const char* what;
        const char* name;
        Vec3 position, dir;
        bool checkSlabs, fits;
        Vec3 actual;
    };
    const Case cases[] = {
        {"a point over an empty cell", "", {3.5f, 1, 0.5f}, {0, 0, 1}, true, false, {3.5f, 1, 0.5f}},
        {"an unknown name is a point", "nothing", {0.5f, 1.3f, 0.5f}, {0, 0, 1}, true, true, {0.5f, 1, 0.5f}},
        {"the wide shape's second cell is under the low ceiling",
         "wide",
         {1.2f, 1, 0.5f},
         {0, 0, 1},
         true,
         false,
         {2.2f, 0, 0.5f}},
        {"the anchor alone decides when slabs are not checked",
         "wide",
         {1.2f, 1, 0.5f},
         {0, 0, 1},
         false,
         true,
         {1.2f, 1, 0.5f}},
        {"turned toward +X the second cell lies off the map",
         "wide",
         {1.2f, 1, 0.5f},
         {1, 0, 0},
         true,
         false,
         {1.2f, 0, -0.5f}},
        {"turned toward -Z its second cell lies at -X, on open ground",
         "wide",
         {1.8f, 1, 0.5f},
         {0, 0, -1},
         true,
         true,
         {1.8f, 1, 0.5f}},
        {"a pillar fits exactly under the high ceiling",
         "pillar",
         {1.5f, 1, 0.5f},
         {0, 0, 1},
         true,
         true,
         {1.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        // The setting stays on the shared scene, so each case sets its own instead of inheriting
        // the previous one.
        scene->arrange->setSetting({c.checkSlabs, 0.1f});
        Vec3 actual(-9);
        EXPECT_EQ(scene->arrange->CanArrangeAt(0, c.name, 0.5f, c.position, c.dir, actual), c.fits) << c.what;
        ExpectNear(actual, c.actual, c.what);
    }
}

// Pillar 9 spans heights 1 to 3, exactly between ground and ceiling. Ignoring its own slab leaves
// the gap of 2 open to it; for id 8 the three slabs join into one block from 0 to 4.
TEST_F(PlacementTest, ThePlacedObjectsOwnShapeNeverBlocksIt) {
    // Pillar 9 stands on the ground under the ceiling of (1, 0), filling the gap.
    scene->dynamicObjects.Add(9, "pillar", Vec3(1, 1, 0), Vec3(0, 0, 1));
    Vec3 actual;
    EXPECT_TRUE(scene->arrange->CanArrangeAt(9, "pillar", 0.5f, {1.5f, 1, 0.5f}, {0, 0, 1}, actual));
    ExpectNear(actual, {1.5f, 1, 0.5f}, "its own");
    // For anything else the column is one block up to the ceiling's top: it can only stand on it.
    EXPECT_TRUE(scene->arrange->CanArrangeAt(8, "pillar", 0.5f, {1.5f, 1, 0.5f}, {0, 0, 1}, actual));
    EXPECT_NEAR(actual.y, 4, 1e-5f);
    // Unlike the call above, which moved id 8 up to height 4, this check keeps the given anchor
    // height of 1. The slab from 1 to 3 therefore lies inside the joined block for id 8, yet still
    // fits for id 9.
    float collideY = 0;
    EXPECT_FALSE(scene->arrange->CanArrangeCubeAt(8, DynamicCube(2, 0), 1, {1.5f, 0, 0.5f}, collideY));
    EXPECT_TRUE(scene->arrange->CanArrangeCubeAt(9, DynamicCube(2, 0), 1, {1.5f, 0, 0.5f}, collideY));
}
