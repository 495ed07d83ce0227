// The dynamic-shape baker: the cell range and anchor of a shape, the slabs
// found in slices of 0.1, the collider archive with its change log, the
// refusals (merged meshes, nested step groups, heights the archive cannot
// hold), the mesh-collider utility, and the run-time reader's view of a
// baked archive.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

#include "ProjectDir.h"
#include "engine/app/Application.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "grid/files/GridLoader.h"
#include "grid/model/CubeArray.h"
#include "grid/model/DynamicCollider.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/CloseSpaceRemover.h"
#include "tools/world/dynamic/AddMeshColliderUtils.h"
#include "tools/world/dynamic/DynamicCreator.h"
#include "tools/world/dynamic/DynamicPersistenceUtils.h"
#include "tools/world/scene/SceneBuilder.h"

using namespace worldtest;
using GridEditor::BakeError;
using GridEditor::ColliderMap;
using GridEditor::CubeGrid;
using GridEditor::DynamicCollider;
using GridEditor::DynamicCreator;
using GridEditor::DynamicCube;
using GridEditor::DynamicPersistenceUtils;

namespace {

// Handed both to the baker and to ProjectDir, so the relative path has to resolve inside the
// test's project directory. A test that uses it needs a live ProjectDir, either its own or the one
// inside ShapeScene.
constexpr const char* kArchive = "Assets/StreamingAssets/blockcfg/dynamic.colliders";

// A box collider object under the baker's root, spanning (x0..x1, y0..y1, z0..z1) locally.
std::string Box(const std::string& name, float x0, float x1, float y0, float y1, float z0 = -0.1f,
                float z1 = 0.1f, const std::string& parent = "colliders", const std::string& extra = "") {
    // The spans become a centre and a size: x 0.2 to 1.3 gives centre 0.75 and size 1.1. The extra
    // text is pasted straight after the parent, so it must begin with a comma, and names go in
    // unescaped.
    return fmt::format(
        R"({{"name": "{}", "parent": "{}"{}, "colliders": [{{"type": "box", "center": [{}, {}, {}], "size": [{}, {}, {}]}}]}})",
        name, parent, extra, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, x1 - x0, y1 - y0, z1 - z0);
}

// A baked scene in its own project directory. The project is declared first, so it exists before
// the world is built and is destroyed after it.
struct ShapeScene {
    ProjectDir project;
    engine::World world;
    GridEditor::BuiltScene built;
    DynamicCreator* creator = nullptr;

    // The objects text is one or more JSON objects joined by commas. It can't be empty, because
    // the root object before it already ends in a comma.
    explicit ShapeScene(const std::string& objects) {
        const std::string json =
            R"({"name": "shapes", "objects": [{"name": "colliders", "components": [{"type": "DynamicCreator"}]}, )" +
            objects + "]}";
        built = GridEditor::BuildScene(GridEditor::ParseSceneDescription(json, "shapes.json"), world);
        // The root in the JSON above carries a DynamicCreator, so the list has a first element.
        creator = built.dynamicCreators.front();
        world.Tick(0.02f);
    }
    const DynamicCollider& Shape(const std::string& name) const {
        // An unknown name comes back as null. Throwing here fails the test with the shape's name
        // instead of dereferencing null.
        const DynamicCollider* s = creator->GetCollider(name);
        if (!s) throw std::runtime_error("no shape " + name);
        return *s;
    }
    // Gives the first object of that name, groups included, or null. Callers use the result
    // unchecked, so the name must be in the scene.
    engine::GameObject* Object(std::string_view name) const {
        for (engine::GameObject* go : built.objects)
            if (go->name() == name) return go;
        return nullptr;
    }
};

// Gives each cube as (top, bottom) in the whole hundredths the archive keeps, so expectations
// compare exactly and not as floats: (105, 55) is a slab from 1.05 down to 0.55.
std::vector<std::pair<int, int>> Stored(const std::vector<DynamicCube>& column) {
    std::vector<std::pair<int, int>> out;
    for (const DynamicCube& c : column)
        out.emplace_back(c._ShortTopY, c._ShortBottomY);
    return out;
}

// A shape made without a bake: two cells in a row, with all its cubes in the first and none in the
// second. Cube k reaches from top + k down half a unit, so two cubes from top 1 span 0.5 to 1 and
// 1.5 to 2. Even 256 cubes end at height 256, below the limit of 327.67, so such a shape can fail
// only by its count.
DynamicCollider HandShape(const std::string& name, int cubes, float top = 1.0f) {
    CubeGrid<DynamicCube> grid(2, 1);
    for (int k = 0; k < cubes; ++k)
        grid.at(0, 0).push_back(DynamicCube(top + static_cast<float>(k), top + static_cast<float>(k) - 0.5f));
    return DynamicCollider(name, 0.5f, 1, 0, 0.25f, std::move(grid));
}

// Keeps the warnings that open with the words for added, changed or deleted, in the order they
// were logged. Other warnings are passed over, so tests can count change lines exactly.
std::vector<std::string> ChangeLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& t : log.Texts(engine::LogType::Warning))
        if (t.starts_with("新增") || t.starts_with("修改") || t.starts_with("删除")) out.push_back(t);
    return out;
}

}  // namespace

// The range runs from the truncated lower edge to the truncated upper edge plus one, both divided
// by the step of 0.5 and measured from the object. The origin offset is the first index with its
// sign turned.
TEST(DynamicBake, CellRangeStartsOnTheObjectAndTruncatesTowardZero) {
    ShapeScene s(Box("wide", 0.2f, 1.3f, 0, 1) + ", " +
                 Box("left", -0.7f, 0.3f, 0, 1, -0.1f, 0.1f, "colliders", R"(, "position": [20, 0, 0])"));
    s.creator->CreateAll();
    const DynamicCollider& wide = s.Shape("wide");
    EXPECT_EQ(wide.CubeArrayMap.countX, 4);  // i0 = 0, i1 = (int)(1.3 / 0.5) + 1 = 3
    // In z the box spans -0.1 to 0.1. Both edges truncate to 0, and the extra cell at the end
    // makes two.
    EXPECT_EQ(wide.CubeArrayMap.countZ, 2);
    EXPECT_EQ(wide.OriginOffsetIndexX, 0);
    EXPECT_EQ(wide.OriginOffsetIndexZ, 0);
    // Column 0 is centred on the object (x 0: its cell reaches 0.25, past 0.2).
    EXPECT_FALSE(wide.CubeArrayMap.at(0, 0).empty());
    // Cell 3 is centred on 1.5 and begins at 1.25, so the box's last stretch up to 1.3 still falls
    // into it.
    EXPECT_FALSE(wide.CubeArrayMap.at(3, 0).empty());
    // The second row is centred on z 0.5 and begins at 0.25, beyond the box's edge at 0.1. The
    // range may thus hold cells that stay empty.
    EXPECT_TRUE(wide.CubeArrayMap.at(0, 1).empty());
    // -0.7 / 0.5 = -1.4 truncates to -1.
    EXPECT_EQ(s.Shape("left").OriginOffsetIndexX, 1);
    // Indices -1 to 1: the upper edge gives 0.3 / 0.5 = 0.6, truncated to 0, plus one. The object
    // stands at x 20, which leaves the count alone because the range is relative to it.
    EXPECT_EQ(s.Shape("left").CubeArrayMap.countX, 3);
}

TEST(DynamicBake, SlabsFollowTheSlicesDownFromTheBoundsTop) {
    // A post to 1.25 sets the bounds' top, so the slices of the slab column
    // lie at 1.25 - k * 0.1 and never on the slab's faces.
    ShapeScene s(R"({"name": "slab", "parent": "colliders", "colliders": [
        {"type": "box", "center": [0, 0.5, 0], "size": [0.4, 1, 0.4]},
        {"type": "box", "center": [2, 0.625, 0], "size": [0.2, 1.25, 0.2]}]},
        {"name": "gap", "parent": "colliders", "position": [20, 0, 0], "colliders": [
        {"type": "box", "center": [0, 0.2, 0], "size": [0.4, 0.4, 0.4]},
        {"type": "box", "center": [0, 0.8, 0], "size": [0.4, 0.4, 0.4]},
        {"type": "box", "center": [2, 0.625, 0], "size": [0.2, 1.25, 0.2]}]})");
    // In "gap" the boxes fill 0 to 0.4 and 0.6 to 1. The slice 0.65 to 0.55 still touches the
    // upper box and the slice 0.45 to 0.35 the lower one, which gives the faces 55 and 45 expected
    // below. A column lists its lowest slab first.
    s.creator->CreateAll();
    // Top: the first touching slice's top (1.05); bottom: the last touching
    // slice's bottom (-0.05, stored truncated toward zero as -4).
    EXPECT_EQ(Stored(s.Shape("slab").CubeArrayMap.at(0, 0)), (std::vector<std::pair<int, int>>{{105, -4}}));
    // One empty slice (0.45 to 0.55) keeps the two slabs apart.
    EXPECT_EQ(Stored(s.Shape("gap").CubeArrayMap.at(0, 0)),
              (std::vector<std::pair<int, int>>{{45, -4}, {105, 55}}));
}

// A group with a StepSetting passes its step to the shapes under it, while a shape directly under
// the root keeps the default of 0.5.
TEST(DynamicBake, StepGroupsRotationWarningAndShapesActiveAgain) {
    ShapeScene s(Box("turned", 0, 0.4f, 0, 1, -0.1f, 0.1f, "colliders", R"(, "rotation": [0, 30, 0])") + R"(,
        {"name": "fine", "parent": "colliders", "components": [{"type": "DynamicCreator_StepSetting", "Step": 0.25}]}, )" +
                 Box("plank", 0, 0.4f, 0, 0.1f, -0.1f, 0.1f, "fine", R"(, "position": [30, 0, 0])"));
    engine::LogCapture log;
    s.creator->CreateAll();
    EXPECT_TRUE(log.Contains(
        "turned 的 rotation 最好不要旋转，新增的动态碰撞要尽量避免有旋转，旧碰撞游戏内没有问题可以暂时不管"));
    // The warning is only for shapes that are turned themselves; "plank" has no rotation of its
    // own or from its group.
    EXPECT_FALSE(log.Contains("plank 的 rotation"));
    EXPECT_EQ(s.Shape("plank").Step, 0.25f);
    EXPECT_EQ(s.Shape("turned").Step, 0.5f);
    EXPECT_EQ(s.creator->colliderMap()->size(), 2u);  // the group itself is no shape
    // The group is checked along with the shapes: whatever the bake switches off has to be on
    // again once it returns.
    for (const char* name : {"turned", "plank", "fine"})
        EXPECT_TRUE(s.Object(name)->activeSelf()) << name;
    // The bake also leaves a progress log in the project directory. The newline in each search
    // text makes the name end its line, so a longer name starting the same way would not match.
    const std::string debug = s.project.Read("GridCreator_Debug.txt");
    EXPECT_NE(debug.find(" Found: turned\n"), std::string::npos);
    EXPECT_NE(debug.find(" RemoveClosedSpace: plank\n"), std::string::npos);
    EXPECT_NE(debug.find(" ALL End: colliders\n"), std::string::npos);
}

// Each refusal ends the bake before the map changes, and the shapes are
// active again.
TEST(DynamicBake, RefusalsLeaveTheMapAsItWas) {
    // One broken scene: the trace label, the objects added beside a good shape, and the complete
    // text of the expected error.
    struct Case {
        const char* what;
        std::string objects;
        std::string message;
    };
    // The tower is 400 high, above the 327.67 that a stored height can reach. The twins fail
    // because the map is keyed by object name, so two shapes can't share one even when they are
    // identical.
    const std::vector<Case> cases = {
        {"nested step groups",
         R"({"name": "group", "parent": "colliders", "components": [{"type": "DynamicCreator_StepSetting"}]},
            {"name": "inner", "parent": "group", "components": [{"type": "DynamicCreator_StepSetting"}]})",
         "StepSetting不允许嵌套"},
        {"two shapes of one name", Box("twin", 0, 1, 0, 1) + ", " + Box("twin", 0, 1, 0, 1),
         "An item with the same key has already been added. Key: twin"},
        {"a height the archive cannot hold", Box("tower", 0, 0.4f, 0, 400),
         "tower: height 400 is outside -327.68 to 327.67"},
        {"a merged mesh",
         R"j({"name": "Combined Mesh (root: scene)", "parent": "colliders", "colliders": [
             {"type": "mesh", "vertices": [[0,0,0], [1,0,0], [0,0,1]], "triangles": [0, 1, 2]}]})j",
         "MeshCollider中的Mesh是【Combined Mesh】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene with the valid shape "keep" in front of the bad objects. If
        // the bake published shapes as it went, "keep" would show up in the map.
        ShapeScene s(Box("keep", 0, 0.4f, 0, 1) + ", " + c.objects);
        try {
            s.creator->CreateAll();
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "baked";
        } catch (const BakeError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // The map is an optional that stays unset until a bake has gone through, so after a
        // refusal there is no map at all, not an empty one.
        EXPECT_FALSE(s.creator->colliderMap());
        EXPECT_TRUE(s.Object("keep")->activeSelf());
    }
}

TEST(DynamicBake, MergedMeshesAreReportedWithFourWarningsFirst) {
    ShapeScene s(R"j({"name": "Combined Mesh (root: scene)", "parent": "colliders", "colliders": [
        {"type": "mesh", "vertices": [[0,0,0], [1,0,0], [0,0,1]], "triangles": [0, 1, 2]}]})j");
    engine::LogCapture log;
    // The check can be called without a bake. It logs its findings first and throws afterwards, so
    // the messages below are there although the call fails.
    EXPECT_THROW(GridEditor::AddMeshColliderUtils::CheckCombineMesh(s.creator->gameObject(), true),
                 BakeError);
    // The whole list is compared: a single error, which gives the object by its path from the
    // root.
    EXPECT_EQ(
        log.Texts(engine::LogType::Error),
        (std::vector<std::string>{"colliders/Combined Mesh (root: scene) : Combined Mesh (root: scene)"}));
    const auto warnings = log.Texts(engine::LogType::Warning);
    // Has to stop the test when the count is off, since the next check indexes the fourth warning.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[3], "步骤三，点击 Tools/AddMeshColliders 为场景物体添加MeshCollider");
}

TEST(DynamicCubes, HeightsTruncateTowardZero) {
    // A negative height moves up when stored and a positive one moves down: -0.07 becomes -6, read
    // back as -0.06, and 1.234 becomes 123. The constructor doesn't mind that the top lies below
    // the bottom here.
    const DynamicCube c(-0.07f, 1.234f);
    EXPECT_EQ(c._ShortTopY, -6);
    EXPECT_FLOAT_EQ(c.TopY(), -0.06f);
    EXPECT_EQ(c._ShortBottomY, 123);
    // 32767 is the largest signed 16-bit value. The next hundredth, 327.68, would need 32768 and
    // is refused instead of wrapping to a negative height. In a bake the same limit surfaces as a
    // BakeError that names the shape.
    EXPECT_EQ(DynamicPersistenceUtils::GetShortFromFloat(327.67f), 32767);
    EXPECT_THROW(DynamicCube(327.68f, 0), std::invalid_argument);
}

TEST(ColliderArchive, RoundTripKeepsEveryField) {
    ProjectDir project;
    ColliderMap map;
    DynamicCollider a = HandShape("b-shape", 2);
    // FromRead takes stored hundredths as they are, without the truncation that the constructor
    // applies to heights. The negative pair checks that signs survive the archive.
    a.CubeArrayMap.at(1, 0).push_back(DynamicCube::FromRead(-6, -300));
    map.emplace("b-shape", a);
    // Added second and without a single cube, this shape must still become the first entry and be
    // counted on reading.
    map.emplace("a-shape", HandShape("a-shape", 0));
    DynamicPersistenceUtils::Save(kArchive, map);
    const ColliderMap back = DynamicPersistenceUtils::Read(kArchive);
    ASSERT_EQ(back.size(), 2u);
    const DynamicCollider& b = back.at("b-shape");
    EXPECT_EQ(b.Name, "b-shape");
    EXPECT_EQ(b.Step, 0.5f);
    EXPECT_EQ(b.OriginOffsetIndexX, 1);
    EXPECT_EQ(b.OriginOffsetY, 0.25f);
    EXPECT_EQ(Stored(b.CubeArrayMap.at(0, 0)), Stored(a.CubeArrayMap.at(0, 0)));
    EXPECT_EQ(Stored(b.CubeArrayMap.at(1, 0)), (std::vector<std::pair<int, int>>{{-6, -300}}));
    // Entries by name; each 16 + cells + 4 per cube bytes.
    const std::string bytes = project.Read(kArchive);
    auto archive =
        engine::Zip::Archive::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "a");
    ASSERT_EQ(archive->EntryCount(), 2u);
    EXPECT_EQ(archive->EntryName(0), "a-shape");
    // Entry 1 is "b-shape": 16 fixed bytes, one count byte for each of its 2 cells, and 4 bytes
    // for each of its 3 cubes, 30 in all.
    EXPECT_EQ(archive->ReadEntry(1).size(), 16u + 2u + 4u * 3u);
    // A missing file is no error and reads as an empty map, unlike a file that is there but can't
    // be read.
    EXPECT_TRUE(DynamicPersistenceUtils::Read("Assets/none.colliders").empty());
}

TEST(ColliderArchive, ChangeLogNamesAddedChangedAndRemovedShapes) {
    ProjectDir project;
    ColliderMap map{{"cart", HandShape("cart", 1)}, {"door", HandShape("door", 2)}};
    engine::LogCapture log;
    DynamicPersistenceUtils::Save(kArchive, map);
    // With no archive on disk yet, every shape counts as added.
    const auto first = ChangeLines(log);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(std::regex_match(first[0], std::regex("新增 : cart\\. newMd5 = [0-9A-F]{32}"))) << first[0];

    log.Clear();
    // The same map again yields the same checksums, so nothing is reported. This holds only while
    // a shape's bytes depend on nothing but its contents.
    DynamicPersistenceUtils::Save(kArchive, map);
    EXPECT_TRUE(ChangeLines(log).empty());

    log.Clear();
    // One change of each kind: "door" goes, "cart" keeps its name but its cube moves up by 1, and
    // "gate" is new.
    map.erase("door");
    map.at("cart") = HandShape("cart", 1, 2.0f);
    map.emplace("gate", HandShape("gate", 1));
    DynamicPersistenceUtils::Save(kArchive, map);
    const auto third = ChangeLines(log);
    // Added and changed shapes come first, by name, and removed ones follow. That is why "door" is
    // last although it sorts before "gate".
    ASSERT_EQ(third.size(), 3u);
    EXPECT_TRUE(
        std::regex_match(third[0], std::regex("修改： cart\\. oldMd5 = [0-9A-F]{32}, newMd5 = [0-9A-F]{32}")))
        << third[0];
    EXPECT_TRUE(third[1].starts_with("新增 : gate. newMd5 = "));
    EXPECT_TRUE(third[2].starts_with("删除 : door. oldMd5 = "));
    // Checksums are written as 32 upper-case hex digits without separators, the form the patterns
    // above expect.
    EXPECT_EQ(DynamicPersistenceUtils::toMd5(std::vector<std::uint8_t>{}),
              "D41D8CD98F00B204E9800998ECF8427E");
}

// Save has to finish all records before it touches the file or logs a change; otherwise a shape
// that fails late would leave a half-updated archive.
TEST(ColliderArchive, AFailureInTheMiddleLeavesTheOldArchiveWhole) {
    ProjectDir project;
    DynamicPersistenceUtils::Save(kArchive, {{"a", HandShape("a", 1)}});
    const std::string before = project.Read(kArchive);
    // The bad shape sits between two good ones. "a" differs from its saved form, so an early write
    // or an early log line would be noticed. A column's count takes one byte, so 255 cubes is the
    // most it can hold.
    ColliderMap map{{"a", HandShape("a", 3)}, {"b", HandShape("b", 256)}, {"c", HandShape("c", 1)}};
    engine::LogCapture log;
    try {
        DynamicPersistenceUtils::Save(kArchive, map);
        FAIL() << "saved a column of 256 cubes";
    } catch (const BakeError& e) {
        EXPECT_STREQ(e.what(), "cubeArrayLength != cubeArray.Length");
    }
    EXPECT_EQ(project.Read(kArchive), before);
    EXPECT_TRUE(ChangeLines(log).empty());
}

TEST(ColliderArchive, UnreadableArchivesGiveNoMap) {
    ProjectDir project;
    project.Write(kArchive, "not a zip");
    // Two kinds of damage are tried: a file that is no zip at all, whose error must name the file,
    // and further down a sound zip with a record that is too short.
    try {
        (void)DynamicPersistenceUtils::Read(kArchive);
        FAIL() << "read a broken archive";
    } catch (const BakeError& e) {
        EXPECT_NE(std::string(e.what()).find("dynamic.colliders"), std::string::npos) << e.what();
    }
    std::vector<std::uint8_t> record = DynamicPersistenceUtils::Marshal(HandShape("a", 2));
    // The record is 16 + 2 + 8 = 26 bytes long. Without the last one its final cube is incomplete,
    // and the reader must notice instead of reading past the end.
    record.resize(record.size() - 1);
    const auto truncated = engine::Zip::Write({{"a", record, true}});
    EXPECT_THROW(DynamicPersistenceUtils::ReadBytes(truncated, "t.colliders"), BakeError);
}

// Entry names come from object names, and whoever unpacks the archive
// turns them into paths.
TEST(ColliderArchive, ANameThatCannotBeAnEntryIsRefusedNamingTheObjectAndNothingIsWritten) {
    ProjectDir project;
    DynamicPersistenceUtils::Save(kArchive, {{"a", HandShape("a", 1)}});
    const std::string before = project.Read(kArchive);
    struct Case {
        std::string name;
        std::string shown;  // as the error quotes it
    };
    // The second text is the name as the message prints it: in quotes, with control characters as
    // \x and two hex digits and a backslash doubled. The name with a NUL needs its length of 6
    // given, because a plain C string would end at "gate".
    const Case cases[] = {
        {"../../x", "\"../../x\""},
        {"/etc/x", "\"/etc/x\""},
        {"..", "\"..\""},
        {"door\nframe", "\"door\\x0aframe\""},
        {std::string("gate\0x", 6), "\"gate\\x00x\""},
        {"", "\"\""},
        {"a\\b", "\"a\\\\b\""},
    };
    for (const Case& c : cases) {
        // "a" now has two cubes where the archive has one, so even a save that merely skipped the
        // bad name would change the file.
        ColliderMap map{{"a", HandShape("a", 2)}, {c.name, HandShape(c.name, 1)}};
        engine::LogCapture log;
        try {
            DynamicPersistenceUtils::Save(kArchive, map);
            ADD_FAILURE() << "saved " << c.shown;
        } catch (const BakeError& e) {
            // Only the start of the message is fixed; the reason after the colon is left open.
            EXPECT_TRUE(std::string(e.what()).starts_with("shape " + c.shown + ": ")) << e.what();
        }
        EXPECT_EQ(project.Read(kArchive), before) << c.shown;
        EXPECT_TRUE(ChangeLines(log).empty()) << c.shown;
    }
    // Names with dots, spaces and other scripts stay fine.
    EXPECT_NO_THROW(DynamicPersistenceUtils::Save(kArchive, {{"..cart v2", HandShape("..cart v2", 1)},
                                                             {"门.1", HandShape("门.1", 1)}}));
}

TEST(ColliderArchive, ADamagedOldArchiveIsMovedAsideAndTheBakeGoesOn) {
    ProjectDir project;
    // The text opens with the signature of a zip record, so looking at the first bytes is not
    // enough to see that the file is damaged.
    project.Write(kArchive, "PK\x03\x04 not really");
    engine::LogCapture log;
    // Read throws on a broken archive, but Save must not, or one damaged file would block every
    // later bake. It keeps the old bytes under a new name and carries on.
    DynamicPersistenceUtils::Save(kArchive, {{"cart", HandShape("cart", 1)}});
    EXPECT_EQ(project.Read(std::string(kArchive) + ".damaged"), "PK\x03\x04 not really");
    EXPECT_EQ(DynamicPersistenceUtils::Read(kArchive).size(), 1u);
    EXPECT_TRUE(log.Contains(project.Path(kArchive).string() + ": damaged archive"))
        << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("; moved it aside to " + project.Path(kArchive).string() + ".damaged and baking anew"));
    // Nothing could be read from the old file, so "cart" is reported as added, just as on a first
    // bake.
    const auto changes = ChangeLines(log);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].starts_with("新增 : cart."));
}

// Four children stand for the cases: a plain renderer, an inactive one, one tagged to be left out,
// and a skinned mesh on a scaled object.
TEST(MeshColliders, RenderersGetCollidersAndSkinnedMeshesAScaleHolder) {
    engine::World world;
    engine::GameObject* root = world.CreateGameObject("root");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "rock";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    auto child = [&](const char* name) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(root->transform(), false);
        return go;
    };
    engine::GameObject* rock = child("rock");
    rock->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    rock->AddComponent<engine::MeshRenderer>();
    engine::GameObject* hidden = child("hidden");
    hidden->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    hidden->AddComponent<engine::MeshRenderer>();
    // Inactive objects must be visited too, so the search can't be limited to active ones.
    hidden->SetActive(false);
    engine::GameObject* tagged = child("tagged");
    tagged->SetTag("NoMeshCollider");
    tagged->AddComponent<engine::MeshRenderer>();
    engine::GameObject* body = child("body");
    // A scale other than 1 is what makes the holder necessary: its own scale has to cancel the 2,
    // so that 2 * 0.5 gives the world scale of 1 checked below.
    body->transform()->SetLocalScale(engine::Vec3(2, 2, 2));
    body->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMesh(mesh);

    GridEditor::AddMeshColliderUtils::AddMeshColliders(root);
    ASSERT_TRUE(rock->GetComponent<engine::MeshCollider>());
    EXPECT_EQ(rock->GetComponent<engine::MeshCollider>()->sharedMesh(), mesh);
    EXPECT_TRUE(hidden->GetComponent<engine::MeshCollider>());
    EXPECT_FALSE(tagged->GetComponent<engine::MeshCollider>());
    // The collider of a skinned mesh goes on a child and not on the object itself. The assert
    // guards the GetChild that follows.
    ASSERT_EQ(body->transform()->childCount(), 1);
    engine::Transform* holder = body->transform()->GetChild(0);
    EXPECT_EQ(holder->gameObject()->name(), "__skinnedMeshColliderForScale");
    const auto* baked = holder->gameObject()->GetComponent<engine::MeshCollider>();
    ASSERT_TRUE(baked && baked->sharedMesh());
    EXPECT_NE(baked->sharedMesh(), mesh);  // a new mesh of the pose
    EXPECT_EQ(baked->sharedMesh()->vertices, mesh->vertices);
    EXPECT_NEAR(holder->lossyScale().x, 1.0f, 1e-6f);

    // A second run has to recognise its own work: the collider on the rock, and the holder under
    // the body, which must get neither a sibling nor a child of its own.
    GridEditor::AddMeshColliderUtils::AddMeshColliders(root);  // nothing twice
    EXPECT_EQ(rock->GetComponentsInChildren<engine::MeshCollider>().size(), 1u);
    EXPECT_EQ(body->transform()->childCount(), 1);
    EXPECT_EQ(holder->gameObject()->GetComponentsInChildren<engine::MeshCollider>().size(), 1u);
}

// The archive the baker writes is what the run-time loader reads. A shape's
// baked cells are centred on whole steps from the object, while the run
// time takes the anchor as the corner of cell 0: a placed shape covers the
// object's collider shifted by half a step towards +X and +Z.
TEST(ColliderArchive, BakedArchiveAnswersTheGridQueriesOfAPlacedObject) {
    ShapeScene s(Box("crate", -0.5f, 0.5f, 0, 1, -0.5f, 0.5f));
    s.creator->CreateAll();
    DynamicPersistenceUtils::Save(kArchive, *s.creator->colliderMap());
    const std::string bytes = s.project.Read(kArchive);
    // Fills the loader's shared static map from the same bytes the baker wrote.
    Brisel::GridLoader::ApplySharedColliderArchive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                   "dynamic.colliders");
    const auto shape = Brisel::GridLoader::GetDynamicCollider("crate");
    // The map is static and would reach later tests. It is cleared before the assert, which could
    // leave the function early, and the shape fetched above stays usable without it.
    Brisel::GridLoader::colliderMap.reset();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->anchor, engine::Vec3(-0.5f, 0, -0.5f));  // OriginOffsetIndex 1 at step 0.5

    // With the anchor at -0.5, the grid of the placed object begins at 9.5 in x and z. Its cells
    // run from -1 to 2, so there are four columns of 0.5, ending at 11.5.
    Brisel::DynamicObject placed(7, shape, engine::Vec3(10, 2, 10), engine::Vec3(0, 0, 1));
    // Collects the tops of the cubes above one point. Each query starts with a new column, because
    // the object inserts into the one it is given.
    auto slabsAt = [&](float x, float z) {
        Brisel::CubeArrayPtr column(Brisel::CubeArray::Create());
        placed.InsertCubeArrayTo(*column, x, z, 0);
        std::vector<float> tops;
        for (int k = 0; k < column->Count(); ++k)
            tops.push_back(column->get(k)->TopY());
        return tops;
    };
    // (10.1 - 9.5) / 0.5 = 1.2 falls into column 1. The box's top is also the top of the bounds,
    // so its first slice starts at exactly 1.
    EXPECT_EQ(slabsAt(10.1f, 10.1f), std::vector<float>{3.0f});  // top 1 baked, placed 2 higher
    EXPECT_EQ(slabsAt(9.6f, 9.6f), std::vector<float>{3.0f});
    // (10.75 - 9.5) / 0.5 = 2.5 is column 2. It was baked around 0.5 and so still touched the
    // crate.
    EXPECT_EQ(slabsAt(10.75f, 10.75f), std::vector<float>{3.0f});  // past the crate's edge at 10.5
    EXPECT_TRUE(slabsAt(9.4f, 10.1f).empty());                     // before the grid's corner
    // Column 3 was baked around 1.0, from 0.75 on, and so found nothing of a crate that ends at
    // 0.5.
    EXPECT_TRUE(slabsAt(11.1f, 10.1f).empty());                    // the empty fourth column
}

// A closed pocket inside a shape is swallowed by the cube above it, which
// takes the pocket cube's stored bottom exactly, negative heights included.
TEST(DynamicBake, ClosedSpaceRemovalKeepsNegativeBottomsExact) {
    CubeGrid<DynamicCube> grid(3, 3);
    // The eight outer columns are solid from -1 to 10, so the gap between the two cubes of the
    // middle one, from 0.2 to 0.5, is shut in on all sides.
    for (auto& column : grid.columns)
        column = {DynamicCube(10.0f, -1.0f)};
    // Built from stored values so that the bottom is exactly -6. If the merge took it through a
    // float height and truncated again, it could come out a hundredth higher.
    grid.at(1, 1) = {DynamicCube::FromRead(20, -6), DynamicCube::FromRead(1000, 50)};
    GridEditor::CloseSpaceRemover<DynamicCube>(&grid, 0.5f).RemoveClosedSpace();
    EXPECT_EQ(Stored(grid.at(1, 1)), (std::vector<std::pair<int, int>>{{1000, -6}}));
}

TEST(DynamicPanel, CreateAndReadButtonsAndTheShapeView) {
    ShapeScene s(Box("cart", -0.2f, 0.2f, 0, 1, -0.2f, 0.2f, "colliders", R"(, "position": [5, 0, 0])") +
                 ", " + Box("door", 0, 0.4f, 0, 1, -0.1f, 0.1f, "colliders", R"(, "position": [9, 0, 0])"));
    // A click is only queued by InjectClick and takes effect in the GUI pass after it. The height
    // picks the button, so moving the panel's layout means changing the numbers below.
    auto click = [&](float y) {
        engine::GUI::InjectClick(engine::Vec2(100, y));
        engine::RunGuiPass(s.world);
    };
    engine::LogCapture log;
    click(90);  // "create"
    // An exception from the button's handler would turn up in the log and not in the test, so the
    // log is checked for it.
    EXPECT_TRUE(log.Texts(engine::LogType::Exception).empty());
    // Change lines come from saving, so "create" bakes and writes the archive in one go.
    EXPECT_EQ(ChangeLines(log).size(), 2u);
    EXPECT_TRUE(log.Contains("Create OK!!!  total cost 0 seconds"));
    // Drops the map in memory, so that the two shapes found afterwards can only come from the
    // file.
    s.creator->SetColliderMap(std::nullopt);
    click(150);  // "read"
    ASSERT_TRUE(s.creator->colliderMap());
    EXPECT_EQ(s.creator->colliderMap()->size(), 2u);

    // A static flag that other tests share. It is put back before the first assert below can end
    // the test.
    const bool wasEditor = engine::Application::isEditor;
    engine::Application::isEditor = true;
    s.creator->ShowColliderName = "cart";
    // The boxes are drawn from the object's present position and not from where it was baked, so
    // the lift must show in the height checked below.
    s.Object("cart")->transform()->SetLocalPosition(engine::Vec3(5, 3, 0));  // lifted 3 since the bake
    s.world.DrawGizmos();
    const auto boxes = engine::Gizmos::Commands();
    engine::Application::isEditor = wasEditor;
    const DynamicCollider& cart = s.Shape("cart");
    std::size_t cubes = 0;
    for (const auto& column : cart.CubeArrayMap.columns)
        cubes += column.size();
    ASSERT_EQ(boxes.size(), cubes);  // only the cart's
    const DynamicCube& first = cart.CubeArrayMap.at(0, 0).front();
    EXPECT_EQ(boxes[0].color, engine::Color::blue());
    // The box's lower edge, -0.2 / 0.5, truncates to 0, so the offset is 0 and the first cell is
    // drawn at the object's own x of 5.
    EXPECT_FLOAT_EQ(boxes[0].a.x, 5.0f - 0.5f * static_cast<float>(cart.OriginOffsetIndexX));
    EXPECT_FLOAT_EQ(boxes[0].a.y, 3.0f + (first.TopY() + first.BottomY()) / 2.0f);
    EXPECT_FLOAT_EQ(boxes[0].b.x, 0.3f);
}
