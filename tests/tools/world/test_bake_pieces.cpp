// The baker's pieces on hand-made input: the cube's height codec and checks,
// terrain types, the tag ranking, the slab-list edits and the column builder
// at its thresholds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/common/BakeError.h"

using namespace worldtest;
using GridEditor::BakeError;
using GridEditor::GridCreator;
using Item = GridCreator::ColliderItem;

namespace {

// Only a BakeError becomes text; another exception type passes through and fails the calling test.
// An empty string means the constructor accepted the pair of heights.
std::string ErrorOf(float top, float bottom) {
    try {
        Cube c(top, bottom);
    } catch (const BakeError& e) {
        return e.what();
    }
    return "";
}

// A baker on an object of a fresh world, for the member operations.
struct Baker {
    // Members are initialised in order of declaration, so the world exists before the next line
    // creates an object. GameObject::Create is given no world there.
    engine::World world;
    GridCreator* creator = engine::GameObject::Create("baker")->AddComponent<GridCreator>();

    // Runs the column builder on top-down items and gives its cubes in hundredths. The two 0.25
    // arguments are the column's x and z, which show up again in the builder's warning text. The
    // cube list is new on each call, but the baker is kept, so state it holds carries over from
    // one call to the next.
    std::vector<C> Build(const std::vector<Item>& items) {
        std::vector<Cube> cubes;
        creator->CreateCubeListByDescendOrder(items, cubes, 0.25f, 0.25f);
        return Cubes(cubes);  // top-down, as built
    }
};

// Flattens items to "tag@top/bottom" so that whole lists compare as strings. std::to_string prints
// six decimals, so 9 becomes "9.000000". A negative zero would print as "-0.000000", so an
// expected "0.000000" also pins the sign.
std::vector<std::string> Tags(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& i : items)
        out.push_back(i.Tag + "@" + std::to_string(i.TopY) + "/" + std::to_string(i.BottomY));
    return out;
}

}  // namespace

// (0.005 itself is a little less than 0.005 in single precision.)
TEST(GridCubeCodec, HeightsAreHundredthsRoundedUpFromHalf) {
    // 0.0051 is 0.51 hundredths and is stored as 1, while 0.004 is 0.4 hundredths and is stored as
    // 0. 655.35 gives 65535, the largest value a 16-bit height can hold.
    const struct {
        float v;
        int stored;
    } cases[] = {{0, 0},         {0.004f, 0},      {0.0051f, 1},    {1.004f, 100},
                 {1.0051f, 101}, {123.45f, 12345}, {655.35f, 65535}};
    for (const auto& c : cases) {
        Cube cube(c.v, 0.0f);
        EXPECT_EQ(cube._ushortTopY, c.stored) << c.v;
        // Decoding returns the rounded height, not the input: 1.0051 is stored as 101 and reads
        // back as 1.01.
        EXPECT_FLOAT_EQ(cube.TopY(), static_cast<float>(c.stored) / 100.0f);
    }
    // 655.36 would need 65536, one more than 16 bits hold, so the constructor must throw instead
    // of wrapping round to 0.
    EXPECT_THROW(Cube(655.36f, 0.0f), std::invalid_argument);
}

TEST(GridCubeCodec, ConstructorsRefuseInvertedOrNegativeHeights) {
    const std::string msg = "topY < 0 || bottomY < 0 || bottomY > topY";
    EXPECT_EQ(ErrorOf(1, 2), msg);
    EXPECT_EQ(ErrorOf(1, -0.5f), msg);
    // The order is right here, since the bottom lies under the top, so the sign alone must cause
    // the refusal.
    EXPECT_EQ(ErrorOf(-1, -2), msg);
    // Comparisons such as < and > are false for NaN, so a check written just as the message reads
    // would let it through. The constructor has to catch it another way, with the same message.
    EXPECT_EQ(ErrorOf(std::numeric_limits<float>::quiet_NaN(), 0), msg);
    // Equal heights are allowed. Flat cubes, such as mainland at 100/100 in the column tests,
    // depend on this.
    EXPECT_EQ(ErrorOf(2, 2), "");
    try {
        // This factory takes heights already in hundredths, and it refuses an inverted pair with a
        // message of its own.
        Cube::CreateFromRead(std::uint16_t{5}, std::uint16_t{6});
        FAIL();
    } catch (const BakeError& e) {
        EXPECT_STREQ(e.what(), "ushortBottomY > ushortTopY");
    }
    // One hundredth of thickness is enough. The stored top is taken as it is, without scaling, and
    // the mask and region start at 0.
    const Cube read = Cube::CreateFromRead(std::uint16_t{500}, std::uint16_t{499});
    EXPECT_EQ(read._ushortTopY, 500);
    EXPECT_EQ(read.Mask, 0);
    EXPECT_EQ(read.RegionID, 0);
}

TEST(GridCubeCodec, TerrainTypeFromCoverAndTopItem) {
    // The items' heights are all 0, so the tag alone can tell one case from another.
    const Item water("WaterWithoutCollider", 0, 0), road("RoadWithoutCollider", 0, 0), bridge("Bridge", 0, 0),
        garden("Garden", 0, 0), wall("WallOfAir", 0, 0), waterCollider("WaterCollider", 0, 0),
        other("Untagged", 0, 0);
    EXPECT_EQ(Cube::CreateMainLand(1).Mask, Cube::MASK_MAINLAND);
    EXPECT_EQ(Cube::Create(1, 0).WithTopCollider(&bridge).GetTerrainType(), Cube::TERRAIN_TYPE_BRIDGE);
    EXPECT_EQ(Cube::Create(1, 0).WithTopCollider(&garden).GetTerrainType(), Cube::TERRAIN_TYPE_GARDEN);
    EXPECT_EQ(Cube::Create(1, 0).WithTopCollider(&wall).GetTerrainType(), Cube::TERRAIN_TYPE_WALL_OF_AIR);
    EXPECT_EQ(Cube::Create(1, 0).WithTopCollider(&waterCollider).GetTerrainType(), Cube::TERRAIN_TYPE_WATER);
    // A tag without a terrain of its own falls back to ground.
    EXPECT_EQ(Cube::Create(1, 0).WithTopCollider(&other).GetTerrainType(), Cube::TERRAIN_TYPE_GROUND);
    // A cover's type wins over the top item's; the flags stay.
    Cube covered = Cube::CreateMainLand(1);
    // The cover is applied first and the bridge second, so this shows that a later top item does
    // not overwrite a cover's type.
    covered.CoveredByWithoutCollider(&road).WithTopCollider(&bridge);
    EXPECT_EQ(covered.GetTerrainType(), Cube::TERRAIN_TYPE_ROAD);
    EXPECT_TRUE(covered.HaveMask(Cube::MASK_MAINLAND));
    EXPECT_EQ(Cube::Create(1, 0).CoveredByWithoutCollider(&water).GetTerrainType(), Cube::TERRAIN_TYPE_WATER);
    // A null cover is accepted and leaves the type at ground, so a column without a layer needs no
    // special case.
    EXPECT_EQ(Cube::Create(1, 0).CoveredByWithoutCollider(nullptr).GetTerrainType(),
              Cube::TERRAIN_TYPE_GROUND);
    // The type is replaced, not OR-ed in: road gives way to grass in the high nibble, and the
    // mainland flag below it survives.
    covered.SetTerrainType(Cube::TERRAIN_TYPE_GRASS);
    EXPECT_EQ(covered.Mask, Cube::TERRAIN_TYPE_GRASS * 16 + Cube::MASK_MAINLAND);
    EXPECT_TRUE(covered.IsValid());
    covered.AddMask(Cube::MASK_INVALID);
    EXPECT_FALSE(covered.IsValid());
    covered.RemoveMask(Cube::MASK_INVALID);
    EXPECT_TRUE(covered.IsValid());
}

TEST(BakeTags, PriorityRanksSignedAndTheFirstAmongEqualsWins) {
    // House has the same rank as Untagged. The empty tag ranks 0, which puts it above the
    // WithoutCollider tags and GridMask.
    const struct {
        const char* tag;
        int priority;
    } table[] = {{"OutDoorGround", 100},
                 {"BottomIsGround", 80},
                 {"WallOfAir", 50},
                 {"Garden", 50},
                 {"WaterCollider", 50},
                 {"Bridge", 50},
                 {"Untagged", 10},
                 {"House", 10},
                 {"", 0},
                 {"RoadWithoutCollider", -100},
                 {"WaterWithoutCollider", -100},
                 {"GrassWithoutCollider", -100},
                 {"GridMask", -200}};
    for (const auto& row : table)
        EXPECT_EQ(GridCreator::GetTagPriority(row.tag), row.priority) << row.tag;

    engine::World world;
    // Puts each collider on an object of its own, because the tag belongs to the object and not to
    // the collider.
    auto collider = [](const char* tag) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->SetTag(tag);
        return static_cast<engine::Collider*>(go->AddComponent<engine::BoxCollider>());
    };
    engine::Collider *untagged = collider("Untagged"), *garden = collider("Garden"),
                     *bridge = collider("Bridge"), *mask = collider("GridMask"), *empty = collider(""),
                     *water = collider("WaterWithoutCollider");
    // Garden and Bridge both rank 50, so the order of the list decides. The next line swaps them
    // and gets the other answer.
    EXPECT_EQ(GridCreator::GetTag({untagged, garden, bridge}), "Garden");
    EXPECT_EQ(GridCreator::GetTag({untagged, bridge, garden}), "Bridge");
    EXPECT_EQ(GridCreator::GetTag({mask, empty}), "");
    // Both ranks are negative, -200 and -100. A search that began with 0 as its best rank would
    // find neither.
    EXPECT_EQ(GridCreator::GetTag({mask, water}), "WaterWithoutCollider");
    EXPECT_EQ(GridCreator::GetTag({}), "");
    EXPECT_TRUE(GridCreator::ContainTag({untagged, mask}, "GridMask"));
    EXPECT_FALSE(GridCreator::ContainTag({untagged, garden}, "GridMask"));
}

TEST(BakeListEdits, BottomIsGroundAndBelowZero) {
    // Of the two BottomIsGround slabs, the lower one at 2/1.5 becomes OutDoorGround and C under it
    // is dropped. The upper one keeps its tag because it is not the last.
    std::vector<Item> list{
        {"A", 9, 8}, {"BottomIsGround", 6, 5}, {"B", 4, 3}, {"BottomIsGround", 2, 1.5f}, {"C", 1, 0.5f}};
    GridCreator::ProcessBottomIsGroundTag(list);
    EXPECT_EQ(Tags(list),
              (std::vector<std::string>{"A@9.000000/8.000000", "BottomIsGround@6.000000/5.000000",
                                        "B@4.000000/3.000000", "OutDoorGround@2.000000/1.500000"}));
    std::vector<Item> none{{"A", 9, 8}};
    // The edit works in place, as the check on list above shows, and also returns the list.
    // Without the tag nothing changes.
    EXPECT_EQ(GridCreator::ProcessBottomIsGroundTag(none).size(), 1u);

    // Rounding to hundredths decides what counts as zero: -0.004 is -0.4 hundredths and stays as
    // 0, while -0.006 is -0.6, rounds to -1 and goes.
    const struct {
        std::vector<Item> in;
        std::vector<std::string> out;
    } cases[] = {
        // The first slab reaching to or below 0 is cut there; what lies under it goes.
        {{{"A", 5, 4}, {"B", 1, -0.3f}, {"C", -0.4f, -0.5f}}, {"A@5.000000/4.000000", "B@1.000000/0.000000"}},
        // A slab wholly below 0 goes with everything under it.
        {{{"A", 5, 4}, {"B", -0.2f, -0.3f}, {"C", -0.4f, -0.5f}}, {"A@5.000000/4.000000"}},
        // A top that rounds to 0 is at 0, and so is the ground under a cut slab.
        {{{"Water", 1, -0.002f}, {"OutDoorGround", -0.002f, -0.002f}},
         {"Water@1.000000/0.000000", "OutDoorGround@0.000000/0.000000"}},
        {{{"OutDoorGround", -0.004f, -0.004f}}, {"OutDoorGround@0.000000/0.000000"}},
        {{{"OutDoorGround", -0.006f, -0.006f}}, {}},
        {{{"A", 5, 4}}, {"A@5.000000/4.000000"}},
    };
    for (const auto& c : cases) {
        // The case is const, so the edit runs on a copy.
        std::vector<Item> list2 = c.in;
        EXPECT_EQ(Tags(GridCreator::RemoveUnderZeroItem(list2)), c.out);
    }
}

TEST(ColumnBuilder, ThresholdsOfFusingSinkingAndMainland) {
    Baker b;
    constexpr int kM = kMainland;
    // A cover counts at 1.5 under its surface, but not below the slab's top. Grass at 5 gives 3.5
    // over a bridge at 3, while a road at 4 gives 2.5 and the top stays 3. For extended water, 6 -
    // 1.5 = 4.5 shows that the cover still starts at the first layer; counted from 5, the top
    // would stay at 4.
    const struct {
        const char* what;
        std::vector<Item> items;  // top-down
        std::vector<C> cubes;     // top-down
    } cases[] = {
        {"gap 1.99 fuses", {{"A", 5, 4}, {"B", 2.01f, 1}}, {{500, 100, 0}}},
        {"gap exactly 2 keeps two", {{"A", 5, 4}, {"B", 2, 1}}, {{500, 400, 0}, {200, 100, 0}}},
        {"slab 0.49 over ground: mainland at its top",
         {{"Bridge", 1.49f, 1.2f}, {"OutDoorGround", 1, 1}},
         {{149, 149, kM | Terrain(Cube::TERRAIN_TYPE_BRIDGE)}}},
        {"slab 0.5 over ground: a cube down to the ground",
         {{"Bridge", 1.5f, 1.2f}, {"OutDoorGround", 1, 1}},
         {{150, 100, Terrain(Cube::TERRAIN_TYPE_BRIDGE)}}},
        {"slab 2 over ground: slab and mainland",
         {{"Bridge", 3.5f, 3}, {"OutDoorGround", 1, 1}},
         {{350, 300, Terrain(Cube::TERRAIN_TYPE_BRIDGE)}, {100, 100, kM}}},
        {"water 1.6 deep: mainland",
         {{"WaterWithoutCollider", 2.6f, 1}, {"OutDoorGround", 1, 1}},
         {{100, 100, kM | Terrain(Cube::TERRAIN_TYPE_WATER)}}},
        {"water 1.7 deep: sunk cube",
         {{"WaterWithoutCollider", 2.7f, 1}, {"OutDoorGround", 1, 1}},
         {{120, 100, Terrain(Cube::TERRAIN_TYPE_WATER)}}},
        // Over a solid slab, a deep layer puts the top 1.5 under the surface
        // and keeps its own type over the slab's.
        {"deep grass over a bridge",
         {{"GrassWithoutCollider", 5, 3}, {"Bridge", 3, 2}},
         {{350, 200, Terrain(Cube::TERRAIN_TYPE_GRASS)}}},
        {"shallow road over a bridge",
         {{"RoadWithoutCollider", 4, 3}, {"Bridge", 3, 2}},
         {{300, 200, Terrain(Cube::TERRAIN_TYPE_ROAD)}}},
        // A layer that changes tag starts a new cover; the same tag extends it.
        {"water then grass",
         {{"WaterWithoutCollider", 6, 5}, {"GrassWithoutCollider", 5, 4.5f}, {"Garden", 4.5f, 4}},
         {{450, 400, Terrain(Cube::TERRAIN_TYPE_GRASS)}}},
        {"water extended",
         {{"WaterWithoutCollider", 6, 5}, {"WaterWithoutCollider", 5, 4}, {"Garden", 4, 3}},
         {{450, 300, Terrain(Cube::TERRAIN_TYPE_WATER)}}},
        // A layer 2 or more below a solid slab becomes the next slab's cover.
        {"slab then layer far below",
         {{"Untagged", 9, 8}, {"WaterWithoutCollider", 4, 3}, {"OutDoorGround", 3, 3}},
         {{900, 800, 0}, {300, 300, kM | Terrain(Cube::TERRAIN_TYPE_WATER)}}},
        {"solid then solid far below",
         {{"Garden", 9, 8}, {"Bridge", 5, 4}},
         {{900, 800, Terrain(Cube::TERRAIN_TYPE_GARDEN)}, {500, 400, Terrain(Cube::TERRAIN_TYPE_BRIDGE)}}},
        {"no items", {}, {}},
        {"ground first ends the column", {{"OutDoorGround", 2, 2}, {"Untagged", 1, 0}}, {{200, 200, kM}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.Build(c.items), c.cubes) << c.what;
}

TEST(ColumnBuilder, LayerOverNothingWarnsOncePerBake) {
    Baker b;
    engine::LogCapture log;
    // A layer alone makes no cube; it only waits for something solid beneath it to cover.
    EXPECT_TRUE(b.Build({{"WaterWithoutCollider", 3, 2}}).empty());
    EXPECT_TRUE(b.Build({{"WaterWithoutCollider", 3, 2}}).empty());
    // The two builds leave one warning, so the baker remembers that it has warned. The middle
    // coordinate, 2, is the layer's bottom.
    EXPECT_EQ(
        log.Texts(engine::LogType::Warning),
        std::vector<std::string>{"[xxx]WithoutCollider下面没有碰撞，可能是非法地形，坐标=(0.25 , 2 , 0.25)"});
    // Under a solid cube it is no fault.
    log.Clear();
    // A new baker is needed because b has already given its one warning and would stay silent in
    // either case.
    Baker fresh;
    EXPECT_EQ(fresh.Build({{"Untagged", 9, 8}, {"WaterWithoutCollider", 3, 2}}).size(), 1u);
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
}
