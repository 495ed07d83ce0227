// Merged columns: the fusion rule, the pools and reference counts, and the
// scene's height and terrain queries over static and placed slabs.

#include <gtest/gtest.h>

#include "GridFixtures.h"
#include "core/log/GameLog.h"
#include "core/log/GameLogger.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace Brisel;
using engine::Vec3;
using gridtest::Mask;

namespace {

// Stand-alone owner for column tests, which compare only its address to see who owns a fused slab.
// GetLerpY just echoes the query height.
struct Owner : ICollidable {
    float GetLerpY(float, float y, float, float) const override { return y; }
};

using Slabs = std::vector<std::pair<float, float>>;  // (bottom, top)

// Copies the heights by value in column order, bottom slab first, so a whole column compares
// against a literal list.
Slabs Of(const CubeArray& a) {
    Slabs out;
    for (const CompositedCube* c : a.cubeArray)
        out.push_back({c->bottomY, c->topY});
    return out;
}

// Every test here also checks for leaked pool objects: whatever it takes from the shared pools
// must be back by TearDown.
class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing has to come before the snapshot. With 3 idle slabs counted first and cleared
        // afterwards, OutstandingCubes would report 0 - (0 - 3) = 3 without any leak.
        CubeArray::cubePool().Clear();
        CubeArray::cubeArrayPool().Clear();
        pools = gridtest::PoolCounts();
    }
    // Runs after the test body has returned, so its local columns, references and scenes have
    // already given their slabs back.
    void TearDown() override {
        EXPECT_EQ(pools.OutstandingCubes(), 0);
        EXPECT_EQ(pools.OutstandingArrays(), 0);
    }
    gridtest::PoolCounts pools;
    Owner a, b;
};

}  // namespace

// Slabs fuse when the gap is strictly below the hole height, and the highest top decides owner and
// terrain. In the first case the gap 2 - 1 = 1 is below 1.5, giving [0, 3] owned by b, whose top
// is 3. In the third, [0, 2] and [3, 4] fuse first, [1, 10] then swallows them, and [12, 13] stays
// apart because its gap is 2.
TEST_F(MergeTest, AppendFusesSlabsCloserThanTheHoleHeight) {
    struct Step {
        float bottom, top;
        bool byB;  // owned by b (else a)
    };
    struct Case {
        std::vector<Step> appends;
        float hole;
        Slabs expect;
        std::vector<bool> ownedByB;  // per resulting slab
    };
    const Case cases[] = {
        {{{0, 1, false}, {2, 3, true}}, 1.5f, {{0, 3}}, {true}},
        {{{0, 1, false}, {2, 3, true}},
         1.0f,
         {{0, 1}, {2, 3}},
         {false, true}},  // gap == hole keeps them apart
        {{{0, 2, false}, {3, 4, false}, {12, 13, false}, {1, 10, true}},
         1.5f,
         {{0, 10}, {12, 13}},
         {true, false}},
        {{{0, 1, false}, {0.5f, 1.2f, true}}, 1.5f, {{0, 1.2f}}, {true}},
        {{{0, 1, false}, {0.5f, 0.9f, true}}, 1.5f, {{0, 1}}, {false}},
        {{{0, 1, false}, {0.5f, 1.0f, true}},
         1.5f,
         {{0, 1}},
         {false}},  // equal top: the slab already there keeps it
        {{{0, 1, false}, {5, 6, true}}, 1.5f, {{0, 1}, {5, 6}}, {false, true}},
        {{{0, 1, false}, {-3, -2, true}}, 1.5f, {{-3, -2}, {0, 1}}, {true, false}},
        // Absorbing a slab above with the same top: the absorbed slab's owner wins.
        {{{5, 6, false}, {0, 1, false}, {0.5f, 6, true}}, 1.5f, {{0, 6}}, {false}},
        // A slab that bridges two: both fuse into one, the highest top decides.
        {{{0, 1, false}, {4, 8, true}, {1.2f, 3.5f, false}}, 1.5f, {{0, 8}}, {true}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A fresh column for each case, released at the end of the iteration, so cases cannot
        // influence one another.
        CubeArrayPtr col(CubeArray::Create());
        // AppendCube takes top before bottom, the reverse of Step. Each owner has its own terrain
        // value, 7 for b and 3 for a, which shows that terrain travels with ownership.
        for (const Step& s : c.appends)
            col->AppendCube(s.byB ? &b : &a, s.byB ? 7 : 3, s.top, s.bottom, c.hole);
        EXPECT_EQ(Of(*col), c.expect) << "case " << i << ": " << col->ToString();
        // Bounded by both lengths: a wrong slab count is reported by the comparison above instead
        // of indexing past the column.
        for (std::size_t k = 0; k < c.ownedByB.size() && k < col->cubeArray.size(); ++k) {
            EXPECT_EQ(col->cubeArray[k]->colliderObject, c.ownedByB[k] ? &b : &a)
                << "case " << i << " slab " << k;
            EXPECT_EQ(col->cubeArray[k]->terrainType, c.ownedByB[k] ? 7 : 3) << "case " << i << " slab " << k;
        }
    }
}

// The slabs [0, 1] and [3, 4.5] have a gap of 2, above the hole height 1.5, so the column keeps
// two entries to look up. ToString prints the top first.
TEST_F(MergeTest, ColumnHelpers) {
    CubeArrayPtr col(CubeArray::Create());
    col->AppendCube(&a, 0, 1, 0, 1.5f);
    col->AppendCube(&a, 0, 4.5f, 3, 1.5f);
    EXPECT_EQ(col->ToString(), "[(1, 0),(4.5, 3),]");
    EXPECT_EQ(col->Count(), 2);
    EXPECT_EQ(col->GetUpCube(col->get(0)), col->get(1));
    EXPECT_EQ(col->GetUpCube(col->get(1)), nullptr);
    // A slab that is not in the column gives null, the same answer as for the topmost slab.
    CompositedCube stranger;
    EXPECT_EQ(col->GetUpCube(&stranger), nullptr);
    EXPECT_THROW(col->get(2), std::out_of_range);
    EXPECT_THROW(col->get(-1), std::out_of_range);
    // The upper slab's bottom 3 is strictly below 2.6 + 0.5 = 3.1, so it is chosen although the
    // point lies under it.
    EXPECT_EQ(col->GetUnderfootingCube(2.6f), col->get(1));
    CubeArrayPtr empty(CubeArray::Create());
    EXPECT_EQ(empty->ToString(), "[]");
}

TEST_F(MergeTest, ReferenceCountsReturnSlabsToThePool) {
    CompositedCube* kept = nullptr;
    {
        CubeArrayPtr col(CubeArray::Create());
        col->AppendCube(&a, 0, 1, 0, 1.5f);
        col->AppendCube(&a, 0, 5, 4, 1.5f);
        kept = col->get(0);
        kept->_increaseRefCnt();  // a caller keeps it past the column
        // One reference belongs to the column and one to this test.
        EXPECT_EQ(kept->refCnt, 2);
    }
    EXPECT_EQ(kept->refCnt, 1);
    EXPECT_EQ(kept->colliderObject, &a);  // still owned while referenced
    // Leaving the scope released the column's references: the slab [4, 5] went back to the pool,
    // and only `kept` is still out.
    EXPECT_EQ(pools.OutstandingCubes(), 1);
    CubeArray::_decreaseRefCntAndAutoRelease(kept);
    // Dropping the last reference clears the owner and returns the slab to the pool. Reading it
    // here relies on the pool having had room to keep it.
    EXPECT_EQ(kept->colliderObject, nullptr);
    EXPECT_EQ(pools.OutstandingCubes(), 0);
    CubeArray::_decreaseRefCntAndAutoRelease(nullptr);  // nothing for none

    // Giving back more references than were taken is an error.
    CompositedCube* c = CubeArray::_createCubeAndIncreaseRefCnt(&a, 0, 1, 0);
    // This takes the count from 1 to 0 and returns the slab, so the second call has no reference
    // left to give back.
    CubeArray::_decreaseRefCntAndAutoRelease(c);
    try {
        CubeArray::_decreaseRefCntAndAutoRelease(c);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Illegal refCnt");
    }
    CubeArray::cubePool().Clear();  // the damaged slab is not reused
    // A new baseline is needed because Clear emptied the idle list; against the old one, cleared
    // slabs would count as outstanding in TearDown.
    pools = gridtest::PoolCounts();

    // _swapRef moves a reference from one slab to another.
    CompositedCube* x = CubeArray::_createCubeAndIncreaseRefCnt(&a, 0, 1, 0);
    CompositedCube* y = CubeArray::_createCubeAndIncreaseRefCnt(&b, 0, 1, 0);
    EXPECT_EQ(CubeArray::_swapRef(x, y), y);
    // y now holds its own reference plus the one taken from x, which is why two releases follow. x
    // fell to zero and went back to the pool.
    EXPECT_EQ(y->refCnt, 2);
    EXPECT_EQ(x->colliderObject, nullptr);
    CubeArray::_decreaseRefCntAndAutoRelease(y);
    CubeArray::_decreaseRefCntAndAutoRelease(y);
}

TEST_F(MergeTest, PoolsAreBoundedAndLogCreationsWhenAsked) {
    // A local pool keeps these creations out of the shared pools that the fixture counts.
    ObjectPool<CompositedCube> pool(2, "CompositedCube");
    CompositedCube* got[3] = {pool.Get(), pool.Get(), pool.Get()};
    EXPECT_EQ(pool.createCnt, 3);
    EXPECT_TRUE(pool.Release(got[0]));
    EXPECT_TRUE(pool.Release(got[1]));
    EXPECT_FALSE(pool.Release(got[2]));  // full: dropped
    EXPECT_EQ(pool.IdleCount(), 2);
    EXPECT_EQ(pool.Get(), got[1]);  // a stack
    pool.Release(got[1]);
    engine::LogCapture capture;
    // The stack hands back got[1], then got[0]. The next Get finds it empty and makes object 4,
    // with nothing logged while the pool flag is off.
    CompositedCube* idle1 = pool.Get();
    CompositedCube* idle0 = pool.Get();
    CompositedCube* quiet = pool.Get();
    EXPECT_TRUE(capture.Texts().empty());
    engine::World world;
    world.CreateGameObject("log")->AddComponent<Utils::GameLog>();
    Utils::GameLogger::IsPool(true);
    CompositedCube* loud = pool.Get();
    // The flag is static, so it is switched off again before other tests can log through it. The
    // creation above was the fifth, hence the 5 in the text.
    Utils::GameLogger::IsPool(false);
    EXPECT_EQ(capture.Texts(engine::LogType::Log),
              (std::vector<std::string>{"[pool]: Create CompositedCube 5"}));
    // Objects handed out belong to the caller, and these four are not given back, so they are
    // deleted here.
    for (CompositedCube* c : {idle1, idle0, quiet, loud})
        delete c;
    pool.Clear();
    EXPECT_EQ(ObjectPool<int>().capacity, 16);
    EXPECT_EQ(CubeArray::cubePool().capacity, 16);
    EXPECT_EQ(CubeArray::cubeArrayPool().capacity, 4);
}

namespace {

// Four cells of step 1 with maxHeightThatCanWalk 0.87:
//   (0,0) grass mainland [0, 1] and a roof [2, 3] (merged at 1.5 into one);
//   (1,0) road [0, 0.5]; (0,1) empty; (1,1) water [0, 1] and bridge [5, 6].
BlockFile::Map Town() {
    auto m = BlockFile::Map::Make(2, 2, 1.0f, 0.87f);
    // Slab values run mask, top, bottom. The garden roof carries no mainland flag, unlike the
    // other slabs.
    m.Column(0, 0) = {{Mask(GridCube::TERRAIN_TYPE_GRASS, GridCube::MASK_MAINLAND), 1, 0, 1},
                      {Mask(GridCube::TERRAIN_TYPE_GARDEN), 3, 2, 2}};
    m.Column(1, 0) = {{Mask(GridCube::TERRAIN_TYPE_ROAD, GridCube::MASK_MAINLAND), 0.5f, 0, 1}};
    m.Column(1, 1) = {{Mask(GridCube::TERRAIN_TYPE_WATER, GridCube::MASK_MAINLAND), 1, 0, 1},
                      {Mask(GridCube::TERRAIN_TYPE_BRIDGE, GridCube::MASK_MAINLAND), 6, 5, 1}};
    return m;
}

// Builds an archive with a single shape whose entry name is the key later used to place the
// object. The shape's slab is stored top first, the reverse of the parameters.
std::vector<std::uint8_t> OneShapeArchive(const std::string& name, float bottom, float top) {
    auto s = ColliderFile::Shape::Make(1, 1, 1.0f, 0, 0, 0);  // anchor at the origin, one cell [0,1) x [0,1)
    s.Column(0, 0).push_back({top, bottom});
    return engine::Zip::Write({{name, ColliderFile::Write(s), true}});
}

}  // namespace

// The grass and the roof in cell (0,0) are 1 apart, so hole height 1.5 fuses them while 1.0 equals
// the gap and leaves both. The fused slab takes the garden type from the higher top.
TEST_F(MergeTest, SceneColumnsMergeStaticSlabsThenPlacedOnes) {
    auto scene = gridtest::MakeScene(Town());
    {
        CubeArrayPtr col = scene->GetGridCubeArray(0, 0, 1.5f, std::nullopt);
        EXPECT_EQ(Of(*col), (Slabs{{0, 3}}));  // static slabs fuse among themselves
        EXPECT_EQ(col->get(0)->colliderObject, scene->staticMap.get());
        EXPECT_EQ(col->get(0)->terrainType, GridCube::TERRAIN_TYPE_GARDEN);
        CubeArrayPtr apart = scene->GetGridCubeArray(0, 0, 1.0f, std::nullopt);
        EXPECT_EQ(Of(*apart), (Slabs{{0, 1}, {2, 3}}));
        // Outside the map the result is an empty column, not a null one, so callers can use it
        // without a check.
        CubeArrayPtr outside = scene->GetGridCubeArray(-1, 0, 1.5f, std::nullopt);
        EXPECT_EQ(outside->Count(), 0);
    }
    // Height plays no part in this check. Two cells of step 1 cover 0 up to but excluding 2.
    EXPECT_TRUE(scene->InGridScope(1.9f, 100, 0.1f));
    EXPECT_FALSE(scene->InGridScope(2.0f, 0, 0.1f));
    EXPECT_FALSE(scene->InGridScope(-0.1f, 0, 0.1f));
    // A height of 0.1 passes although it lies inside the slab [0, 1], while exactly 0, the slab's
    // bottom, fails; the top is not the threshold.
    EXPECT_TRUE(scene->IsAboveGround(Vec3(0.5f, 0.1f, 0.5f)));
    EXPECT_FALSE(scene->IsAboveGround(Vec3(0.5f, 0.0f, 0.5f)));
    EXPECT_FALSE(scene->IsAboveGround(Vec3(0.5f, 9, 1.5f)));  // empty column
    EXPECT_FALSE(scene->IsAboveGround(Vec3(5, 9, 0.5f)));     // outside
}

TEST_F(MergeTest, TerrainTypeAndHeightQueries) {
    auto scene = gridtest::MakeScene(Town());
    struct Case {
        float x, y, z;
        int terrain;
    };
    const Case cases[] = {
        {1.5f, 0.8f, 0.5f, GridCube::TERRAIN_TYPE_ROAD},     // 0.3 above the road
        {1.5f, 2.5f, 0.5f, GridCube::TERRAIN_TYPE_INVALID},  // 2 above it
        {0.5f, 5, 1.5f, GridCube::TERRAIN_TYPE_INVALID},     // empty cell
        {1.5f, 6.2f, 1.5f, GridCube::TERRAIN_TYPE_BRIDGE},  {1.5f, 1.0f, 1.5f, GridCube::TERRAIN_TYPE_WATER},
        {0.5f, 3, 0.5f, GridCube::TERRAIN_TYPE_GARDEN},  // merged slab keeps the upper slab's type
        {9, 1, 9, GridCube::TERRAIN_TYPE_INVALID},       // outside the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene->GetTerrainType(c.x, c.y, c.z, std::nullopt), c.terrain)
            << c.x << "," << c.y << "," << c.z;
    EXPECT_FLOAT_EQ(scene->GetLerp(0.5f, 7, 1.5f, std::nullopt), 7);  // empty cell: the query height
    // The query sits at the cell centre, so no neighbour is blended in and the road's top comes
    // back unchanged.
    EXPECT_FLOAT_EQ(scene->GetLerp(1.5f, 0.6f, 0.5f, std::nullopt), 0.5f);
    EXPECT_FLOAT_EQ(scene->GetUnderfootingY(1.5f, 6.5f, 1.5f, false, std::nullopt), 6);
    EXPECT_FLOAT_EQ(scene->GetUnderfootingY(0.5f, 4, 1.5f, true, std::nullopt), 4);
    CubeRef under = scene->GetUnderfootingCube(1, 1, 6.5f, 1.5f, std::nullopt);
    // Stops the test here on an empty reference, before the lines below dereference it.
    ASSERT_TRUE(under);
    EXPECT_FLOAT_EQ(under->topY, 6);
    EXPECT_EQ(under->refCnt, 1);  // the caller's own reference outlives the column
}

TEST_F(MergeTest, PlacedObjectsJoinTheQueries) {
    // Shape maps are static, so they are emptied on entry and exit. Declared before the scene,
    // this guard is destroyed after it.
    gridtest::ColliderMapsReset reset;
    GridLoader::ApplySharedColliderArchive(OneShapeArchive("crate", 0.5f, 1.2f), "shared");
    auto scene = gridtest::MakeScene(Town());
    // Placed over the water cell (1,1): [0.5, 1.2] fuses with [0, 1] and owns the top.
    scene->dynamicObjects.Add(0, "crate", Vec3(1, 0, 1), Vec3(0, 0, 1));
    // The fused slab is [0, 1.2]; the crate's top 1.2 beats the water's 1, so the type becomes
    // dynamic.
    EXPECT_EQ(scene->GetTerrainType(1.5f, 1.2f, 1.5f, std::nullopt), GridCube::TERRAIN_TYPE_DYNAMIC);
    EXPECT_FLOAT_EQ(scene->GetUnderfootingY(1.5f, 1.3f, 1.5f, false, std::nullopt), 1.2f);
    EXPECT_FLOAT_EQ(scene->GetLerp(1.5f, 1.3f, 1.5f, std::nullopt), 1.2f);
    // Excluding id 0 leaves the object placed with id 0 out.
    EXPECT_EQ(scene->GetTerrainType(1.5f, 1.0f, 1.5f, 0), GridCube::TERRAIN_TYPE_WATER);
    // No object has id 5, so the crate stays in the column.
    EXPECT_EQ(scene->GetTerrainType(1.5f, 1.0f, 1.5f, 5), GridCube::TERRAIN_TYPE_DYNAMIC);
    // Over an empty cell the object's own shape answers the height.
    scene->dynamicObjects.setPosition(0, "crate", Vec3(0, 2, 1), Vec3(0, 0, 1));
    // The crate now stands at height 2, so its top is 2 + 1.2 = 3.2.
    EXPECT_FLOAT_EQ(scene->GetLerp(0.5f, 3.3f, 1.5f, std::nullopt), 3.2f);
    EXPECT_EQ(scene->GetTerrainType(0.5f, 3.3f, 1.5f, std::nullopt), GridCube::TERRAIN_TYPE_DYNAMIC);
    // Dispose drops the static map and the placed objects while the scene object itself lives on.
    scene->Dispose();
    EXPECT_EQ(scene->staticMap, nullptr);
    EXPECT_EQ(scene->dynamicObjects.Count(), 0u);
}
