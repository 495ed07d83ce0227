// The schema of the scene tables against what the tables are known to be:
// column counts by type, keys, references with their problem columns, and
// the named rows kept, read from the generated table models.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "config/fixtures/TableModels.h"
#include "tests/config/SchemaModels.h"

namespace {

using Config::Fixtures::ColumnModel;
using Config::Fixtures::TableModel;
using Config::Fixtures::TableModels;
using Config::Fixtures::TypeModel;
using Config::Fixtures::ValueType;
using tabletest::References;
using tabletest::TypeCounts;
using tabletest::TypeWord;
using Strings = std::vector<std::string>;

// The way by which the tests below reach a model; they read the schema and load no rows.
const TableModel& Table(const std::string& name) { return tabletest::ModelOf(name); }

// The two wide tables are checked by counts per type, the narrower ones column by column. Counts
// catch a column lost, added or given another type, but the exact lists also catch a change of
// order.
TEST(SceneSchema, ColumnsByType) {
    // The counts below add up to the same figure: 22 + 13 + 11 + 1 + 2 + 4 = 53.
    EXPECT_EQ(Table("map.worldmap").columns.size(), 53u);
    EXPECT_EQ(TypeCounts(Table("map.worldmap")), (std::map<std::string, int>{{"Int32", 22},
                                                                             {"String", 13},
                                                                             {"Bool", 11},
                                                                             {"list of Bool", 1},
                                                                             {"list of Int32", 2},
                                                                             {"list of Single", 4}}));
    // Here again the sum agrees: 28 + 12 + 49 + 1 + 1 + 4 + 4 + 2 = 101.
    EXPECT_EQ(Table("map.copyscene").columns.size(), 101u);
    EXPECT_EQ(TypeCounts(Table("map.copyscene")), (std::map<std::string, int>{{"Int32", 28},
                                                                              {"String", 12},
                                                                              {"Bool", 49},
                                                                              {"Single", 1},
                                                                              {"list of Bool", 1},
                                                                              {"list of Int32", 4},
                                                                              {"list of Single", 4},
                                                                              {"list of String", 2}}));
    // Each entry is the column's name and its type as `TypeWord` writes it, in the order of the
    // columns. A list names its item type after "list of", and a record is followed by its own
    // name.
    const std::map<std::string, Strings> layouts = {
        {"setting.cameraview",
         {"Id Int32", "Ename String", "IsNpcTalkRelative Bool", "Camerainfo record Camerainfo",
          "Desc String"}},
        {"map.mapuniquepoint", {"Mapname String", "Id String"}},
        {"map.copyscenedrop",
         {"Id Int32", "Desc String", "DropList list of Int32", "FirstDropList list of Int32"}},
        {"map.teleport",
         {"Id Int32", "Name String", "PortId String", "Radius Int32", "IsStaticScene Bool", "MapId Int32",
          "TargetPortId String", "TargetMapId Int32"}},
        {"guildescort.escortpoint",
         {"Id Int32", "MapId Int32", "PointId String", "RndWeight Int32", "IsStartPoint Bool"}},
        {"guildescort.escortpathwhole",
         {"StartEscortPointId Int32", "TargetEscortPointId Int32", "Duration Int32",
          "PathList list of record guildescort.escortpath"}},
        {"guildescort.walkpath",
         {"StartPoint String", "TargetPoint String", "Distance Single", "Waypoints list of record Vec3"}},
    };
    for (const auto& [name, expected] : layouts) {
        Strings got;
        for (const ColumnModel& c : Table(name).columns)
            got.push_back(std::string(c.name) + " " + TypeWord(*c.type));
        // Vectors compare by position, so two columns that changed places fail even though names
        // and types are the same.
        EXPECT_EQ(got, expected) << name;
    }
    // Column 3 is `PathList`; its type is a list, the item of the list is a record, and that
    // record has columns of its own, which the layout line above gives only by name.
    const auto& steps = *Table("guildescort.escortpathwhole").columns[3].type->item->record;
    // Compared as text, since `==` on two C strings would compare their addresses. This context,
    // not the name of the table, stands before the steps' references in the list further down.
    EXPECT_STREQ(steps.context, "guildescort.escortpath");
    // Fatal on failure, because the next line reads the third column.
    ASSERT_EQ(steps.columns.size(), 3u);
    EXPECT_EQ(TypeWord(*steps.columns[2].type), "Int32");
}

// A key is a list of column numbers, which the loop turns into names. Most of these tables have
// one key column; the two path tables need a start and a target together.
TEST(SceneSchema, Keys) {
    const std::map<std::string, Strings> keys = {
        {"setting.cameraview", {"Id"}},
        {"map.mapuniquepoint", {"Id"}},
        {"map.worldmap", {"MapID"}},
        {"map.copyscene", {"Id"}},
        {"map.copyscenedrop", {"Id"}},
        {"map.teleport", {"Id"}},
        {"guildescort.escortpoint", {"Id"}},
        {"guildescort.escortpathwhole", {"StartEscortPointId", "TargetEscortPointId"}},
        {"guildescort.walkpath", {"StartPoint", "TargetPoint"}},
    };
    for (const auto& [name, expected] : keys) {
        const TableModel& t = Table(name);
        Strings got;
        for (std::size_t k : t.key)
            got.push_back(t.columns[k].name);
        // The order of the key columns counts too: start before target.
        EXPECT_EQ(got, expected) << name;
        EXPECT_EQ(t.index, -1) << name;
    }
    // `Mapname` is column 0 and `Id` column 1, so code that took the first column for the key
    // would go wrong on this table.
    EXPECT_EQ(Table("map.mapuniquepoint").key[0], 1u);  // the second column
}

// Checks two things that have to agree: the references found in the columns, and the flag that
// tells whether a table is resolved at all.
TEST(SceneSchema, ReferencesAndTheirProblemColumns) {
    Strings got;
    for (const char* name :
         {"setting.cameraview", "map.mapuniquepoint", "map.worldmap", "map.copyscene", "map.copyscenedrop",
          "map.teleport", "guildescort.escortpoint", "guildescort.escortpathwhole", "guildescort.walkpath"})
        References(name, Table(name).columns, got);
    // A plain arrow is a mandatory reference and ends with the column name a problem would give,
    // which may differ from the schema's: `MiniMap` is reported as `miniMap`. An arrow with a
    // question mark is nullable; it has no such name, as a miss is not reported. Order follows the
    // loop above and then the columns.
    EXPECT_EQ(got, (Strings{
                       "map.worldmap ChildCrossServerMapId ?-> map.worldmap",
                       "map.worldmap ParentLocalServerMapId ?-> map.worldmap",
                       "map.worldmap Icon -> asset.assets Icon",
                       "map.worldmap SafePoint -> map.mapuniquepoint SafePoint",
                       "map.worldmap EntryPoint ?-> map.mapuniquepoint",
                       "map.worldmap LookPoint ?-> map.mapuniquepoint",
                       "map.worldmap MiniMap -> asset.assets miniMap",
                       "map.worldmap InitCameraView -> setting.cameraview initCameraView",
                       "map.copyscene ParentActivityId ?-> map.copyscene",
                       "map.copyscene EntryPoint ?-> map.mapuniquepoint",
                       "map.copyscene MiniMap -> asset.assets miniMap",
                       "map.copyscene BornView -> setting.cameraview bornView",
                       "map.teleport PortId -> map.mapuniquepoint PortId",
                       "map.teleport TargetPortId -> map.mapuniquepoint TargetPortId",
                       "guildescort.escortpoint MapId -> map.worldmap MapId",
                       "guildescort.escortpoint PointId -> map.mapuniquepoint PointId",
                       "guildescort.escortpath WalkStartPoint -> map.mapuniquepoint WalkStartPoint",
                       "guildescort.escortpath WalkTargetPoint -> map.mapuniquepoint WalkTargetPoint",
                       "guildescort.escortpath TeleportId ?-> map.teleport",
                       "guildescort.walkpath StartPoint -> map.mapuniquepoint StartPoint",
                       "guildescort.walkpath TargetPoint -> map.mapuniquepoint TargetPoint",
                   }));
    // Which tables the dispatcher resolves.
    Strings resolving;
    // The flag is read for every table of the schema, while the checks below ask only about the
    // nine scene tables.
    for (const TableModel& t : TableModels().tables)
        if (t.resolve) resolving.push_back(t.name);
    // These six have at least one line in the list above; for `guildescort.escortpathwhole` the
    // lines are those of its steps, under `guildescort.escortpath`.
    for (const char* name : {"map.worldmap", "map.copyscene", "map.teleport", "guildescort.escortpoint",
                             "guildescort.escortpathwhole", "guildescort.walkpath"})
        EXPECT_NE(std::find(resolving.begin(), resolving.end(), name), resolving.end()) << name;
    // These three have no reference of their own in the list, only references to them, so there is
    // nothing to resolve.
    for (const char* name : {"setting.cameraview", "map.mapuniquepoint", "map.copyscenedrop"})
        EXPECT_EQ(std::find(resolving.begin(), resolving.end(), name), resolving.end()) << name;
}

// Where each name stands in the table's declaration order, -1 if absent.
std::vector<int> Positions(const TableModel& t, const Strings& names) {
    // The result has one entry per name asked for, in the order of `names`, so callers can index
    // both alike.
    std::vector<int> out;
    for (const std::string& n : names) {
        // `n` is a `std::string`, so the comparison with the C string is by text and with case.
        const auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const char* r) { return n == r; });
        out.push_back(it == t.rows.end() ? -1 : static_cast<int>(it - t.rows.begin()));
    }
    return out;
}

// Counts come first, then the names themselves. The counts matter to the later checks: where only
// presence is tested, they are what rules out further names.
TEST(SceneSchema, NamedRowsKept) {
    const std::map<std::string, std::size_t> counts = {
        {"setting.cameraview", 50},     {"map.worldmap", 44},
        {"map.copyscene", 24},          {"map.mapuniquepoint", 0},
        {"map.copyscenedrop", 0},       {"map.teleport", 0},
        {"guildescort.escortpoint", 0}, {"guildescort.escortpathwhole", 0},
        {"guildescort.walkpath", 0}};
    for (const auto& [name, count] : counts) {
        EXPECT_EQ(Table(name).rows.size(), count) << name;
        // A table has a name column exactly when it keeps named rows. `map.teleport` does have a
        // column called `Name`, but with 0 named rows its `nameColumn` has to be negative.
        EXPECT_EQ(Table(name).nameColumn >= 0, count > 0) << name;
    }
    // The camera views the game is known to give, in their known order.
    const TableModel& camera = Table("setting.cameraview");
    EXPECT_STREQ(camera.rows.front(), "CloseUpView");
    EXPECT_STREQ(camera.rows.back(), "task15000790");
    // These 46 names have a fixed order among themselves; others may stand between them.
    const Strings ordered = {"CloseUpView",
                             "RoomView",
                             "DefaultView",
                             "MediumView",
                             "FarthestView",
                             "BackView",
                             "LoginView",
                             "NpcTalkView",
                             "NpcTalkView_left",
                             "CloseUpAndMountView",
                             "CloseUpViewToSelectRole",
                             "DefaultViewToSelectRole",
                             "DefaultView3D",
                             "DefaultView25D",
                             "DefaultViewLowSpec",
                             "MainCityView",
                             "BornView",
                             "taskview3",
                             "taskview8",
                             "taskview10",
                             "taskview35",
                             "HairView",
                             "FaceDecorationView",
                             "FaceView",
                             "BodyView",
                             "LegView",
                             "ShoesView",
                             "BackDecorationView",
                             "WeaponView",
                             "HairViewFamel",
                             "FaceDecorationViewFamel",
                             "FaceViewFamel",
                             "BodyViewFamel",
                             "LegViewFamel",
                             "ShoesViewFamel",
                             "BackDecorationViewFamel",
                             "WeaponViewFamel",
                             "PinceMaleFaceView",
                             "PinceFemaleFaceView",
                             "CoupleQTE",
                             "BattleView",
                             "tasknewborn",
                             "springfirework",
                             "HITBIRD",
                             "task13510100",
                             "task15000790"};
    const std::vector<int> at = Positions(camera, ordered);
    // Each name has to be present and to stand after the one before it. Positions 3, 5, 9 pass; 3,
    // 9, 5 fail at the third name. The first name has no predecessor, hence the test of `i`.
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_GE(at[i], 0) << ordered[i];
        if (i) {
            EXPECT_LT(at[i - 1], at[i]) << ordered[i];
        }
    }
    // Four more names whose place is left open. With the 46 above they make up the 50 counted for
    // this table.
    for (const int p : Positions(camera, {"task13111100", "taskboomcam", "taskcamcook", "firstaid"}))
        EXPECT_GE(p, 0);

    const TableModel& worlds = Table("map.worldmap");
    // Names count from 1 and rows from 0, so `servergvg1` is row 0 and `servergvg40` row 39.
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(std::string(worlds.rows[i - 1]), "servergvg" + std::to_string(i));
    // What follows the numbered names, rows 40 to 43, compared as a whole: 40 + 4 gives the 44
    // counted above.
    EXPECT_EQ(Strings(worlds.rows.begin() + 40, worlds.rows.end()),
              (Strings{"FAMILY_ROOM", "PVPLOUNGE_ROOM", "ICEFIRELOUNGE_ROOM", "Battle2v2"}));

    // Only presence is asked, in whatever order. The 24 names differ from one another and the
    // table keeps 24 rows, so together with the count this fixes the full set.
    for (const int p :
         Positions(Table("map.copyscene"),
                   {"TEAMPVP",          "TEAMPVPCROSS",       "GuildTerritory",   "CrossGuildTerritory",
                    "DessertSport",     "DessertSport2",      "DessertSport3",    "PvpArena",
                    "DuelArena",        "Battle2v2Arena",     "TeamTower",        "TaskTeam",
                    "LoveTask",         "CoupleTask",         "TutorTask",        "Guild",
                    "OtherGuild",       "MarryChineseNormal", "MarryEnglishGood", "Furniture",
                    "FootballActivity", "SpringFestival2021", "ChangeProfession", "ChangeSex"}))
        EXPECT_GE(p, 0);
}

}  // namespace
