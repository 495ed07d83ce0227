// The camera view, unique map point, world map, copy scene, copy scene drop
// and teleport tables, read from bytes written by hand (not by the
// generated writers, which share the schema with the readers and would
// share its mistakes). Named rows are taken from the schema.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/common/DataAssets.h"
#include "config/framework/Record.h"
#include "config/framework/TableStore.h"
#include "config/scenes/DataCameraview.h"
#include "config/scenes/DataCopyscene.h"
#include "config/scenes/DataCopyscenedrop.h"
#include "config/scenes/DataMapuniquepoint.h"
#include "config/scenes/DataTeleport.h"
#include "config/scenes/DataWorldmap.h"
#include "tests/config/SceneRows.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Asset::DataAssets;
using EffectorCfg::Map::DataCopyscene;
using EffectorCfg::Map::DataCopyscenedrop;
using EffectorCfg::Map::DataMapuniquepoint;
using EffectorCfg::Map::DataTeleport;
using EffectorCfg::Map::DataWorldmap;
using EffectorCfg::Setting::DataCameraview;
using tabletest::BytesLeft;
using tabletest::CopysceneRow;
using tabletest::StreamOver;
using tabletest::Texts;
using tabletest::WorldmapRow;
using Strings = std::vector<std::string>;

// Feeds hand-written bytes to the tables and checks the stored rows, the named-row accessors, the
// resolved references and the exact texts of the reported problems. Rows live in static tables
// shared by the whole process, so they are reset both before and after a test; otherwise rows or
// bindings of one test would still be found by the next. A test first writes a count and its rows,
// then calls Initialize, and calls Resolve only once the tables that the references point into are
// loaded.
class SceneTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    // Every load or Resolve given this list adds to it, and clearing the tables does not empty it.
    // A test that needs the problems of one step alone passes a separate list for the others.
    Config::LoadErrors errors;
};

// "EnumNull, TABLE, NAME, , " for each of the names.
Strings EnumNulls(const std::string& table, const char* const* names, std::size_t count,
                  const Strings& except = {}) {
    // The names are walked in the order given, so comparing with the result also fixes the order
    // in which a table reports its missing rows. The last two parts, field and extra, are empty
    // for this kind of problem, which is why each text ends in two bare commas.
    Strings out;
    for (std::size_t i = 0; i < count; ++i)
        if (std::find(except.begin(), except.end(), names[i]) == except.end())
            out.push_back("EnumNull, " + table + ", " + names[i] + ", , ");
    return out;
}

// ---- setting.cameraview

// A camera view row at (0, 2, -5) with field of view 45 and angles 10 and 20.
StreamWriter& CameraRow(StreamWriter& w, std::int32_t id, const std::string& name, bool flag = true,
                        const std::string& desc = "d") {
    // Writes the columns in the order the reader takes them: id, name, flag, three floats, three
    // integers, description. The row count is not written here, so a caller must write it first
    // and keep it equal to the number of rows that follow.
    return w.Int32(id)
        .String(name)
        .Bool(flag)
        .Single(0)
        .Single(2)
        .Single(-5)
        .Int32(45)
        .Int32(10)
        .Int32(20)
        .String(desc);
}

// Takes ids and names only. The flag and description keep the defaults of CameraRow, so the
// expected texts of rows loaded this way read True in the third column and end in d.
void LoadCameras(Config::LoadErrors& errors, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, name] : rows)
        CameraRow(w, id, name);
    // The object StreamOver returns lives until the end of this statement, long enough for the
    // load. A test that asks for the bytes left afterwards has to hold it in a variable instead.
    DataCameraview::Initialize(*StreamOver(w), errors);
}

TEST_F(SceneTables, ACameraViewRowIsItsFiveColumns) {
    StreamWriter w;
    w.Int32(2);
    CameraRow(w, 7, "LoginView", true, "Login");
    CameraRow(w, 8, "", false, "a,(b)");
    // Three bytes beyond the last row. They must still be unread after the load, which shows that
    // the reader stops at the row count and not at the end of the stream. The total is 4 + 74 + 9
    // + 5 + 5 + 3 = 100 bytes.
    w.Raw("xyz");
    // 37 bytes a row besides the texts.
    EXPECT_EQ(w.size(), 4u + 2 * 37 + 9 + 5 + 5 + 3);
    auto s = StreamOver(w);
    DataCameraview::Initialize(*s, errors);
    EXPECT_EQ(BytesLeft(*s), 3u);
    // The six camera numbers form a nested record with its own brackets. Whole floats print
    // without a decimal point, so 2.0 reads as 2.
    EXPECT_EQ(DataCameraview::Get(7)->ToString(), "(7,LoginView,True,(0,2,-5,45,10,20),Login)");
    // Texts are printed as they are, without quotes or escapes, so the comma and brackets of the
    // description cannot be told from those of the row.
    EXPECT_EQ(DataCameraview::Get(8)->ToString(), "(8,,False,(0,2,-5,45,10,20),a,(b))");
    ASSERT_NE(DataCameraview::Get(8)->Camerainfo, nullptr);
    EXPECT_EQ(DataCameraview::Get(8)->Camerainfo->Fov, 45);
    EXPECT_EQ(DataCameraview::Get(9), nullptr);
    // The accessor hands out the stored row itself, not a copy, so the two pointers are the same.
    EXPECT_EQ(DataCameraview::LoginView(), DataCameraview::Get(7));
    // The unnamed row 8 raises no warning. Errors are not checked here, since the other named rows
    // are absent and are reported.
    EXPECT_TRUE(errors.Warns.empty());
}

TEST_F(SceneTables, AnEmptyCameraTableMissesEveryNamedRowInOrder) {
    LoadCameras(errors, {});
    EXPECT_TRUE(DataCameraview::All().empty());
    const std::size_t n = DataCameraview::kNamedRowCount;
    // The expected names come from the table's own list, so the first and last are also compared
    // with literals below. A list that lost its ends would otherwise agree with itself.
    const Strings all = EnumNulls("setting.cameraview", DataCameraview::NamedRowNames(), n);
    EXPECT_EQ(Texts(errors.Errors), all);
    EXPECT_EQ(all.front(), "EnumNull, setting.cameraview, CloseUpView, , ");
    EXPECT_EQ(all.back(), "EnumNull, setting.cameraview, task15000790, , ");

    // The first load left its missing names in errors, so the second one gets both cleared tables
    // and a list of its own.
    Config::ResetAllTables();
    Config::LoadErrors one;
    LoadCameras(one, {{3, "DefaultView"}});
    EXPECT_EQ(Texts(one.Errors),
              EnumNulls("setting.cameraview", DataCameraview::NamedRowNames(), n, {"DefaultView"}));
    EXPECT_EQ(one.Errors.size(), n - 1);
}

TEST_F(SceneTables, CameraViewNamesBindTrimmedAndExactly) {
    // Covers the ways a name can bind: padded with blanks, empty, blank only, wrong in case, given
    // twice, and exact. Blank names are passed over without a problem, and a name that is not in
    // the list gives a warning.
    LoadCameras(errors, {{1, " LoginView "},
                         {2, ""},
                         {3, " \t "},
                         {4, "Taskview3"},
                         {5, "DefaultView"},
                         {6, "DefaultView"},
                         {7, "HITBIRD"},
                         {8, "task15000790"}});
    // A name that fails to bind costs the row nothing: it is stored and found by id like the rest.
    EXPECT_EQ(DataCameraview::All().size(), 8u);
    ASSERT_NE(DataCameraview::LoginView(), nullptr);
    EXPECT_EQ(DataCameraview::LoginView()->Id, 1);
    // Trimming is done for the comparison only; the stored column keeps its blanks, and so does
    // the printed row.
    EXPECT_EQ(DataCameraview::LoginView()->Ename, " LoginView ");
    EXPECT_EQ(DataCameraview::LoginView()->ToString(), "(1, LoginView ,True,(0,2,-5,45,10,20),d)");
    EXPECT_EQ(DataCameraview::DefaultView()->Id, 6);  // the later row wins
    // Row 5 loses the accessor to row 6 but stays in the table under its own id.
    EXPECT_EQ(DataCameraview::Get(5)->Ename, "DefaultView");
    EXPECT_EQ(DataCameraview::HITBIRD()->Id, 7);
    EXPECT_EQ(DataCameraview::Task15000790()->Id, 8);
    // The accessor stands for the name taskview3. Row 4 spells it Taskview3, and since case counts
    // it is left unbound and shows up twice: as a warning for the row and as a missing name.
    EXPECT_EQ(DataCameraview::Taskview3(), nullptr);
    EXPECT_EQ(Texts(errors.Warns),
              Strings{"EnumDataAdd, setting.cameraview, (4,Taskview3,True,(0,2,-5,45,10,20),d), , "});
    // The duplicate is reported with the row that takes the name over, 6, not with the one
    // displaced. It comes first because it is found while rows are being read, and missing names
    // are listed after the last row.
    Strings expected = {"EnumDup, setting.cameraview, (6,DefaultView,True,(0,2,-5,45,10,20),d), , "};
    const Strings nulls =
        EnumNulls("setting.cameraview", DataCameraview::NamedRowNames(), DataCameraview::kNamedRowCount,
                  {"LoginView", "DefaultView", "HITBIRD", "task15000790"});
    expected.insert(expected.end(), nulls.begin(), nulls.end());
    EXPECT_EQ(Texts(errors.Errors), expected);
    // Checks the expectation itself: the list built above must include the name that row 4
    // misspelt, or the comparison would prove less than it seems to.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "EnumNull, setting.cameraview, taskview3, , "),
              expected.end());
}

TEST_F(SceneTables, CameraViewKeysAndFailures) {
    // Rows of one id are equal and hash alike, whatever their other columns.
    DataCameraview a, b;
    // The two rows share an id and differ in description and name, so a comparison or hash that
    // used more than the id would fail here.
    a.Id = b.Id = 3;
    a.Desc = "x";
    b.Ename = "LoginView";
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), 3);
    EXPECT_EQ(b.GetHashCode(), 3);
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(a.Equals(DataAssets::Get("x")));

    try {
        LoadCameras(errors, {{3, "LoginView"}, {3, "BackView"}});
        // Reached only if the load does not throw. Without it the test would go on and pass over
        // the missing exception.
        FAIL() << "no failure";
    } catch (const Config::DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(),
                     "table setting.cameraview: An item with the same key has already been added. Key: 3");
    }
    // The first row with id 3 was stored before the second was refused, and the failed load does
    // not take it out again.
    EXPECT_EQ(DataCameraview::All().size(), 1u);
    // The search for missing names comes after the last row, so a load that throws reports none,
    // although nearly every named row is absent.
    EXPECT_TRUE(errors.Errors.empty());

    // A row cut short keeps the rows and bindings before it, and the
    // missing named rows are not reported.
    Config::ResetAllTables();
    StreamWriter w;
    w.Int32(2);
    CameraRow(w, 1, "BornView");
    // The count promises two rows, but this one ends after the first of its three floats. The
    // reader runs out of bytes in the middle of the nested record.
    w.Int32(2).String("RoomView").Bool(true).Single(0);
    EXPECT_THROW(DataCameraview::Initialize(*StreamOver(w), errors), Config::EndOfStreamError);
    // The half-read row is not in the table: only the complete row before it counts.
    EXPECT_EQ(DataCameraview::All().size(), 1u);
    EXPECT_EQ(DataCameraview::BornView()->Id, 1);
    EXPECT_TRUE(errors.Errors.empty());
}

// ---- map.mapuniquepoint

void LoadPoints(Config::LoadErrors& errors, const std::vector<std::pair<std::string, std::string>>& rows) {
    // Each pair is map name first, id second, which is the column order of the table. The key is
    // the second part, so pairs may repeat the first one freely.
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [map, id] : rows)
        w.String(map).String(id);
    DataMapuniquepoint::Initialize(*StreamOver(w), errors);
}

TEST_F(SceneTables, UniquePointsAreKeyedByTheSecondColumnExactly) {
    // Five ids that differ only in case, a trailing blank, or being empty or blank. They are five
    // separate keys: unlike the camera view names, ids are not trimmed before they are compared.
    LoadPoints(errors, {{"A", "A_1"}, {"A", "a_1"}, {"B", "A_1 "}, {"C", ""}, {"D", " "}});
    EXPECT_EQ(DataMapuniquepoint::Get("A_1")->ToString(), "(A,A_1)");
    EXPECT_EQ(DataMapuniquepoint::Get("a_1")->ToString(), "(A,a_1)");
    EXPECT_EQ(DataMapuniquepoint::Get("A_1 ")->Mapname, "B");
    EXPECT_EQ(DataMapuniquepoint::Get("")->Mapname, "C");  // the empty id is an id like any other
    EXPECT_EQ(DataMapuniquepoint::Get(" ")->Mapname, "D");
    EXPECT_EQ(DataMapuniquepoint::Get("A_2"), nullptr);
    EXPECT_EQ(DataMapuniquepoint::Get("A"), nullptr);
    // All gives the rows in the order they were read, not sorted by id, so the empty id stays in
    // fourth place.
    Strings order;
    for (const DataMapuniquepoint* p : DataMapuniquepoint::All())
        order.push_back(p->Id);
    EXPECT_EQ(order, (Strings{"A_1", "a_1", "A_1 ", "", " "}));
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
    // The id alone makes a point: the map name takes no part.
    DataMapuniquepoint other;
    other.Mapname = "Z";
    other.Id = "A_1";
    EXPECT_TRUE(DataMapuniquepoint::Get("A_1")->Equals(&other));
    EXPECT_EQ(other.GetHashCode(), Config::HashOf(std::string("A_1")));

    // The table held five rows before this load and holds one after it. So a load drops the old
    // rows before it reads, and when it fails the old contents do not come back.
    EXPECT_THROW(LoadPoints(errors, {{"A", "A_1"}, {"B", "A_1"}}), Config::DuplicateKeyError);
    EXPECT_EQ(DataMapuniquepoint::All().size(), 1u);
    // A count of zero is a valid table, and it replaces the row left by the failed load.
    LoadPoints(errors, {});
    EXPECT_TRUE(DataMapuniquepoint::All().empty());
    EXPECT_EQ(DataMapuniquepoint::Get("A_1"), nullptr);
}

// ---- asset.assets and setting.cameraview as targets

void LoadAssets(Config::LoadErrors& errors, const Strings& paths) {
    // An asset row is a single path, and that path is also the key it is looked up by. Loading
    // again replaces the earlier paths, which the world map test relies on.
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(paths.size()));
    for (const std::string& p : paths)
        w.String(p);
    DataAssets::Initialize(*StreamOver(w), errors);
}

// Assets "icon" and "mini", points A_1 to A_3, camera view 7.
void LoadTargets(Config::LoadErrors& errors) {
    // These are the targets that the world map and copy scene rows refer to when a test leaves
    // their columns at the defaults. A test then has to spell out only the references it wants to
    // break.
    LoadAssets(errors, {"icon", "mini"});
    LoadPoints(errors, {{"A", "A_1"}, {"A", "A_2"}, {"A", "A_3"}});
    StreamWriter w;
    w.Int32(1);
    // The empty name keeps this row from binding an accessor or giving a warning. The load still
    // reports every named camera view as missing, so callers pass a list they do not compare.
    CameraRow(w, 7, "");
    DataCameraview::Initialize(*StreamOver(w), errors);
}

// ---- map.worldmap

// Loads the rows; returns their texts as written.
template <class Row, class Table>
Strings LoadRows(Config::LoadErrors& errors, const std::vector<Row>& rows) {
    // Write puts one row into the stream and returns the text expected for it, so the text at
    // index i belongs to row i of the input. Both template arguments are named at the call,
    // because a braced list gives the compiler no row type to deduce.
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    Strings texts;
    for (const Row& r : rows)
        texts.push_back(tabletest::Write(w, r));
    auto s = StreamOver(w);
    Table::Initialize(*s, errors);
    // Nothing may be left over. A column read with the wrong width, or one not read at all, shows
    // up here even if the printed rows happen to agree.
    EXPECT_EQ(BytesLeft(*s), 0u);
    return texts;
}

TEST_F(SceneTables, AWorldMapRowPrintsItsFiftyThreeColumns) {
    const Strings texts = LoadRows<WorldmapRow, DataWorldmap>(errors, {{.id = 3, .ename = "FAMILY_ROOM"}});
    const DataWorldmap* row = DataWorldmap::Get(3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ToString(), texts[0]);
    // The literal is a second witness beside the text from Write, which might share a mistake with
    // the reader. Plain numbers mostly equal their column position, such as 26 in column 26, so
    // swapped columns are easy to spot. Floats show seven significant digits: 0.3333333 and
    // 1.234568E+07.
    EXPECT_EQ(
        row->ToString(),
        "(3,Name,Editor,4,[True, False],6,0,0,FAMILY_ROOM,icon,11,12,13,14,15,16,17,18,19,True,21,S22,True,"
        "False,True,26,27,A_1,A_2,tag,A_3,maps/a,[1, 2],[],35,mini,[0.5, "
        "-1],[],[0.3333333],[1.234568E+07],41,"
        "42,False,True,7,region,True,False,49,statue,True,False,True)");
    ASSERT_NE(row->Npclist, nullptr);  // count -1: an empty list, and the index follows it
    EXPECT_TRUE(row->Npclist->empty());
    EXPECT_EQ(row->WorldMapIndex, 35);
    EXPECT_EQ(DataWorldmap::FAMILY_ROOM(), row);
    // Rows of one MapID are equal and hash alike.
    DataWorldmap same;
    same.MapID = 3;
    EXPECT_TRUE(row->Equals(&same));
    EXPECT_EQ(same.GetHashCode(), 3);
}

TEST_F(SceneTables, WorldMapNamedRows) {
    LoadRows<WorldmapRow, DataWorldmap>(errors, {});
    const Strings all =
        EnumNulls("map.worldmap", DataWorldmap::NamedRowNames(), DataWorldmap::kNamedRowCount);
    EXPECT_EQ(Texts(errors.Errors), all);
    EXPECT_EQ(all.front(), "EnumNull, map.worldmap, servergvg1, , ");
    // The numbered names fill the front of the list in counting order, so index 39 holds
    // servergvg40.
    EXPECT_EQ(all[39], "EnumNull, map.worldmap, servergvg40, , ");

    Config::ResetAllTables();
    Config::LoadErrors e;
    // Ids run from 1, so the row with id n has its text at index n - 1. Row 1 binds after
    // trimming, row 2 fails on the capital S, rows 4 and 5 are blank, and row 6 takes FAMILY_ROOM
    // from row 3.
    const Strings texts = LoadRows<WorldmapRow, DataWorldmap>(e, {{.id = 1, .ename = " servergvg3 "},
                                                                  {.id = 2, .ename = "Servergvg3"},
                                                                  {.id = 3, .ename = "FAMILY_ROOM"},
                                                                  {.id = 4, .ename = ""},
                                                                  {.id = 5, .ename = "  "},
                                                                  {.id = 6, .ename = "FAMILY_ROOM"}});
    EXPECT_EQ(DataWorldmap::Servergvg3()->MapID, 1);
    EXPECT_EQ(DataWorldmap::Servergvg3()->Ename, " servergvg3 ");
    EXPECT_EQ(DataWorldmap::FAMILY_ROOM()->MapID, 6);
    EXPECT_EQ(DataWorldmap::All().size(), 6u);
    EXPECT_EQ(Texts(e.Warns), Strings{"EnumDataAdd, map.worldmap, " + texts[1] + ", , "});
    ASSERT_FALSE(e.Errors.empty());
    EXPECT_EQ(e.Errors[0].ToString(), "EnumDup, map.worldmap, " + texts[5] + ", , ");
    // One duplicate, plus every name except the two that were bound, servergvg3 and FAMILY_ROOM.
    EXPECT_EQ(e.Errors.size(), 1 + DataWorldmap::kNamedRowCount - 2);
}

TEST_F(SceneTables, WorldMapReferences) {
    // Takes the missing named rows that the loads report, so that errors holds nothing but what
    // Resolve finds.
    Config::LoadErrors loading;
    LoadTargets(loading);
    // Row 1 refers to itself and to a map that does not exist, row 2 to a row before it and one
    // after it, and row 3 breaks four mandatory references.
    LoadRows<WorldmapRow, DataWorldmap>(
        loading, {{.id = 1, .child = 0, .parent = 1},
                  {.id = 2, .child = 1, .parent = 3, .entry = "zz", .look = ""},
                  {.id = 3, .icon = "nope", .safe = "B_9", .minimap = "", .camera = 99}});
    // References are looked up after all rows are stored. That is why a row can refer to itself or
    // to a later row.
    DataWorldmap::Resolve(errors);
    const DataWorldmap* one = DataWorldmap::Get(1);
    const DataWorldmap* two = DataWorldmap::Get(2);
    const DataWorldmap* three = DataWorldmap::Get(3);
    EXPECT_EQ(one->NullableRefChildCrossServerMapId, nullptr);  // no map 0: nothing recorded
    EXPECT_EQ(one->NullableRefParentLocalServerMapId, one);     // a row may name itself
    EXPECT_EQ(one->RefIcon, DataAssets::Get("icon"));
    EXPECT_EQ(one->RefSafePoint, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(one->NullableRefEntryPoint, DataMapuniquepoint::Get("A_2"));
    EXPECT_EQ(one->NullableRefLookPoint, DataMapuniquepoint::Get("A_3"));
    EXPECT_EQ(one->RefMiniMap, DataAssets::Get("mini"));
    EXPECT_EQ(one->RefInitCameraView, DataCameraview::Get(7));
    EXPECT_EQ(two->NullableRefChildCrossServerMapId, one);
    EXPECT_EQ(two->NullableRefParentLocalServerMapId, three);  // a later row
    // The entry point zz does not exist and the look point is empty. Both references are optional,
    // so they stay null and add no error.
    EXPECT_EQ(two->NullableRefEntryPoint, nullptr);
    EXPECT_EQ(two->NullableRefLookPoint, nullptr);
    EXPECT_EQ(three->RefIcon, nullptr);
    EXPECT_EQ(three->RefInitCameraView, nullptr);
    const std::string text = three->ToString();
    // The problems of one row come in column order. An empty path gets no exemption for a
    // mandatory reference: it is looked up like any other and reported with an empty last part.
    EXPECT_EQ(Texts(errors.Errors), (Strings{"RefNull, map.worldmap, " + text + ", Icon, nope",
                                             "RefNull, map.worldmap, " + text + ", SafePoint, B_9",
                                             "RefNull, map.worldmap, " + text + ", miniMap, ",
                                             "RefNull, map.worldmap, " + text + ", initCameraView, 99"}));
    // The extra part keeps the type of the key that was missed, a number for a camera view and a
    // text for a path. Asking the variant for the other type would throw.
    EXPECT_EQ(std::get<std::int32_t>(errors.Errors.back().Extra), 99);
    EXPECT_EQ(std::get<std::string>(errors.Errors[2].Extra), "");

    // An empty path finds a row with the empty path.
    Config::LoadErrors again;
    // The new asset table has the empty path but no longer has mini, which turns the earlier
    // result round: row 3 now finds its map picture, and rows 1 and 2 lose theirs.
    LoadAssets(loading, {"icon", ""});
    // Resolving again looks every reference up anew, so a target that has gone is reported even
    // though it was found the first time. The map rows were not reloaded, so the pointers taken
    // above still hold.
    DataWorldmap::Resolve(again);
    EXPECT_EQ(three->RefMiniMap, DataAssets::Get(""));
    EXPECT_EQ(Texts(again.Errors), (Strings{"RefNull, map.worldmap, " + one->ToString() + ", miniMap, mini",
                                            "RefNull, map.worldmap, " + two->ToString() + ", miniMap, mini",
                                            "RefNull, map.worldmap, " + text + ", Icon, nope",
                                            "RefNull, map.worldmap, " + text + ", SafePoint, B_9",
                                            "RefNull, map.worldmap, " + text + ", initCameraView, 99"}));
}

// ---- map.copyscene

TEST_F(SceneTables, ACopySceneRowPrintsItsHundredAndOneColumns) {
    const Strings texts = LoadRows<CopysceneRow, DataCopyscene>(errors, {{.id = 9, .ename = "Guild"}});
    const DataCopyscene* row = DataCopyscene::Get(9);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ToString(), texts[0]);
    // As with the world map, the literal checks the text from Write, and most plain numbers match
    // their column position. Column 54 is negative to cover the sign, and the list entry p 2 shows
    // that a blank inside a text is printed without quotes.
    EXPECT_EQ(
        row->ToString(),
        "(9,2,3,[False, True],True,6,0,Guild,name,editor,info,scene,False,False,True,False,False,True,False,"
        "False,True,False,False,True,False,False,True,False,False,True,False,32,33,True,False,maps/c,A_1,38,"
        "B_1,[5, 6, 7],B_2,42,43,44,45,46,47,48,True,50,[],[],53,-54,False,mini,[1, 2],[0.1],[],[-0.25],True,"
        "False,region,7,True,True,67,68,[p1, p 2],[],False,True,False,74,[9],76,statue,True,False,1.5,True,"
        "82,83,False,True,False,True,88,True,False,True,False,True,False,True,False,97,98,True,False,True)");
    // Binary floats hold 1.5 exactly, so a plain comparison is enough.
    EXPECT_EQ(row->RecommendWeight, 1.5f);
    ASSERT_NE(row->TeamRuleList, nullptr);
    EXPECT_TRUE(row->TeamRuleList->empty());
    EXPECT_EQ(row->ActivenessIndex, 53);  // read right after the list of count -1
    EXPECT_EQ(DataCopyscene::Guild(), row);
    DataCopyscene same;
    same.Id = 9;
    EXPECT_TRUE(row->Equals(&same));
    EXPECT_EQ(row->GetHashCode(), 9);
}

TEST_F(SceneTables, CopySceneNamedRows) {
    LoadRows<CopysceneRow, DataCopyscene>(errors, {});
    EXPECT_EQ(Texts(errors.Errors),
              EnumNulls("map.copyscene", DataCopyscene::NamedRowNames(), DataCopyscene::kNamedRowCount));

    Config::ResetAllTables();
    Config::LoadErrors e;
    // A tab is trimmed like a blank, so row 1 binds ChangeSex. Row 2 differs in case and is only
    // warned about, row 4 is blank, and row 5 takes Guild from row 3.
    const Strings texts = LoadRows<CopysceneRow, DataCopyscene>(e, {{.id = 1, .ename = "\tChangeSex "},
                                                                    {.id = 2, .ename = "changesex"},
                                                                    {.id = 3, .ename = "Guild"},
                                                                    {.id = 4, .ename = " "},
                                                                    {.id = 5, .ename = "Guild"}});
    EXPECT_EQ(DataCopyscene::ChangeSex()->Id, 1);
    EXPECT_EQ(DataCopyscene::Guild()->Id, 5);
    ASSERT_EQ(DataCopyscene::All().size(), 5u);
    // The displaced row keeps its place in reading order; only the accessor has moved on to row 5.
    EXPECT_EQ(DataCopyscene::All()[2]->Id, 3);
    EXPECT_EQ(Texts(e.Warns), Strings{"EnumDataAdd, map.copyscene, " + texts[1] + ", , "});
    ASSERT_FALSE(e.Errors.empty());
    EXPECT_EQ(e.Errors[0].ToString(), "EnumDup, map.copyscene, " + texts[4] + ", , ");
    EXPECT_EQ(e.Errors.size(), 1 + DataCopyscene::kNamedRowCount - 2);
}

TEST_F(SceneTables, CopySceneReferences) {
    Config::LoadErrors loading;
    LoadTargets(loading);
    // Rows 1 to 3 try the optional references: no such parent, itself, a later row, and an empty
    // or unknown entry point. Row 4 alone breaks the mandatory ones, with an unknown picture and
    // camera view 8 where only 7 is loaded.
    LoadRows<CopysceneRow, DataCopyscene>(loading,
                                          {{.id = 1, .parent = 0},
                                           {.id = 2, .parent = 2, .entry = ""},
                                           {.id = 3, .parent = 4, .entry = "zz"},
                                           {.id = 4, .parent = 1, .minimap = "gone", .bornView = 8}});
    DataCopyscene::Resolve(errors);
    EXPECT_EQ(DataCopyscene::Get(1)->NullableRefParentActivityId, nullptr);
    EXPECT_EQ(DataCopyscene::Get(1)->NullableRefEntryPoint, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(DataCopyscene::Get(1)->RefMiniMap, DataAssets::Get("mini"));
    EXPECT_EQ(DataCopyscene::Get(1)->RefBornView, DataCameraview::Get(7));
    EXPECT_EQ(DataCopyscene::Get(2)->NullableRefParentActivityId, DataCopyscene::Get(2));
    EXPECT_EQ(DataCopyscene::Get(2)->NullableRefEntryPoint, nullptr);
    EXPECT_EQ(DataCopyscene::Get(3)->NullableRefParentActivityId, DataCopyscene::Get(4));
    EXPECT_EQ(DataCopyscene::Get(3)->NullableRefEntryPoint, nullptr);
    const DataCopyscene* four = DataCopyscene::Get(4);
    EXPECT_EQ(four->RefMiniMap, nullptr);
    EXPECT_EQ(four->RefBornView, nullptr);
    // Two errors in all, both from row 4 and in column order. The optional misses of rows 1 to 3
    // leave no trace.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, map.copyscene, " + four->ToString() + ", miniMap, gone",
                       "RefNull, map.copyscene, " + four->ToString() + ", bornView, 8"}));
}

// ---- map.copyscenedrop

TEST_F(SceneTables, CopySceneDrops) {
    StreamWriter w;
    w.Int32(4);
    w.Int32(7).String("d").Int32List({1, 2}).Int32List({});
    w.Int32(8).String("").Int32(-3).Int32(0);  // negative and zero counts read no values
    w.Int32(9).String("x").Int32List({3, 1, 3}).Int32List({-4});
    // The comma in the text makes the printed row look as if it had five columns, though it has
    // four.
    w.Int32(10).String("y,z").Int32List({}).Int32List({});
    auto s = StreamOver(w);
    DataCopyscenedrop::Initialize(*s, errors);
    EXPECT_EQ(BytesLeft(*s), 0u);
    EXPECT_EQ(DataCopyscenedrop::Get(7)->ToString(), "(7,d,[1, 2],[])");
    EXPECT_EQ(DataCopyscenedrop::Get(8)->ToString(), "(8,,[],[])");
    EXPECT_EQ(DataCopyscenedrop::Get(9)->ToString(), "(9,x,[3, 1, 3],[-4])");
    EXPECT_EQ(DataCopyscenedrop::Get(10)->ToString(), "(10,y,z,[],[])");
    // A count of -3 gives an empty list and not a null one, so code that walks the lists needs no
    // check for null here.
    ASSERT_NE(DataCopyscenedrop::Get(8)->DropList, nullptr);
    EXPECT_TRUE(DataCopyscenedrop::Get(8)->FirstDropList->empty());
    EXPECT_EQ(DataCopyscenedrop::Get(11), nullptr);
    // No named row is reported as missing from this table, so a load of good rows leaves both
    // lists empty.
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
    DataCopyscenedrop same;
    same.Id = 9;
    EXPECT_TRUE(DataCopyscenedrop::Get(9)->Equals(&same));
    EXPECT_EQ(same.GetHashCode(), 9);
    StreamWriter dup;
    // Two rows with id 1, each with an empty text and two lists of count zero. The second is
    // refused by its key although it is complete.
    dup.Int32(2).Int32(1).String("").Int32(0).Int32(0).Int32(1).String("").Int32(0).Int32(0);
    EXPECT_THROW(DataCopyscenedrop::Initialize(*StreamOver(dup), errors), Config::DuplicateKeyError);
}

// ---- map.teleport

TEST_F(SceneTables, ATeleportRowWrittenByteForByte) {
    StreamWriter w;
    // The length of 40 has to be given, because the data holds zero bytes and a string made from
    // the literal alone would end at the first. A_1 and B_2 start literals of their own since A
    // and B are hex digits and would be taken into the escape before them; P is not one.
    w.Raw(
        std::string("\x01\x00\x00\x00"   // one row
                    "\x05\x00\x00\x00"   // Id 5
                    "\x01\x00\x00\x00P"  // Name
                    "\x03\x00\x00\x00"
                    "A_1"               // PortId
                    "\x03\x00\x00\x00"  // Radius 3
                    "\x00"              // IsStaticScene
                    "\x0a\x00\x00\x00"  // MapId 10
                    "\x03\x00\x00\x00"
                    "B_2"                // TargetPortId
                    "\x14\x00\x00\x00",  // TargetMapId 20
                    40));
    auto s = StreamOver(w);
    DataTeleport::Initialize(*s, errors);
    EXPECT_EQ(BytesLeft(*s), 0u);
    const DataTeleport* t = DataTeleport::Get(5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ToString(), "(5,P,A_1,3,False,10,B_2,20)");
    EXPECT_EQ(t->GetHashCode(), 5);
    // Any non-zero flag byte is true.
    StreamWriter flag;
    // The same columns in order: count, id, name, port, radius, flag, map, target port, target
    // map. The flag byte is 2 and prints as True, and the negative id and radius are kept as they
    // are.
    flag.Int32(1).Int32(-6).String("").String("").Int32(-1).Byte(2).Int32(0).String("").Int32(0);
    DataTeleport::Initialize(*StreamOver(flag), errors);
    EXPECT_EQ(DataTeleport::Get(-6)->ToString(), "(-6,,,-1,True,0,,0)");
}

TEST_F(SceneTables, TeleportPortsResolveAgainstTheUniquePoints) {
    LoadPoints(errors, {{"A", "A_1"}, {"B", "B_2"}});
    StreamWriter w;
    // Fixes the columns that play no part in the lookup. It does not touch the row count, so the
    // number written below must match the number of calls.
    const auto row = [&w](std::int32_t id, const std::string& port, const std::string& target) {
        w.Int32(id).String("t").String(port).Int32(1).Bool(false).Int32(12345).String(target).Int32(-1);
    };
    w.Int32(5);
    // Row 1 finds both ports and row 3 finds the same one twice. Row 2 finds neither, row 4 has an
    // empty port, and row 5 misses by case and by a trailing blank.
    row(1, "A_1", "B_2");
    row(2, "X", "Y");
    row(3, "A_1", "A_1");
    row(4, "", "B_2");
    row(5, "a_1", "B_2 ");
    DataTeleport::Initialize(*StreamOver(w), errors);
    DataTeleport::Resolve(errors);
    EXPECT_EQ(DataTeleport::Get(1)->RefPortId, DataMapuniquepoint::Get("A_1"));
    EXPECT_EQ(DataTeleport::Get(1)->RefTargetPortId, DataMapuniquepoint::Get("B_2"));
    // Both references lead to the one stored point. The next check rules out that they are equal
    // merely because both are null.
    EXPECT_EQ(DataTeleport::Get(3)->RefPortId, DataTeleport::Get(3)->RefTargetPortId);
    EXPECT_NE(DataTeleport::Get(3)->RefPortId, nullptr);
    EXPECT_EQ(DataTeleport::Get(2)->RefPortId, nullptr);
    // Map numbers are not looked up: 12345 and -1 record nothing.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, map.teleport, (2,t,X,1,False,12345,Y,-1), PortId, X",
                       "RefNull, map.teleport, (2,t,X,1,False,12345,Y,-1), TargetPortId, Y",
                       "RefNull, map.teleport, (4,t,,1,False,12345,B_2,-1), PortId, ",
                       "RefNull, map.teleport, (5,t,a_1,1,False,12345,B_2 ,-1), PortId, a_1",
                       "RefNull, map.teleport, (5,t,a_1,1,False,12345,B_2 ,-1), TargetPortId, B_2 "}));
    EXPECT_EQ(DataTeleport::Get(99), nullptr);
}

}  // namespace
