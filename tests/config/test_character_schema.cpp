// Self-checks of the character, model and fight tables in the schema: the
// widths of the wide tables, their references with the problem columns the
// load reports (the skill and buff ones among them), and the named rows.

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
using Config::Fixtures::ValueType;
using tabletest::ModelOf;
using tabletest::TypeCounts;
using tabletest::TypeWord;
using Strings = std::vector<std::string>;

// The tables that the loops below walk through. One added here must have a single key in its first
// column, called "Id" unless the key map says otherwise, and no named rows unless the count map
// lists it.
const char* const kTables[] = {"npc.npc",
                               "npc.npcinitialcombatattr",
                               "npc.npctype",
                               "profession.profession",
                               "profession.professionskeleton",
                               "profession.professionskill",
                               "profession.qinggongsfxsound",
                               "model.parttype",
                               "model.part",
                               "model.charmodel",
                               "model.mixedmodel",
                               "equip.equipattr",
                               "equip.equiptype",
                               "fashioncloth.fashioncloth",
                               "ride.ride",
                               "ride.onrideoffset",
                               "pet.petappearance",
                               "player.behaviormutex",
                               "setting.createroleexterior",
                               "fight.attackdistype",
                               "fight.behittype",
                               "fight.belongtype",
                               "fight.damageboardtype",
                               "npc.monster"};

// Counts columns, not targets: a list column that refers to many rows adds one, and so does a
// reference still pending. The condition is a bool, so a column never adds more than one.
std::size_t ReferenceCount(const TableModel& t) {
    std::size_t n = 0;
    for (const ColumnModel& c : t.columns)
        n += c.ref || c.pending;
    return n;
}

TEST(CharacterSchema, WidthsKeysAndReferenceCounts) {
    // The width is the number of columns in a row. Rows carry no column markers, so one column too
    // many or too few would shift everything read after it.
    const std::map<std::string, std::size_t> widths = {{"profession.profession", 51},
                                                       {"model.charmodel", 35},
                                                       {"fashioncloth.fashioncloth", 46},
                                                       {"ride.ride", 24},
                                                       {"npc.monster", 89},
                                                       {"fight.damageboardtype", 20},
                                                       {"npc.npc", 9},
                                                       {"model.parttype", 11},
                                                       {"equip.equipattr", 25},
                                                       {"player.behaviormutex", 1},
                                                       {"setting.createroleexterior", 12}};
    for (const auto& [name, width] : widths)
        EXPECT_EQ(ModelOf(name).columns.size(), width) << name;
    // These totals back up the reference lists in the next test, where profession.profession and
    // fashioncloth.fashioncloth are spelt out only in part.
    EXPECT_EQ(ReferenceCount(ModelOf("profession.profession")), 24u);
    EXPECT_EQ(ReferenceCount(ModelOf("fashioncloth.fashioncloth")), 14u);
    EXPECT_EQ(ReferenceCount(ModelOf("npc.monster")), 9u);
    EXPECT_EQ(ReferenceCount(ModelOf("profession.professionskeleton")), 11u);

    // The monster's flags are one byte and its other "Is" columns four.
    EXPECT_EQ(TypeCounts(ModelOf("npc.monster")),
              (std::map<std::string, int>{{"Int32", 67},
                                          {"String", 1},
                                          {"Bool", 11},
                                          {"Single", 4},
                                          {"record Rolebrief", 1},
                                          {"list of Int32", 4},
                                          {"list of record Revivetimerange", 1}}));
    // Sizes among floats stay four-byte numbers in the character models.
    const TableModel& charmodel = ModelOf("model.charmodel");
    // Indices count from 0. A float and an Int32 both take four bytes, so a mix-up would not shift
    // the row or fail the load; it would only give wrong values, which is why the types are pinned
    // one by one. Column 13 is a whole number between the floats 12 and 14.
    for (std::size_t i : {13u, 25u, 26u, 27u, 28u, 30u})
        EXPECT_EQ(TypeWord(*charmodel.columns[i].type), "Int32") << charmodel.columns[i].name;
    for (std::size_t i : {12u, 14u, 29u})
        EXPECT_EQ(TypeWord(*charmodel.columns[i].type), "Single") << charmodel.columns[i].name;

    // Every table has one key column: the first, by its schema name.
    const std::map<std::string, std::string> keys = {
        {"npc.npc", "NpcId"},           {"npc.npctype", "ID"},         {"npc.monster", "MonsterID"},
        {"fight.behittype", "ID"},      {"fight.attackdistype", "ID"}, {"fight.belongtype", "ID"},
        {"fight.damageboardtype", "Id"}};
    for (const char* name : kTables) {
        const TableModel& t = ModelOf(name);
        // Stops the test when there is no key, as the next line reads the first one.
        ASSERT_EQ(t.key.size(), 1u) << name;
        EXPECT_EQ(t.key[0], 0u) << name;
        const auto k = keys.find(name);
        // The comparison minds letter case, so "ID" and "Id" are different names.
        EXPECT_STREQ(t.columns[0].name, k == keys.end() ? "Id" : k->second.c_str()) << name;
    }
}

// "TABLE COLUMN -> TARGET field", "?-> TARGET" for nullable references and
// "=> TARGET" for the ones pending on a table not in the schema yet.
Strings ReferencesOf(const char* table) {
    Strings out;
    // The result follows column order, so the expected lists check the order of the references as
    // well as their content.
    for (const ColumnModel& c : ModelOf(table).columns) {
        // Pending is tested first and wins should a column carry both a pending and a present
        // target.
        if (c.pending)
            out.push_back(std::string(c.name) + " => " + c.pending);
        else if (c.ref)
            out.push_back(std::string(c.name) + (c.nullable ? " ?-> " : " -> ") + c.ref +
                          (c.nullable ? "" : std::string(" ") + c.field));
    }
    return out;
}

TEST(CharacterSchema, ReferencesAndTheirProblemColumns) {
    // Each list is compared whole, so a reference added to, dropped from or moved within one of
    // these tables fails here. No entry uses "=>", so none of these columns may be pending.
    const std::map<std::string, Strings> refs = {
        {"npc.npc",
         {"Fashion ?-> model.mixedmodel", "CharModelId -> model.charmodel CharModelId",
          "Talkcameraview -> setting.cameraview talkcameraview"}},
        {"profession.professionskeleton",
         {"Id -> profession.profession Id", "MaleSkeleton -> model.part maleSkeleton",
          "FemaleSkeleton -> model.part femaleSkeleton",
          "MalepreviewSkeleton -> model.part malepreviewSkeleton",
          "FemalepreviewSkeleton -> model.part femalepreviewSkeleton",
          "MalepinchfaceSkeleton -> model.part malepinchfaceSkeleton",
          "FemalepinchfaceSkeleton -> model.part femalepinchfaceSkeleton",
          "MaleselectsexSkeleton -> model.part maleselectsexSkeleton",
          "FemaleselectsexSkeleton -> model.part femaleselectsexSkeleton",
          "MaleskillshowSkeleton -> model.part maleskillshowSkeleton",
          "FemaleskillshowSkeleton -> model.part femaleskillshowSkeleton"}},
        {"profession.professionskill",
         {"Id -> profession.profession Id", "DodgeId -> skill.skill DodgeId",
          "AttackList -> skill.skill AttackList", "SkillIDList -> skill.skill SkillIDList"}},
        {"profession.qinggongsfxsound",
         {"Soundpath1 ?-> asset.assets", "Soundpath2 ?-> asset.assets", "Soundpath3 ?-> asset.assets",
          "Soundpath4 ?-> asset.assets", "Ongroundsoundpath ?-> asset.assets"}},
        {"model.parttype",
         {"NameIcon ?-> asset.assets", "Malecameraview -> setting.cameraview malecameraview",
          "Femalecameraview -> setting.cameraview femalecameraview"}},
        {"model.part", {"Model -> asset.assets model", "PartType -> model.parttype partType"}},
        {"model.charmodel",
         {"PartList -> model.part PartList", "RideOffset ?-> ride.onrideoffset",
          "DeadSoundList -> asset.assets DeadSoundList", "HitSoundList -> asset.assets HitSoundList"}},
        {"model.mixedmodel",
         {"Profession -> profession.profession profession", "Fashions -> fashioncloth.fashioncloth fashions",
          "Equips -> equip.equipattr equips", "NpcSkeleton ?-> asset.assets"}},
        {"equip.equipattr",
         {"MalePart ?-> model.part", "FemalePart ?-> model.part", "Component -> equip.equiptype Component",
          "SfxList -> model.part sfxList"}},
        {"equip.equiptype", {"Icon_GroupA ?-> asset.assets"}},
        {"ride.ride",
         {"IconPath -> asset.assets IconPath", "CharModelId -> model.charmodel CharModelId",
          "Bindnpc ?-> npc.npc"}},
        {"pet.petappearance", {"CharModel -> model.charmodel charModel"}},
        {"setting.createroleexterior",
         {"Manpath -> asset.assets manpath", "Womanpath -> asset.assets womanpath",
          "Manfashionid ?-> fashioncloth.fashioncloth", "Womanfashionid ?-> fashioncloth.fashioncloth",
          "Equip ?-> equip.equipattr", "Professions -> profession.profession professions"}},
        {"npc.monster",
         {"CharModelId -> model.charmodel CharModelId", "NormalSkillID -> skill.skill NormalSkillID",
          "SkillIDList -> skill.skill SkillIDList", "NpcType -> npc.npctype NpcType",
          "AttackDisType -> fight.attackdistype AttackDisType",
          "CombatAttr -> npc.npcinitialcombatattr CombatAttr", "DropItemCopyId ?-> map.copyscenedrop",
          "BelongType -> fight.belongtype BelongType", "ElementDamageBuff ?-> buff.buff"}},
    };
    // The loop covers the tables listed in the map; the two with the longest lists are checked in
    // part below.
    for (const auto& [name, expected] : refs)
        EXPECT_EQ(ReferencesOf(name.c_str()), expected) << name;

    const Strings profession = ReferencesOf("profession.profession");
    // The full count is asserted, so the samples below cannot hide a lost or added reference.
    ASSERT_EQ(profession.size(), 24u);
    std::size_t assets = 0;
    // The pattern begins with a space before the arrow and ends with one after the target, so it
    // matches only references that are not nullable: in "?-> asset.assets" a question mark stands
    // before the arrow.
    for (const std::string& r : profession)
        assets += r.find(" -> asset.assets ") != std::string::npos;
    EXPECT_EQ(assets, 14u);
    // A sample of the remaining references, found wherever they stand. The reported names follow
    // no single rule: Qinggong_nan is reported in small letters, DefaultWeaponID as it is.
    for (const char* r :
         {"DefaultWeaponID -> equip.equipattr DefaultWeaponID",
          "SuperExteriors -> setting.createroleexterior SuperExteriors",
          "MaleCharModelId -> model.charmodel MaleCharModelId",
          "Qinggong_nan -> profession.qinggongsfxsound qinggong_nan",
          "Qinggong_nv -> profession.qinggongsfxsound qinggong_nv", "Npcid ?-> npc.npc",
          "Skilids -> skill.skill skilids", "Professionskillicon -> asset.assets Professionskillicon"})
        EXPECT_NE(std::find(profession.begin(), profession.end(), r), profession.end()) << r;

    const Strings cloth = ReferencesOf("fashioncloth.fashioncloth");
    // Takes the first five entries, so the table must keep at least that many references; the
    // width test expects 14. Blacklist and Whitelist refer to the table they belong to, so its
    // rows must all be loaded before they are resolved.
    EXPECT_EQ(Strings(cloth.begin(), cloth.begin() + 5),
              (Strings{"Part -> model.part part", "Icon -> asset.assets icon",
                       "EquipWeapon ?-> equip.equipattr", "Blacklist -> fashioncloth.fashioncloth blacklist",
                       "Whitelist -> fashioncloth.fashioncloth whitelist"}));
    // The list ends on a nullable reference, hence no reported column after the target.
    EXPECT_EQ(cloth.back(), "Ffinvitee ?-> profession.qinggongsfxsound");

    // Tables with no reference have no resolve step; the others all do.
    for (const char* name : kTables)
        EXPECT_EQ(ModelOf(name).resolve != nullptr, ReferenceCount(ModelOf(name)) > 0) << name;
}

TEST(CharacterSchema, NamedRowsInDeclarationOrder) {
    // The number of rows that code refers to by name. These are the schema's names, not the rows
    // of a loaded table, which may hold more.
    const std::map<std::string, std::size_t> counts = {
        {"npc.npctype", 3},      {"profession.profession", 27}, {"model.parttype", 17},
        {"equip.equiptype", 10}, {"fight.attackdistype", 2},    {"fight.behittype", 4},
        {"fight.belongtype", 5}};
    for (const char* name : kTables) {
        const auto it = counts.find(name);
        // A table not in the map must have no named rows, so names given to any other listed table
        // fail here until it is added.
        const std::size_t count = it == counts.end() ? 0 : it->second;
        EXPECT_EQ(ModelOf(name).rows.size(), count) << name;
        // A negative index means that the table binds no names. For npc.monster, with 0 names, the
        // column must be negative; for npc.npctype, with 3, it must point at a column.
        EXPECT_EQ(ModelOf(name).nameColumn >= 0, count > 0) << name;
    }
    // Copies the names into strings, so that the comparisons go by text and not by pointer.
    const auto rows = [](const char* name) {
        const TableModel& t = ModelOf(name);
        return Strings(t.rows.begin(), t.rows.end());
    };
    EXPECT_EQ(rows("npc.npctype"), (Strings{"GENERAL", "ELITE", "BOSS"}));
    // The names are pinned letter for letter, First10PERCETNT included, and in declaration order,
    // which is not alphabetical.
    EXPECT_EQ(rows("fight.belongtype"), (Strings{"LAST", "DAMAGE_MAX", "First10PERCETNT", "ALL", "CREATE"}));
    EXPECT_EQ(rows("fight.behittype"), (Strings{"Normal", "Float_Up", "Beat_Back", "Beat_Air"}));
    EXPECT_EQ(rows("fight.attackdistype"), (Strings{"CLOSEFIGHT", "LONGFIGHT"}));
    EXPECT_EQ(rows("model.parttype"),
              (Strings{"Hair", "FaceDecoration", "Face", "Body", "Leg", "Shoes", "BackDecoration", "Weapon",
                       "Skeleton", "Entire", "EquipBody", "Sfx", "SingleFlySfx", "DoubleFlySfx",
                       "EquipBodySfx", "EquipAdvancedSfx", "WholeSfx"}));
    EXPECT_EQ(rows("equip.equiptype"), (Strings{"WEAPON", "HAT", "CLOTH", "TROUSERS", "GLOVES", "SHOES",
                                                "RING", "NECKLACE", "AMULET", "JADE"}));
    const Strings professions = rows("profession.profession");
    // Only the two ends are checked by name; the count of 27 above covers the number in between.
    EXPECT_EQ(professions.front(), "JianKe");
    EXPECT_EQ(professions.back(), "ChuanYun");
    // The equipment slots bind by their type name, not by the display name.
    const TableModel& equiptype = ModelOf("equip.equiptype");
    // The index is usable here because the loop above expects it to be zero or more for each table
    // with named rows, and this one has ten.
    EXPECT_STREQ(equiptype.columns[equiptype.nameColumn].name, "TypeName");
}

}  // namespace
