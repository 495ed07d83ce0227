/*
 * Tests how map pieces are baked into grids of cubes with entry and exit joints, saved, read back
 * and chained into a preview. A scene written as JSON gives a creator whose child objects are the
 * pieces; CreateAll fills its shapes and joint lists, and the sampling, aligning, saving and
 * preview calls work on them, so it or CreateAndSave has to come first. Failing calls are also
 * checked for what they leave behind: active objects, unchanged maps and no files. The shuffle
 * seed and the grid loader's collider map are shared by the whole process, so they are put back
 * after use.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ProjectDir.h"
#include "WorldFixture.h"
#include "config/framework/CSV.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "grid/files/GridLoader.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/dynamic/DynamicPersistenceUtils.h"
#include "tools/world/randommap/RandomMapCreator.h"

namespace {

using GridEditor::EJointMode;
using GridEditor::PartialJoint;
using GridEditor::RandomMapCreator;

// The authoring scene of worldtool's fixture, plus whatever pieces a test adds.
std::string Scene(const std::string& extra = "") {
    return R"({ "objects": [
      { "name": "maker", "components": [ { "type": "RandomMapCreator" } ] },
      { "name": "pa", "parent": "maker",
        "colliders": [ { "type": "box", "center": [0.15, -0.5, 0], "size": [3.7, 1, 4] } ] },
      { "name": "pa_in", "parent": "pa", "position": [-1.6, 0.2, 0], "rotation": [0, -90, 0],
        "components": [ { "type": "RandomMapCreator_JointSetting", "SupportJointMode": 1 } ] },
      { "name": "pa_out", "parent": "pa", "position": [1.9, 0, 0], "rotation": [0, 90, 0],
        "components": [ { "type": "RandomMapCreator_JointSetting", "SupportJointMode": 2 } ],
        "colliders": [ { "type": "box", "center": [0, 5, 0], "size": [0.2, 0.2, 0.2] } ] },
      { "name": "pb", "parent": "maker", "position": [10, 0, 0],
        "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [2, 1, 2] } ] },
      { "name": "pb_in", "parent": "pb", "position": [0, 0, -0.9], "rotation": [0, 180, 0],
        "components": [ { "type": "RandomMapCreator_JointSetting" } ] })" +
           extra + "\n]}";
}

struct RandomScene {
    // The project folder is set here, after the members are built, and has to be in place before a
    // test saves or reads.
    explicit RandomScene(const std::string& json) : scene(json) {
        creator = scene.built.randomMapCreators.front();
        std::filesystem::create_directories(project.root / "proj");
        GridEditor::ProjectFolder::Set(project.root / "proj");
    }
    // Tests may replace the static seed function. Restoring it here also covers a test that ends
    // early on a failed ASSERT.
    ~RandomScene() { RandomMapCreator::ShuffleSeed = saved; }
    worldtest::ProjectDir project;
    worldtest::BakeScene scene;
    // Points into the scene, which owns the creator, so it must not be used once the scene is
    // gone.
    RandomMapCreator* creator = nullptr;
    // Initialised before the constructor body and before the test can change the seed, so it holds
    // the value to restore.
    std::function<int()> saved = RandomMapCreator::ShuffleSeed;
};

}  // namespace

TEST(RandomMapBake, PiecesArePaddedByOneCellAndJointsAreLocal) {
    RandomScene s(Scene());
    s.creator->CreateAll();
    const GridEditor::DynamicCollider* pa = s.creator->GetCollider("pa");
    // Cells are half a unit wide, which is why the bound -1.7 becomes -3.4 before it is cut to -3.
    ASSERT_NE(pa, nullptr);
    // Bounds -1.7..2.0 in X: x0 = trunc(-3.4) = -3, x1 = 4 + 1 = 5; the marker's
    // collider at y 5 is not baked, since the marker is off during the bake.
    EXPECT_EQ(pa->OriginOffsetIndexX, 1 - (-3));
    EXPECT_EQ(pa->CubeArrayMap.countX, 5 - (-3) + 2);
    EXPECT_EQ(pa->OriginOffsetIndexZ, 1 - (-4));
    // In Z the box reaches from -2 to 2, so the first cell is -4 and the last is 4 + 1 = 5. That
    // gives 5 + 4 + 2 = 11 columns, against 10 in X.
    EXPECT_EQ(pa->CubeArrayMap.countZ, 4 - (-4) + 2 + 1);
    ASSERT_FALSE(pa->CubeArrayMap.at(5, 5).empty());
    // A top at 0 shows that the ground was hit. Had the marker's box at height 5 been baked, it
    // could have appeared as a cube above it.
    EXPECT_FLOAT_EQ(pa->CubeArrayMap.at(5, 5).back().TopY(), 0.0f);
    // Cells reach from x0 - 1 (the box's edge at -1.7 lies in cell -4) to x1,
    // whose cell [2.5, 3] lies past the box.
    EXPECT_FALSE(pa->CubeArrayMap.at(0, 5).empty());
    EXPECT_TRUE(pa->CubeArrayMap.at(pa->CubeArrayMap.countX - 1, 5).empty());

    const std::vector<PartialJoint> joints = s.creator->GetJointList("pa");
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[0].SupportJointMode, EJointMode::EnterOnly);
    // The position is relative to the piece, and its height is still the marker's 0.2, because
    // sampling and aligning are separate steps.
    EXPECT_NEAR(joints[0].Position.x, -1.6f, 1e-5f);
    EXPECT_NEAR(joints[0].Position.y, 0.2f, 1e-5f);
    EXPECT_NEAR(joints[0].Direction.x, -1.0f, 1e-5f);
    EXPECT_EQ(joints[0].Direction.y, 0.0f);
    // An unknown piece name gives an empty list, not an error.
    EXPECT_TRUE(s.creator->GetJointList("nothing").empty());
    // Everything is active again, markers included.
    for (const char* name : {"pa", "pa_in", "pa_out", "pb", "pb_in"})
        EXPECT_TRUE(s.scene.Object(name)->activeSelf()) << name;
}

// The bake switches objects on and off and does not restore the earlier state: a piece that was
// off is baked like the others and stays on afterwards.
TEST(RandomMapBake, APieceThatWasOffBeforeTheBakeIsBakedAndEndsActive) {
    RandomScene s(Scene(R"(, { "name": "pc", "parent": "maker", "position": [20, 0, 0], "active": false,
        "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [1, 1, 1] } ] })"));
    ASSERT_FALSE(s.scene.Object("pc")->activeSelf());
    s.creator->CreateAll();
    EXPECT_NE(s.creator->GetCollider("pc"), nullptr);
    for (const char* name : {"pa", "pb", "pc"})
        EXPECT_TRUE(s.scene.Object(name)->activeSelf()) << name;
}

TEST(RandomMapBake, SamplingAveragesTheColumnsInsideTheArray) {
    RandomScene s(Scene());
    s.creator->CreateAll();
    engine::LogCapture log;
    s.creator->SamplingTopYNearByJoint();
    const std::vector<PartialJoint> pa = s.creator->GetJointList("pa");
    // The stored value is ground height minus joint height, 0 - 0.2 = -0.2. AlignJointPoint adds
    // it to the joint, which brings its height to 0.
    EXPECT_NEAR(pa[0].SamplingTopYMinusJointY, -0.2f, 1e-5f);  // ground at 0, joint at 0.2
    EXPECT_EQ(pa[1].SamplingTopYMinusJointY, 0.0f);
    EXPECT_TRUE(log.Contains("连接点于采样的差值：-0.2, pa , jointid =  1"));
    s.creator->AlignJointPoint();
    EXPECT_NEAR(s.creator->GetJointList("pa")[0].Position.y, 0.0f, 1e-5f);

    // Columns at the array's corner and edge: 4 and 6 of the 9 exist.
    GridEditor::CubeGrid<GridEditor::DynamicCube> grid(3, 3);
    for (auto& column : grid.columns)
        column.emplace_back(1.0f, 0.0f);
    GridEditor::DynamicCollider shape("t", 1.0f, 0, 0, 0, grid);
    struct Case {
        engine::Vec3 position;
        int flagged;
        float stored;
    };
    // Differences of 0.0004 and -0.0004 are stored as 0, 0.001 as it is.
    for (const Case& c : {Case{{0.5f, 0.9996f, 0.5f}, 4, 0.0f}, Case{{1.5f, 1.0004f, 0.5f}, 6, 0.0f},
                          Case{{1.5f, 0.999f, 1.5f}, 9, 0.001f}}) {
        // Sampling marks the cubes it has used, so each case needs its own copy. Otherwise the
        // marks of earlier cases would be counted again.
        GridEditor::DynamicCollider copy = shape;
        PartialJoint j(EJointMode::EnterAndExit, c.position, {0, 0, 1});
        RandomMapCreator::SamplingTopYNearByJoint(copy, j, 1);
        int flagged = 0;
        for (const auto& column : copy.CubeArrayMap.columns)
            flagged += column.back().involvedSampling;
        EXPECT_EQ(flagged, c.flagged);
        EXPECT_NEAR(j.SamplingTopYMinusJointY, c.stored, 1e-6f);
        // Small differences have to become exactly 0 and not just something near it, so this
        // compares without a tolerance.
        EXPECT_EQ(j.SamplingTopYMinusJointY == 0.0f, c.stored == 0.0f);
    }
    // Nothing around: logged, the joint unchanged.
    GridEditor::DynamicCollider empty("e", 1.0f, 0, 0, 0, GridEditor::CubeGrid<GridEditor::DynamicCube>(2, 2));
    PartialJoint lonely(EJointMode::EnterAndExit, {0.5f, 3, 0.5f}, {0, 0, 1});
    // 7 is a marker value: if a failed sampling wrote anything, even 0, the check below would
    // notice.
    lonely.SamplingTopYMinusJointY = 7;
    RandomMapCreator::SamplingTopYNearByJoint(empty, lonely, 3);
    EXPECT_EQ(lonely.SamplingTopYMinusJointY, 7.0f);
    EXPECT_TRUE(log.Contains("连接点高度采样失败：e, jointid = 3"));
}

// Items are top and bottom heights, given from the highest down. The gap between 4 and 2.01 is
// 1.99, so the two fuse into one cube from 5 to 1, while a gap of exactly 2 keeps them apart. In
// the last call the lower item begins at 4.5, inside the one above it, and that overlap is an
// error.
TEST(RandomMapBake, CubesOfAColumnFuseBelowTwoUnits) {
    using Item = GridEditor::GridCreator::ColliderItem;
    std::vector<GridEditor::DynamicCube> fused, apart;
    RandomMapCreator::CreateCubeListByDescendOrder({Item("", 5, 4), Item("", 2.01f, 1)}, fused);
    ASSERT_EQ(fused.size(), 1u);
    EXPECT_FLOAT_EQ(fused[0].BottomY(), 1.0f);
    RandomMapCreator::CreateCubeListByDescendOrder({Item("", 5, 4), Item("", 2, 1)}, apart);
    EXPECT_EQ(apart.size(), 2u);
    std::vector<GridEditor::DynamicCube> bad;
    EXPECT_THROW(RandomMapCreator::CreateCubeListByDescendOrder({Item("", 5, 4), Item("", 4.5f, 3)}, bad),
                 GridEditor::BakeError);
}

// CreateAndSave also samples and aligns, so the heights in the file differ from the markers in the
// scene. The test then reads the archive in three ways: with the shared reader, with the grid
// loader and with ReadBoth.
TEST(RandomMapFiles, CreateWritesTheArchiveAndTheJointListThatReadBack) {
    RandomScene s(Scene());
    s.creator->CreateAndSave();
    std::istringstream text(s.project.Read("config/randommap/partialjointlist.csv"));
    const Config::CSV::Rows rows = Config::CSV::Parse(text);
    ASSERT_EQ(rows.size(), 4u);
    // One id plus four joints of mode, position and direction gives 1 + 4 * 3 = 13 columns. Unused
    // joints leave their fields empty, as column 7 shows for pa with its two joints.
    EXPECT_EQ(rows[0].size(), 13u);
    EXPECT_EQ(rows[1][1], "JointList@supportmode1");
    EXPECT_EQ(rows[2][0], "pa");
    EXPECT_EQ(rows[2][1], "1");
    EXPECT_EQ(rows[2][2], "-1.6;0;0");  // aligned onto the ground
    EXPECT_EQ(rows[2][4], "2");
    EXPECT_EQ(rows[2][7], "");
    EXPECT_EQ(rows[3][2], "0;0;-0.9");
    const std::string csv = s.project.Read("config/randommap/partialjointlist.csv");
    EXPECT_NE(csv.find("\r\n"), std::string::npos);

    // The archive reads back through the shared loader; "read" restores both maps.
    const GridEditor::ColliderMap archive = GridEditor::DynamicPersistenceUtils::Read(s.creator->SavePath);
    EXPECT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive.at("pa").OriginOffsetIndexX, 4);
    // The grid world's loader takes the archive too.
    const std::string bytes = s.project.Read("proj/" + std::string(RandomMapCreator::kSavePath));
    Brisel::GridLoader::ApplySharedColliderArchive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                   "randommap.colliders");
    const auto loaded = Brisel::GridLoader::GetDynamicCollider("pb");
    // The loader's map is static and is cleared before the assertion, so that a failure there
    // cannot leave it filled for later tests. The collider fetched above stays usable.
    Brisel::GridLoader::colliderMap.reset();
    ASSERT_TRUE(loaded);
    s.creator->ReadBoth();
    EXPECT_EQ(s.creator->GetJointList("pa").size(), 2u);
    EXPECT_NEAR(s.creator->GetJointList("pb")[0].Position.z, -0.9f, 1e-6f);
}

// The second joint of x has a mode but no position, so it is skipped and one joint remains.
// Directions may be written with an exponent, as in 1E-05.
TEST(RandomMapFiles, ReadSkipsEmptyPositionsAndNeedsBothFiles) {
    RandomScene s(Scene());
    const std::string header =
        "Id,supportmode1(0:enter and exit; 1:enter only; 2:exit only),pos1,dir1,supportmode2,pos2,dir2,"
        "supportmode3,pos3,dir3,supportmode4,pos4,dir4\r\n"
        "Id,JointList@supportmode1,pos1,dir1,supportmode2,pos2,dir2,supportmode3,pos3,dir3,supportmode4,pos4,"
        "dir4\r\n";
    s.project.Write("config/randommap/partialjointlist.csv", header);
    // Both header rows are skipped, so a file with nothing else gives an empty map and no error.
    EXPECT_TRUE(RandomMapCreator::Read().empty());
    s.project.Write("config/randommap/partialjointlist.csv",
                    header + "x,2,1;2;3,1E-05;0;1,0,,,,,,,,\r\n,,,,,,,,,,,,\r\n");
    const GridEditor::JointMap map = RandomMapCreator::Read();
    ASSERT_EQ(map.at("x").size(), 1u);
    EXPECT_EQ(map.at("x")[0].SupportJointMode, EJointMode::ExitOnly);
    EXPECT_FLOAT_EQ(map.at("x")[0].Direction.x, 1e-5f);

    // A bad number fails "read" with both maps as they were.
    s.creator->CreateAndSave();
    s.project.Write("config/randommap/partialjointlist.csv", header + "pa,0,1;x;3,0;0;1,,,,,,,,,\r\n");
    EXPECT_THROW(s.creator->ReadBoth(), GridEditor::BakeError);
    // The file now lists a single joint for pa. A count of 2 shows that the joints from before the
    // call were kept.
    EXPECT_EQ(s.creator->GetJointList("pa").size(), 2u);
}

// pb_in, three pb_more markers and pb_far make five joints, while a row of the list has room for
// four. The count has to be checked before either file is written, or the archive and the list
// would no longer belong together.
TEST(RandomMapFiles, AFifthJointIsRefusedBeforeAnythingIsWritten) {
    std::string markers;
    for (int k = 0; k < 3; ++k)
        markers += R"(, { "name": "pb_more)" + std::to_string(k) + R"(", "parent": "pb", "position": [0.5, 0, 0],
                         "components": [ { "type": "RandomMapCreator_JointSetting" } ] })";
    markers += R"(, { "name": "pb_far", "parent": "pb", "position": [-0.5, 0, 0],
                     "components": [ { "type": "RandomMapCreator_JointSetting" } ] })";
    RandomScene s(Scene(markers));
    try {
        s.creator->CreateAndSave();
        ADD_FAILURE();
    } catch (const GridEditor::BakeError& e) {
        EXPECT_NE(std::string(e.what()).find("pb has 5 joints"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(s.project.root / "config/randommap/partialjointlist.csv"));
    EXPECT_FALSE(std::filesystem::exists(s.project.root / "proj" / RandomMapCreator::kSavePath));
}

TEST(RandomMapBake, AFailedBakeLeavesEveryPieceActiveAndTheMapsAsTheyWere) {
    // Pieces are looked up by name, so a second "pa" makes the bake fail. It comes late in the
    // scene, when other pieces may already have been switched off, which is what the check for
    // active objects is about.
    RandomScene s(Scene(R"(, { "name": "twin", "parent": "maker", "position": [20, 0, 0],
        "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [1, 1, 1] } ] },
      { "name": "pa", "parent": "maker", "position": [30, 0, 0],
        "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [1, 1, 1] } ] })"));
    EXPECT_THROW(s.creator->CreateAll(), GridEditor::BakeError);
    // Nothing had been baked before, so "as they were" means that there is still no map.
    EXPECT_FALSE(s.creator->colliderMap());
    for (engine::GameObject* go : s.scene.built.objects)
        EXPECT_TRUE(go->activeSelf()) << go->name();

    // A step setting below another one is refused. The message is compared in full.
    RandomScene nested(Scene(R"(, { "name": "group", "parent": "maker",
        "components": [ { "type": "DynamicCreator_StepSetting", "Step": 1 } ] },
      { "name": "inner", "parent": "group", "components": [ { "type": "DynamicCreator_StepSetting" } ] })"));
    try {
        nested.creator->CreateAll();
        ADD_FAILURE();
    } catch (const GridEditor::BakeError& e) {
        EXPECT_STREQ(e.what(), "StepSetting不允许嵌套");
    }
}

TEST(RandomMapPreview, ChainsPiecesWithAFixedSeedAndStopsAtTheDepth) {
    RandomScene s(Scene());
    // Chaining picks pieces by a shuffle, so a constant seed keeps the outcome the same from run
    // to run.
    RandomMapCreator::ShuffleSeed = [] { return 7; };
    s.creator->CreateAll();
    engine::GameObject* pa = s.scene.Object("pa");
    engine::GameObject* pb = s.scene.Object("pb");
    s.creator->DebugRandomMap.RootPartial = pb;  // pb's only joint may be its exit
    s.creator->DebugRandomMap.MaxJointDepth = 1;
    s.creator->DebugRadomCombine();
    // Depth 1: nothing attached, pa parked 500 away at height 50, the root at the origin.
    EXPECT_NEAR(pa->transform()->position().x, 500.0f, 1e-4f);
    EXPECT_NEAR(pa->transform()->position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(glm::length(pb->transform()->position()), 0.0f, 1e-5f);

    // A second call with the root in place and no interval changes nothing.
    pa->transform()->SetPosition(engine::Vec3(1, 2, 3));
    s.creator->DebugRadomCombine();
    EXPECT_NEAR(pa->transform()->position().x, 1.0f, 1e-5f);

    // Depth 5: pa enters through its EnterOnly joint onto pb's joint at (0, 0, -0.9).
    s.creator->DebugRandomMap.MaxJointDepth = 5;
    // A call without a root comes first. pb is then moved off the origin, because a root already
    // in place made the earlier call do nothing.
    s.creator->DebugRandomMap.RootPartial = nullptr;
    s.creator->DebugRadomCombine();
    s.creator->DebugRandomMap.RootPartial = pb;
    pb->transform()->SetPosition(engine::Vec3(0.5f, 0, 0));
    s.creator->DebugRadomCombine();
    // The local position still has the height 0.2, since CreateAll does not align joints. The
    // whole piece has to sink by 0.2 for its joint to meet pb's at height 0.
    const engine::Vec3 entry = pa->transform()->TransformPoint(engine::Vec3(-1.6f, 0.2f, 0));
    EXPECT_NEAR(entry.x, 0.0f, 1e-4f);
    EXPECT_NEAR(entry.y, 0.0f, 1e-4f);
    EXPECT_NEAR(entry.z, -0.9f, 1e-4f);
    // The entry joint faces against pb's joint (pb's faces -Z, so pa's faces +Z).
    const engine::Vec3 facing = pa->transform()->TransformDirection(engine::Vec3(-1, 0, 0));
    EXPECT_NEAR(facing.z, 1.0f, 1e-4f);
}

// Two ways in which the preview has nothing to chain. In both, the root has to stay where it is
// instead of being moved to the origin.
TEST(RandomMapPreview, ARootWithoutParentWarnsAndMovesNothing) {
    RandomScene s(Scene(R"(, { "name": "loose", "position": [3, 0, 0],
        "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [1, 1, 1] } ] })"));
    s.creator->CreateAll();
    // "loose" is no piece of the maker: it has no shape, so nothing happens.
    s.creator->DebugRandomMap.RootPartial = s.scene.Object("loose");
    s.creator->DebugRadomCombine();
    EXPECT_NEAR(s.scene.Object("loose")->transform()->position().x, 3.0f, 1e-6f);
    // A root piece moved to the top of the scene has no siblings to chain.
    engine::GameObject* pb = s.scene.Object("pb");
    // pb was baked while it was still a piece, so it has a shape and gets past the point where
    // "loose" stopped. What is missing is the parent, and that is reported.
    pb->transform()->SetParent(nullptr);
    engine::LogCapture log;
    s.creator->DebugRandomMap.RootPartial = pb;
    s.creator->DebugRadomCombine();
    EXPECT_TRUE(log.Contains("has no parent object"));
    EXPECT_NEAR(pb->transform()->position().x, 10.0f, 1e-5f);
}
