// Closed-space removal and regions on hand-built grids (no physics).
// A column is written bottom-up as (bottom, top) pairs.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/CloseSpaceRemover.h"

using namespace worldtest;
using GridEditor::BakeError;
using GridEditor::CloseSpaceRemover;
using GridEditor::GridCreator;

namespace {

using Column = std::vector<std::pair<float, float>>;

// Every column of an X x Z grid as `everywhere`.
template <class T = Cube>
GridEditor::CubeGrid<T> Field(int X, int Z, const Column& everywhere) {
    GridEditor::CubeGrid<T> grid(X, Z);
    for (auto& column : grid.columns)
        for (auto [bottom, top] : everywhere)
            column.emplace_back(top, bottom);
    return grid;
}

template <class T>
void Set(GridEditor::CubeGrid<T>& grid, int x, int z, const Column& cubes) {
    grid.at(x, z).clear();
    for (auto [bottom, top] : cubes)
        grid.at(x, z).emplace_back(top, bottom);
}

template <class T>
Column Read(const GridEditor::CubeGrid<T>& grid, int x, int z) {
    Column out;
    for (const T& c : grid.at(x, z))
        out.emplace_back(c.BottomY(), c.TopY());
    return out;
}

// A cube of plain floats: the remover works on any tool cube.
struct FloatCube final : GridEditor::AbstractCube {
    float top = 0, bottom = 0;
    FloatCube(float t, float b) : top(t), bottom(b) {}
    float TopY() const override { return top; }
    void SetTopY(float v) override { top = v; }
    float BottomY() const override { return bottom; }
    void SetBottomY(float v) override { bottom = v; }
};

// A baker holding a hand-built grid, with the default settings (M = 0.866).
struct Baker {
    engine::World world;
    GridCreator* creator = engine::GameObject::Create("baker")->AddComponent<GridCreator>();

    explicit Baker(GridCreator::Grid grid) {
        creator->CubeArrayMap = std::make_unique<GridCreator::Grid>(std::move(grid));
    }
    GridCreator::Grid& grid() { return *creator->CubeArrayMap; }
    std::vector<int> Regions(int x, int z) {
        std::vector<int> out;
        for (const Cube& c : grid().at(x, z))
            out.push_back(c.RegionID);
        return out;
    }
};

const Column kFloor{{0.5f, 1.0f}};

}  // namespace

TEST(ClosedSpace, RoofTooLowOverAFloorSwallowsIt) {
    // Open ground at 1.0 all round; the middle column has a roof over its floor.
    for (auto [roofBottom, kept] : {std::pair{2.0f, false}, {3.0f, true}}) {
        Baker b(Field(3, 3, kFloor));
        Set(b.grid(), 1, 1, {{0.5f, 1.0f}, {roofBottom, roofBottom + 0.5f}});
        b.creator->RemoveClosedSpace();
        const Column want =
            kept ? Column{{0.5f, 1.0f}, {roofBottom, roofBottom + 0.5f}} : Column{{0.5f, roofBottom + 0.5f}};
        EXPECT_EQ(Read(b.grid(), 1, 1), want) << "roof bottom " << roofBottom;
        EXPECT_EQ(Read(b.grid(), 0, 0), kFloor);
    }
}

TEST(ClosedSpace, ClosedCubesInARowAreSwallowedByTheKeptCubeAbove) {
    Baker b(Field(3, 3, kFloor));
    Set(b.grid(), 1, 1, {{0, 0.2f}, {0.5f, 0.7f}, {1.5f, 2.0f}});
    b.creator->RemoveClosedSpace();
    EXPECT_EQ(Read(b.grid(), 1, 1), (Column{{0, 2.0f}}));
}

TEST(ClosedSpace, EveryCubeOfABorderColumnIsASeed) {
    Baker b(Field(3, 3, kFloor));
    Set(b.grid(), 0, 1, {{0.5f, 1.0f}, {2.0f, 2.5f}});
    b.creator->RemoveClosedSpace();
    EXPECT_EQ(Read(b.grid(), 0, 1), (Column{{0.5f, 1.0f}, {2.0f, 2.5f}}));
}

TEST(ClosedSpace, HeadroomTestsIncludeEquality) {
    // M = 0.75, so the headroom 2 - M is 1.25, exactly.
    struct Case {
        const char* what;
        float ceiling;  // bottom of the cube above the middle floor
        float floorTop;
        bool reached;
    };
    // Neighbours: open floor at 1.0 (ceiling test: 1.0 + 1.25 = 2.25).
    for (const Case& c : {Case{"ceiling exactly 2 - M above", 2.25f, 1.0f, true},
                          Case{"ceiling 0.01 lower", 2.24f, 1.0f, false}}) {
        auto grid = Field<FloatCube>(3, 3, kFloor);
        Set(grid, 1, 1, {{0.5f, c.floorTop}, {c.ceiling, c.ceiling + 1}});
        CloseSpaceRemover<FloatCube>(&grid, 0.75f).RemoveClosedSpace();
        EXPECT_EQ(grid.at(1, 1).size(), c.reached ? 2u : 1u) << c.what;
    }
    // Neighbours: a floor at 1.0 under a roof at 3.0 (top test: 3.0 - 1.25 = 1.75).
    for (const Case& c : {Case{"top exactly 2 - M under the ceiling", 4.0f, 1.75f, true},
                          Case{"top 0.01 higher", 4.0f, 1.76f, false}}) {
        auto grid = Field<FloatCube>(3, 3, {{0.5f, 1.0f}, {3.0f, 3.5f}});
        Set(grid, 1, 1, {{1.5f, c.floorTop}, {c.ceiling, c.ceiling + 0.5f}});
        CloseSpaceRemover<FloatCube>(&grid, 0.75f).RemoveClosedSpace();
        EXPECT_EQ(grid.at(1, 1).size(), c.reached ? 2u : 1u) << c.what;
    }
}

TEST(ClosedSpace, DiagonalNeighboursReachEachOther) {
    // Walls on the four sides of the middle column; only the corners are open.
    for (bool openCorners : {true, false}) {
        Baker b(Field(3, 3, {{0, 10}}));
        if (openCorners)
            for (auto [x, z] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
                Set(b.grid(), x, z, kFloor);
        Set(b.grid(), 1, 1, {{0.5f, 1.0f}, {3.0f, 3.5f}});
        b.creator->RemoveClosedSpace();
        EXPECT_EQ(b.grid().at(1, 1).size(), openCorners ? 2u : 1u) << "open corners " << openCorners;
    }
}

TEST(ClosedSpace, UnsetGridIsAnError) {
    try {
        CloseSpaceRemover<Cube>(nullptr, 0.866f).FindClosedSpace();
        FAIL();
    } catch (const BakeError& e) {
        EXPECT_STREQ(e.what(), "FindClosedSpace.BaseMap == null");
    }
    engine::World world;
    auto* creator = engine::GameObject::Create("baker")->AddComponent<GridCreator>();
    EXPECT_THROW(creator->RemoveClosedSpace(), BakeError);
}

TEST(Regions, FieldAndIslandAreNumberedBySize) {
    // A 3 x 3 field at 0 beside a row whose tops are 0.86 or 0.87 higher.
    for (auto [islandTop, regions] : {std::pair{0.87f, 2}, {0.86f, 1}}) {
        Baker b(Field(4, 3, {{0, 0}}));
        for (int z = 0; z < 3; ++z)
            Set(b.grid(), 3, z, {{0, islandTop}});
        engine::LogCapture log;
        b.creator->MakeRegion();
        EXPECT_EQ(b.creator->GetRegions().size(), static_cast<std::size_t>(regions));
        EXPECT_EQ(b.Regions(0, 0), std::vector<int>{1});
        EXPECT_EQ(b.Regions(3, 2), std::vector<int>{regions});
        ASSERT_EQ(log.Texts().size(), 1u);
        EXPECT_TRUE(log.Texts()[0].starts_with("MakeRegion: ")) << log.Texts()[0];
    }
}

TEST(Regions, DiagonalCubesAreSeparateRegions) {
    GridCreator::Grid grid(2, 2);
    Set(grid, 0, 0, {{0, 1}});
    Set(grid, 1, 1, {{0, 1}});
    Baker b(std::move(grid));
    b.creator->MakeRegion();
    EXPECT_EQ(b.Regions(0, 0), std::vector<int>{1});
    EXPECT_EQ(b.Regions(1, 1), std::vector<int>{2});
}

TEST(Regions, EqualSizesKeepTheOrderFound) {
    const struct {
        std::vector<float> tops;  // one row, z = 0
        std::vector<int> ids;
    } cases[] = {
        {{0, 0, 5, 5, 9}, {1, 1, 2, 2, 3}},
        {{9, 5, 5, 0, 0}, {3, 1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        GridCreator::Grid grid(5, 1);
        for (int x = 0; x < 5; ++x)
            Set(grid, x, 0, {{0, c.tops[x]}});
        Baker b(std::move(grid));
        b.creator->MakeRegion();
        std::vector<int> ids;
        for (int x = 0; x < 5; ++x)
            ids.push_back(b.Regions(x, 0)[0]);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(Regions, BorderNeighbourClampsToTheColumnItself) {
    // Two cubes of one column, tops 0.5 apart: at the border the column is
    // its own neighbour, so they join; in the middle of a grid they do not.
    const Column twoCubes{{0, 0}, {0.3f, 0.5f}};
    GridCreator::Grid border(1, 1);
    Set(border, 0, 0, twoCubes);
    Baker atBorder(std::move(border));
    atBorder.creator->MakeRegion();
    EXPECT_EQ(atBorder.Regions(0, 0), (std::vector<int>{1, 1}));

    GridCreator::Grid middle(3, 3);
    Set(middle, 1, 1, twoCubes);
    Baker inMiddle(std::move(middle));
    inMiddle.creator->MakeRegion();
    EXPECT_EQ(inMiddle.Regions(1, 1), (std::vector<int>{1, 2}));
}

TEST(Regions, AtMost65535RegionsCanBeNumbered) {
    // A checkerboard of tops 0 and 5: every cube is a region of its own.
    for (int cubes : {65535, 65536}) {
        GridCreator::Grid grid(256, 256);
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                if (x * 256 + z < cubes) Set(grid, x, z, {{0, (x + z) % 2 ? 5.0f : 0.0f}});
        Baker b(std::move(grid));
        if (cubes == 65535) {
            b.creator->MakeRegion();
            EXPECT_EQ(b.Regions(255, 254), std::vector<int>{65535});
            continue;
        }
        try {
            b.creator->MakeRegion();
            FAIL() << "65536 regions were numbered";
        } catch (const BakeError& e) {
            EXPECT_STREQ(e.what(), "regions.Count = 65536");
        }
        EXPECT_EQ(b.Regions(0, 0), std::vector<int>{0});
    }
}
