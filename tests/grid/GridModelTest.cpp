// The grid vocabulary: the cell rule, masks, column searches, the bilinear
// height, the static map's lookups and the XZ rotation helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridFixtures.h"
#include "grid/model/CoordinateUtils.h"
#include "grid/model/GridCoords.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

TEST(GridCell, IndexIsTruncationMinusOneForNegativesNotFloor) {
    struct Case {
        float position;
        float step;
        int cell;
    };
    const Case cases[] = {
        {-1.0f, 0.5f, -3},  // exact negative multiple: one lower than floor
        {-0.25f, 0.5f, -1}, {0.0f, 0.5f, 0},   {-0.0f, 0.5f, 0},   {0.5f, 0.5f, 1}, {0.49f, 0.5f, 0},
        {1.3f, 0.5f, 2},    {-0.5f, 0.5f, -2}, {-0.75f, 0.5f, -2}, {7.0f, 2.0f, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGridByPosition(c.position, c.step), c.cell) << c.position << " / " << c.step;
    EXPECT_LT(GetGridByPosition(std::numeric_limits<float>::quiet_NaN(), 0.5f), 0);
    EXPECT_EQ(GetGridByPosition(1e30f, 0.5f), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(GetPositionByGrid(-3, 0.5f), -1.25f);
    EXPECT_FLOAT_EQ(GetPositionByGrid(2, 0.5f), 1.25f);
}

TEST(GridCube, MasksAndTerrainTypes) {
    GridCube c(Mask(GridCube::TERRAIN_TYPE_GRASS, GridCube::MASK_MAINLAND), 3, 1.0f, 0.0f, 4, 5, 2);
    EXPECT_TRUE(c.IsValid());
    EXPECT_TRUE(c.IsMainland());
    EXPECT_EQ(c.GetTerrainType(), 6);
    EXPECT_EQ(c.TerrainType(), 6);
    EXPECT_EQ(c.regionID, 3);
    EXPECT_EQ(c.indexOfCubeArray, 2);
    EXPECT_EQ(c.neighbourWalkableMask, 0);
    EXPECT_EQ(c.movementPenalty, 0);
    EXPECT_EQ(c.astarNode, nullptr);
    EXPECT_TRUE(c.HaveMask(GridCube::MASK_MAINLAND | GridCube::MASK_INVALID));
    EXPECT_FALSE(c.HaveMask(GridCube::MASK_INVALID));
    EXPECT_EQ(GridCube::AddMask(0x61, 8), 0x69);
    EXPECT_EQ(GridCube::GetTerrainType(0xF3), 15);
    GridCube invalid(GridCube::MASK_INVALID, 0, 1, 0, 0, 0, 0);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ(DynamicCube(2, 1).TerrainType(), GridCube::TERRAIN_TYPE_DYNAMIC);
}

namespace {
struct TestCube {
    float bottom, top;
    float TopY() const { return top; }
    float BottomY() const { return bottom; }
};
}  // namespace

TEST(ColumnSearch, UnderfootingSlabOfAPoint) {
    std::vector<TestCube> column = {{0, 1}, {3, 4}};
    struct Case {
        float y;
        int slab;
    };
    // The upper slab counts only once its bottom is strictly below y + 0.5.
    const Case cases[] = {{1, 0}, {2.4f, 0}, {2.5f, 0}, {2.6f, 1}, {-5, 0}, {10, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ColumnSearch::GetUnderfootingCube(column, c.y), &column[c.slab]) << c.y;
    std::vector<TestCube> empty;
    EXPECT_EQ(ColumnSearch::GetUnderfootingCube(empty, 1.0f), nullptr);
}

TEST(ColumnSearch, CubeWithinRangeIncludesBothEnds) {
    for (float top : {0.5f, 1.5f, 1.0f}) {
        std::vector<TestCube> column = {{top - 1, top}};
        EXPECT_NE(ColumnSearch::GetCube(column, 1.0f, 0.5f), nullptr) << top;
    }
    std::vector<TestCube> far = {{0, 1.51f}};
    EXPECT_EQ(ColumnSearch::GetCube(far, 1.0f, 0.5f), nullptr);
    // The first from the bottom wins.
    std::vector<TestCube> two = {{0, 1.2f}, {1.3f, 1.4f}};
    EXPECT_EQ(ColumnSearch::GetCube(two, 1.0f, 0.5f), &two[0]);
}

namespace {
// A 3 x 3 map of step 1 with one slab per cell at the given tops (NaN = empty).
std::unique_ptr<StaticMap> Heights(const float (&tops)[3][3], float maxWalk = 10) {
    auto map = BlockFile::Map::Make(3, 3, 1.0f, maxWalk);
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            if (!std::isnan(tops[x][z]))
                map.Column(x, z).push_back({Mask(0, GridCube::MASK_MAINLAND), tops[x][z], 0, 1});
    return gridtest::LoadMap(map);
}
constexpr float E = std::numeric_limits<float>::quiet_NaN();
}  // namespace

TEST(ColliderShapeLerp, BilinearHeight) {
    // tops[x][z]
    auto map = Heights({{1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
    EXPECT_FLOAT_EQ(map->GetLerpY(1.5f, 4, 1.5f, 10), 4);  // cell centre: fx = fz = 0
    // Quarter of the way toward +X: 0.75*4 + 0.25*6.
    EXPECT_FLOAT_EQ(map->GetLerpY(1.75f, 4, 1.5f, 10), 4.5f);
    // Toward -X and +Z at once: neighbours x-1 and z+1.
    const float fx = 0.25f, fz = 0.25f;
    const float expect = (1 - fz) * ((1 - fx) * 4 + fx * 2) + fz * ((1 - fx) * 6 + fx * 3);
    EXPECT_FLOAT_EQ(map->GetLerpY(1.25f, 4, 1.75f, 10), expect);
    // No slab within reach of y: y itself.
    EXPECT_FLOAT_EQ(map->GetLerpY(1.5f, 100, 1.5f, 10), 100);
}

TEST(ColliderShapeLerp, MissingNeighboursFallBackToMeans) {
    // X neighbour (2,1) missing, diagonal (2,2) present: hX = (h00 + hXZ) / 2.
    auto map = Heights({{1, 2, 3}, {2, 4, 6}, {3, E, 8}});
    // Query in cell (1, 1): h00 = 4, X side (2,1) missing, Z side (1,2) = 6, diagonal (2,2) = 8.
    const float fx = 0.25f, fz = 0.25f;
    const float hX = (4 + 8) / 2.0f;
    const float expect = (1 - fz) * ((1 - fx) * 4 + fx * hX) + fz * ((1 - fx) * 6 + fx * 8);
    EXPECT_FLOAT_EQ(map->GetLerpY(1.75f, 4, 1.75f, 10), expect);
    // Outside the grid counts as missing: at the corner cell toward -X and -Z all three
    // neighbours are outside, so the height is the centre's.
    EXPECT_FLOAT_EQ(map->GetLerpY(0.25f, 1, 0.25f, 10), 1);
    // Neighbours are searched near the centre's top, not the query height.
    auto steep = Heights({{0, 0, 0}, {0, 5, 50}, {0, 50, 50}}, 1.0f);
    EXPECT_FLOAT_EQ(steep->GetLerpY(1.75f, 5, 1.5f, 1.0f), 5);  // X neighbour 50 out of reach: hX = h00
}

TEST(StaticMapLookup, BottomUnderfootingAndCubePosition) {
    auto map = BlockFile::Map::Make(2, 2, 0.5f, 0.87f);
    map.Column(0, 0) = {{Mask(0), 1, 0, 1}, {Mask(1), 4, 3, 2}};
    auto sm = gridtest::LoadMap(map);
    EXPECT_EQ(sm->GetBottomCube(Vec3(0.1f, 0, 0.1f))->topY, 1.0f);
    EXPECT_EQ(sm->GetBottomCube(Vec3(0.6f, 0, 0.1f)), nullptr);   // empty column
    EXPECT_EQ(sm->GetBottomCube(Vec3(-0.1f, 0, 0.1f)), nullptr);  // outside
    EXPECT_EQ(sm->GetBottomCube(Vec3(5, 0, 0.1f)), nullptr);
    auto [cube, gx, gz] = sm->GetUnderfootingCubeAndGrid(Vec3(-1.0f, 2.6f, 0.2f));
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(gx, -3);  // computed even outside the map
    EXPECT_EQ(gz, 0);
    EXPECT_FLOAT_EQ(sm->GetUnderfootingCube(Vec3(0.2f, 2.6f, 0.2f))->topY, 4);
    EXPECT_FLOAT_EQ(sm->GetCube(Vec3(0.2f, 3.6f, 0.2f), 0.5f)->topY, 4);
    EXPECT_EQ(sm->GetCube(Vec3(0.2f, 2.5f, 0.2f), 0.5f), nullptr);
    const GridCube& top = sm->GetCubeArray(0, 0)[1];
    EXPECT_EQ(sm->GetCubePosition(0, 0, top), Vec3(0.25f, 4, 0.25f));
    EXPECT_NE(sm->GetWalkableNeighbourCube(0.5f, 0, 0, 0.87f), nullptr);
    EXPECT_EQ(sm->GetWalkableNeighbourCube(0.5f, 1, 0, 0.87f), nullptr);
    auto [cx, cz] = sm->GetCenterXZ(0.9f, -0.2f);
    EXPECT_FLOAT_EQ(cx, 0.75f);
    EXPECT_FLOAT_EQ(cz, -0.25f);
    sm->Dispose();
    EXPECT_EQ(sm->GetBottomCube(Vec3(0.1f, 0, 0.1f)), nullptr);
}

TEST(GridSceneMargin, AdjustMarginKeepsACoordinateInItsCell) {
    auto scene = gridtest::MakeScene(BlockFile::Map::Make(4, 4, 0.5f, 1));
    EXPECT_FLOAT_EQ(scene->AdjustMargin(3, 1.6f), 1.6f);
    EXPECT_FLOAT_EQ(scene->AdjustMargin(3, 2.2f), 1.999f);
    EXPECT_FLOAT_EQ(scene->AdjustMargin(3, 1.2f), 1.501f);
}

TEST(CoordinateUtils, RotationsInvertEachOther) {
    const float pi = 3.14159265f;
    EXPECT_NEAR(CoordinateUtils::ToXZRadiansAngle(Vec3(0, 0, 1)), 0, 1e-6);
    EXPECT_NEAR(CoordinateUtils::ToXZRadiansAngle(Vec3(1, 0, 0)), pi / 2, 1e-6);
    // A yaw of +90 degrees turns local +Z (forward) into world +X.
    const Vec3 w = CoordinateUtils::ToWorldSpace(0, 1, 10, 20, pi / 2);
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 20, 1e-5);
    EXPECT_EQ(w.y, 0);
    for (float yaw : {0.0f, 0.7f, -2.0f, pi}) {
        const Vec3 wp = CoordinateUtils::ToWorldSpace(1.5f, -0.5f, 3, 4, yaw);
        const Vec3 back = CoordinateUtils::ToLocalSpace(wp.x, wp.z, 3, 4, yaw);
        EXPECT_NEAR(back.x, 1.5f, 1e-5) << yaw;
        EXPECT_NEAR(back.z, -0.5f, 1e-5) << yaw;
    }
    const Vec3 right =
        CoordinateUtils::TransformDirection(Vec3(1, 0, 0), Vec3(1, 0, 0));  // forward +X, local right
    EXPECT_NEAR(right.x, 0, 1e-6);
    EXPECT_NEAR(right.z, -1, 1e-6);
    const Vec3 local = CoordinateUtils::InverseTransformDirection(Vec3(0, 0, -1), Vec3(1, 0, 0));
    EXPECT_NEAR(local.x, 1, 1e-6);  // world -Z is the right of a frame looking along +X
    EXPECT_NEAR(local.z, 0, 1e-6);
}
