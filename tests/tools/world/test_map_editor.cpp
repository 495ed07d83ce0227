/*
 * Checks the way from scene objects to map data and back. ParseMap turns what lies under a map
 * object's PointRoot and RegionRoot into points, nested groups and regions, and the factory builds
 * such objects from registered templates so that parsing them gives the same values again. Marker
 * components tidy their objects while the world ticks, and a block editor shows or hides its
 * children. The relative mode and the selected block are static state, so a test that sets them
 * has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Prefabs.h"
#include "engine/scene/Transform.h"
#include "tools/world/mapdata/MapFile.h"
#include "tools/world/mapeditor/MapEditor.h"
#include "tools/world/mapeditor/MapElemFactory.h"
#include "tools/world/mapeditor/MapMarkers.h"

namespace {

using MapEditor::MapElem;
using MapEditor::MapFile;

// Compares properties in the form Format gives them, numbers with two decimals, so a radius of 2
// is expected as "2.00".
std::string Text(const MapElem& e, const std::string& key) { return MapFile::Format(e.GetProperty(key)); }

// RegionRoot is turned by 45 so that local and world angles differ: "box" has 30 locally but 75 in
// the world. "P" has two cameras and two children that can name a model, and group "H" lies inside
// group "G".
const char* kMapScene = R"({ "objects": [
  { "name": "m1" },
  { "name": "PointRoot", "parent": "m1" },
  { "name": "RegionRoot", "parent": "m1", "rotation": [0, 45, 0] },
  { "name": "stray", "parent": "m1" },
  { "name": "P", "parent": "PointRoot", "position": [1, 2, 3], "rotation": [0, 90, 0] },
  { "name": "arrow", "id": "Parrow", "parent": "P" },
  { "name": "facet", "id": "Pfacet", "parent": "P" },
  { "name": "camera_a", "parent": "P" },
  { "name": "camera_b", "parent": "P" },
  { "name": "Mold", "parent": "P" },
  { "name": "npc+M1", "parent": "P" },
  { "name": "G", "parent": "PointRoot", "components": [ { "type": "Group" } ] },
  { "name": "g1", "parent": "G" },
  { "name": "H", "parent": "G", "components": [ { "type": "Group" } ] },
  { "name": "h1", "parent": "H" },
  { "name": "cyl", "parent": "RegionRoot", "scale": [4, 3, 4], "components": [ { "type": "Cylinder" } ] },
  { "name": "box", "parent": "RegionRoot", "rotation": [0, 30, 0], "scale": [2, 5, 6],
    "components": [ { "type": "Cube" } ] },
  { "name": "plain", "parent": "RegionRoot" }
]})";

}  // namespace

TEST(MapEditorParse, MarkersGroupsAndRegionsBecomeMapData) {
    worldtest::BakeScene s(kMapScene);
    const MapEditor::MapData map = MapEditor::MapEditor::ParseMap(s.Object("m1"));
    EXPECT_EQ(map.GetMapName(), "m1");
    // Only direct children of PointRoot count here. The members of "G" hang below its own element.
    ASSERT_EQ(map.points.size(), 2u);
    const MapElem& p = map.points[0];
    EXPECT_EQ(p.name, "Point");
    EXPECT_EQ(Text(p, "id"), "P");
    EXPECT_EQ(Text(p, "pos"), "1.00,2.00,3.00");
    EXPECT_EQ(Text(p, "dir"), "90.00");
    // All camera children are joined with a plus in the order of the children, whereas the model
    // keeps a single value.
    EXPECT_EQ(Text(p, "camera"), "camera_a+camera_b");
    EXPECT_EQ(Text(p, "model"), "M1");  // the later model child wins

    const MapElem& g = map.points[1];
    EXPECT_EQ(Text(g, "type"), "list");
    EXPECT_EQ(Text(g, "id"), "G");
    // Properties keep the order in which they were added, and a group has its type ahead of its
    // id.
    EXPECT_EQ(g.GetProperties().entries().front().first, "type");
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(Text(g.children[0], "id"), "g1");
    ASSERT_EQ(g.children[1].children.size(), 1u);
    EXPECT_EQ(Text(g.children[1].children[0], "id"), "h1");

    ASSERT_EQ(map.regions.size(), 3u);
    EXPECT_EQ(Text(map.regions[0], "type"), "cylinder");
    // A cylinder's scale in x is its diameter, so 4 gives a radius of 2, while the scale in y is
    // taken as the height unchanged.
    EXPECT_EQ(Text(map.regions[0], "radius"), "2.00");
    EXPECT_EQ(Text(map.regions[0], "height"), "3.00");
    // Local Euler angles: 30 under a parent turned by 45.
    EXPECT_EQ(Text(map.regions[1], "dir"), "30.00");
    EXPECT_EQ(Text(map.regions[1], "xlen"), "2.00");
    EXPECT_EQ(map.regions[2].GetProperties().size(), 1u);  // neither shape: only the id
}

// "stray" hangs directly under the map object. Parsing it doesn't throw: it logs twice, once from
// finding the element's name and once from the parse, and returns an element without name or
// properties.
TEST(MapEditorParse, AnObjectOutsideBothRootsIsReported) {
    worldtest::BakeScene s(kMapScene);
    MapEditor::MapData map;
    engine::LogCapture log;
    const MapElem e = MapEditor::MapEditor::ParseMapElem(map, s.Object("stray")->transform());
    EXPECT_EQ(e.name, "");
    EXPECT_TRUE(e.GetProperties().entries().empty());
    EXPECT_TRUE(log.Contains("MapEditor.GetMapElemName can not judge map element name, go:stray"));
    EXPECT_TRUE(log.Contains("MapEditor.ParseMapElem wrong map element name:"));
}

TEST(MapEditorParse, RelativeModeUsesTheFrameOfTheRelativeObject) {
    worldtest::BakeScene s(R"({ "objects": [
      { "name": "m1" }, { "name": "PointRoot", "parent": "m1" },
      { "name": "frame", "position": [10, 0, 0], "rotation": [0, 90, 0] },
      { "name": "P", "parent": "PointRoot", "position": [10, 0, 1], "rotation": [0, 90, 0] } ]})");
    // Both settings are static. They are reset right after the parse and before the assert, so a
    // failure can't leave relative mode on for later tests.
    MapEditor::MapEditor::UseRelative = true;
    MapEditor::MapEditor::SetRelativeTrans(s.Object("frame")->transform());
    const MapEditor::MapData map = MapEditor::MapEditor::ParseMap(s.Object("m1"));
    MapEditor::MapEditor::UseRelative = false;
    MapEditor::MapEditor::SetRelativeTrans(nullptr);
    ASSERT_EQ(map.points.size(), 1u);
    // "P" is 1 ahead of the frame along world z. The frame's yaw of 90 turns its own x axis to
    // world -z, so in its terms that offset is -1 in x.
    EXPECT_EQ(Text(map.points[0], "pos"), "-1.00,0.00,0.00");
}

TEST(MapElemFactory, MarkersComeFromTheRegisteredTemplates) {
    worldtest::BakeScene s(R"({ "objects": [ { "name": "root" } ]})");
    engine::Prefabs& prefabs = engine::Prefabs::Of(s.world);
    // Each template is a bare object, so the marker components found below must have been added by
    // the factory.
    for (std::string_view path : {MapEditor::MapElemFactory::PointTemplate, MapEditor::MapElemFactory::CubeTemplate,
                                  MapEditor::MapElemFactory::CylinderTemplate})
        prefabs.Register(std::string(path), s.world.CreateGameObject("template"));
    engine::Transform* root = s.Object("root")->transform();

    // Radius 2 and height 3 become the scale (4, 3, 4), the reverse of what the parser does.
    engine::GameObject* cyl = MapEditor::MapElemFactory::CreateCylinder("c1", {1, 2, 3}, 2, 3, root);
    EXPECT_EQ(cyl->name(), "c1");
    EXPECT_EQ(cyl->tag(), "EditorOnly");
    EXPECT_EQ(cyl->transform()->localScale(), engine::Vec3(4, 3, 4));
    EXPECT_NE(cyl->GetComponent<MapEditor::Cylinder>(), nullptr);
    EXPECT_EQ(prefabs.PathOf(cyl), MapEditor::MapElemFactory::CylinderTemplate);

    engine::GameObject* point = MapEditor::MapElemFactory::CreatePoint("p1", {1, 0, 1}, 90, root);
    EXPECT_EQ(point->transform()->localScale(), engine::Vec3(0.5f));
    EXPECT_NEAR(point->transform()->eulerAngles().y, 90.0f, 1e-3f);
    engine::GameObject* group = MapEditor::MapElemFactory::CreateGroup("G", root);
    EXPECT_NE(group->GetComponent<MapEditor::Group>(), nullptr);
    EXPECT_EQ(group->transform()->parent(), root);

    // Parsing what the factory made gives the values back.
    engine::GameObject* m = s.world.CreateGameObject("m1");
    engine::GameObject* rr = s.world.CreateGameObject("RegionRoot");
    rr->transform()->SetParent(m->transform(), false);
    // Moves the cylinder from the first root and keeps its world placement. Its new parents are
    // unscaled, so the scale of 4 still parses to a radius of 2.
    cyl->transform()->SetParent(rr->transform(), true);
    const MapEditor::MapData map = MapEditor::MapEditor::ParseMap(m);
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_EQ(Text(map.regions[0], "radius"), "2.00");

}

TEST(MapElemFactory, AMissingTemplateNamesItsPath) {
    // No template is registered in this world, so creation has to fail with an error that says
    // which path is wanted.
    engine::World world;
    try {
        MapEditor::MapElemFactory::CreateCube("x", {}, engine::Vec3(1.0f), 0, nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("RectRegion.prefab"), std::string::npos) << e.what();
    }
}

TEST(MapMarkers, PointsKeepTheirPartsAndStayOnTheGround) {
    worldtest::BakeScene s(R"({ "objects": [
      { "name": "ground", "colliders": [ { "type": "box", "center": [0, -0.5, 0], "size": [10, 1, 10] } ] },
      { "name": "P", "position": [1, 0.5, 1] },
      { "name": "arrow", "id": "Parrow", "parent": "P", "position": [3, 3, 3] },
      { "name": "bare", "position": [30, 0.5, 1] } ]})");
    engine::LogCapture log;
    auto* point = s.Object("P")->AddComponent<MapEditor::Point>();
    // Set before the first tick, in which the point looks at its parts and its height.
    point->stayOnGround = true;
    s.Object("bare")->AddComponent<MapEditor::StayOnSurface>();
    s.world.Tick(0.02f);
    EXPECT_TRUE(log.Contains("MapEditor.Point can not find facet in P"));
    EXPECT_FALSE(log.Contains("can not find arrow in P"));
    // The arrow began at (3, 3, 3) and is pulled back to the point's origin.
    EXPECT_EQ(s.Object("arrow")->transform()->localPosition(), engine::Vec3(0.0f));
    // The ground box is centred at -0.5 with height 1, so its top is at 0 and the point drops by
    // 0.5.
    EXPECT_NEAR(s.Object("P")->transform()->position().y, 0.0f, 1e-4f);
    std::size_t moves = 0;
    for (const std::string& line : log.Texts())
        moves += line.find("为保持在地面以上") != std::string::npos;
    EXPECT_EQ(moves, 1u);
    s.world.Tick(0.02f);
    s.world.Tick(0.02f);
    moves = 0;
    std::size_t missing = 0;
    for (const std::string& line : log.Texts()) {
        moves += line.find("为保持在地面以上") != std::string::npos;
        missing += line.find("can not find facet") != std::string::npos;
    }
    // Still one move after three ticks: a point already resting on the ground isn't moved or
    // logged again. The missing facet is likewise reported once and not at each tick.
    EXPECT_EQ(moves, 1u);
    EXPECT_EQ(missing, 1u);
    // Nothing below: the object stays where it is.
    EXPECT_NEAR(s.Object("bare")->transform()->position().y, 0.5f, 1e-6f);
}

TEST(RandomMapEditor, ShowsOnlyTheSelectedBlock) {
    worldtest::BakeScene s(R"({ "objects": [ { "name": "set" }, { "name": "a", "parent": "set" },
      { "name": "b", "parent": "set" }, { "name": "other" } ]})");
    auto* editor = s.Object("set")->AddComponent<MapEditor::RandomMapEditor>();
    MapEditor::RandomMapEditor::SetSelected(nullptr);
    // Without a selection every block is shown.
    editor->UpdateDisplay();
    EXPECT_TRUE(s.Object("a")->activeSelf());
    EXPECT_TRUE(s.Object("b")->activeSelf());
    EXPECT_TRUE(editor->IsMine(s.Object("b")->transform()));
    EXPECT_FALSE(editor->IsMine(s.Object("other")->transform()));
    MapEditor::RandomMapEditor::SetSelected(s.Object("b")->transform());
    editor->UpdateDisplay();
    EXPECT_FALSE(s.Object("a")->activeSelf());
    EXPECT_TRUE(s.Object("b")->activeSelf());
    // The selection is static and would otherwise point into a world that is gone once the test
    // returns.
    MapEditor::RandomMapEditor::SetSelected(nullptr);
}
