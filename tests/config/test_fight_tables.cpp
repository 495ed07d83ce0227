// The fight kind tables, the NPC ranks and the monster table, read from
// bytes written by hand and resolved against hand-written targets, skills
// and buffs among them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/fight/DataAttackdistype.h"
#include "config/fight/DataBehittype.h"
#include "config/fight/DataBelongtype.h"
#include "config/fight/DataDamageboardtype.h"
#include "config/framework/TableStore.h"
#include "config/model/DataCharmodel.h"
#include "config/npc/DataMonster.h"
#include "config/npc/DataNpcinitialcombatattr.h"
#include "config/npc/DataNpctype.h"
#include "config/scenes/DataCopyscenedrop.h"
#include "config/skill/DataSkill.h"
#include "tests/config/CharacterRows.h"
#include "tests/config/SkillBuffRows.h"

namespace {

using namespace EffectorCfg::Fight;
using namespace tabletest;
using EffectorCfg::Map::DataCopyscenedrop;
using EffectorCfg::Model::DataCharmodel;
using EffectorCfg::Npc::DataMonster;
using EffectorCfg::Npc::DataNpcinitialcombatattr;
using EffectorCfg::Npc::DataNpctype;

// Shared by the kind tests and, through the alias below, the monster tests. Two collectors keep
// the problems of loading the targets out of the exact lists that are compared for the table under
// test.
class FightTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors setup;   // What loading the targets records.
    Config::LoadErrors errors;  // What the table under test records.
};
using MonsterTable = FightTables;

struct NamingCase {
    const char* table;            // The kind table.
    Strs names;                   // Its rows' names, keyed 1, 2, ...
    Strs warns;                   // Expected warnings; "#N" stands for the text of row N (from 1).
    Strs errors;                  // Expected errors, the same way.
    // A function and not a stored pointer, because the rows it looks up exist only once the case
    // has been loaded.
    std::function<void()> check;  // What must be bound after the load.
};

// Puts the real row text in place of "#N". With row 2 printed as "(2,float_up,falls, rises)", the
// pattern "EnumDataAdd, fight.behittype, #2, , " becomes "EnumDataAdd, fight.behittype,
// (2,float_up,falls, rises), , ". Patterns without a mark pass through unchanged, and only the
// first mark in a pattern is replaced.
Strs Expand(const Strs& patterns, const Strs& texts) {
    Strs out;
    for (std::string p : patterns) {
        const auto at = p.find('#');
        if (at != std::string::npos) {
            // The digits run from after the mark to the next comma, so a mark must have a comma
            // behind it; without one the substr below throws.
            const std::size_t row = std::stoul(p.substr(at + 1, p.find(',', at) - at - 1));
            // Marks count from 1 and the vector from 0, hence row - 1. A row number past the end
            // makes at() throw instead of giving a wrong text.
            p = p.substr(0, at) + texts.at(row - 1) + p.substr(p.find(',', at));
        }
        out.push_back(p);
    }
    return out;
}

// Turns the table's name into the matching template call and returns the expected text of each
// row. LoadNamed supplies the id and the name; the callbacks add the column that follows them in
// two of the tables.
Strs LoadKinds(Config::LoadErrors& errors, const std::string& table, const Strs& names) {
    if (table == "npc.npctype") return LoadNamed<DataNpctype>(errors, names);
    if (table == "fight.attackdistype") return LoadNamed<DataAttackdistype>(errors, names);
    // The value itself contains a comma and a space, which the row text prints as they are,
    // without quotes.
    if (table == "fight.behittype")
        return LoadNamed<DataBehittype>(errors, names,
                                        [](RowBuilder& b, std::size_t) { b.S("falls, rises"); });
    // The index starts at 0 while ids start at 1, so row 4 carries 3 * 10 = 30.
    if (table == "fight.belongtype")
        return LoadNamed<DataBelongtype>(errors, names,
                                         [](RowBuilder& b, std::size_t i) { b.I(static_cast<int>(i) * 10); });
    // An unknown table name ends the test with an exception, so a mistyped case cannot pass by
    // loading nothing.
    throw std::invalid_argument(table);
}

// A row whose name the code does not know gives a warning, and a name the code expects but no row
// carries gives an error. Hence one differing spelling, such as float_up for Float_Up, gives both.
// An empty name gives no warning.
TEST_F(FightTables, KindNamesBindTrimmedExactlyAndOnce) {
    const std::vector<NamingCase> cases = {
        {"fight.behittype",
         {"Normal", "Float_Up", "Beat_Back"},
         {},
         {"EnumNull, fight.behittype, Beat_Air, , "},
         [] { EXPECT_EQ(DataBehittype::Beat_Air(), nullptr); }},
        {"fight.behittype",
         {"Normal", "float_up", "Beat_Back", "Beat_Air"},
         {"EnumDataAdd, fight.behittype, #2, , "},
         {"EnumNull, fight.behittype, Float_Up, , "},
         [] {
             // The row with the other letter case is not bound to the name, but it stays in the
             // table and can be fetched by its id.
             EXPECT_EQ(DataBehittype::Float_Up(), nullptr);
             EXPECT_EQ(DataBehittype::Get(2)->ToString(), "(2,float_up,falls, rises)");
         }},
        {"fight.belongtype",
         {"LAST", "DAMAGE_MAX", "First10PERCENT", "ALL  ", "CREATE"},
         {"EnumDataAdd, fight.belongtype, #3, , "},
         {"EnumNull, fight.belongtype, First10PERCETNT, , "},
         [] {
             // Spaces around a name are ignored for binding only: "ALL  " binds to ALL, while the
             // stored Ename and the row text keep the two spaces. A failed ASSERT here leaves just
             // this lambda, and the remaining cases still run.
             ASSERT_EQ(DataBelongtype::ALL(), DataBelongtype::Get(4));
             EXPECT_EQ(DataBelongtype::ALL()->Ename, "ALL  ");
             EXPECT_EQ(DataBelongtype::ALL()->ToString(), "(4,ALL  ,30)");
         }},
        {"fight.belongtype",
         {"LAST", "DAMAGE_MAX", "First10PERCETNT", "ALL", "CREATE"},
         {},
         {},
         [] { EXPECT_EQ(DataBelongtype::First10PERCETNT(), DataBelongtype::Get(3)); }},
        {"fight.attackdistype",
         {"CLOSEFIGHT", "CLOSEFIGHT", "LONGFIGHT"},
         {},
         {"EnumDup, fight.attackdistype, #2, , "},
         [] {
             // Of two rows with the same name the later one is bound, and the error quotes that
             // row. Both stay in the table, because their ids differ.
             EXPECT_EQ(DataAttackdistype::CLOSEFIGHT(), DataAttackdistype::Get(2));
             EXPECT_EQ(DataAttackdistype::All().size(), 3u);
         }},
        {"npc.npctype",
         {"GENERAL", "BOSS"},
         {},
         {"EnumNull, npc.npctype, ELITE, , "},
         [] { EXPECT_EQ(DataNpctype::BOSS(), DataNpctype::Get(2)); }},
        {"npc.npctype",
         {"GENERAL", "ELITE", "Boss", ""},
         {"EnumDataAdd, npc.npctype, #3, , "},
         {"EnumNull, npc.npctype, BOSS, , "},
         [] { EXPECT_EQ(DataNpctype::BOSS(), nullptr); }},
    };
    for (const NamingCase& c : cases) {
        // Several cases load the same table, so the rows and name bindings of the case before must
        // be cleared first.
        Config::ResetAllTables();
        // A fresh collector for each case, so that both lists can be compared in full.
        Config::LoadErrors got;
        const Strs texts = LoadKinds(got, c.table, c.names);
        // Adds the table and its first row to any failure message of this round; front() needs
        // each case to have at least one row.
        SCOPED_TRACE(std::string(c.table) + " " + texts.front());
        EXPECT_EQ(Texts(got.Warns), Expand(c.warns, texts));
        EXPECT_EQ(Texts(got.Errors), Expand(c.errors, texts));
        c.check();
    }
}

// The builder writes each value as bytes and also collects the text it should print as, so a
// single list of calls gives both the input and the expected output. A column read at the wrong
// width would shift the ones after it.
TEST_F(FightTables, DamageBoardsReadTheirNumbersAtTheirWidths) {
    const Strs texts = LoadWith<DataDamageboardtype>(errors, 2, [](RowBuilder& b, std::size_t i) {
        // The index starts at 0, so the two rows get the ids 1 and 2. The first has an empty float
        // list and the second a filled one.
        b.I(static_cast<std::int32_t>(i + 1)).S("crit").I(1);
        if (i == 0)
            b.FL({}, "[]");
        else
            b.FL({0.5f, -12.25f}, "[0.5, -12.25]");
        // Each float comes with its expected text, because the printed form is not the source
        // form: 1e-5f must print as 1E-05 and -2 without a decimal point.
        b.F(1.5f, "1.5").F(-2, "-2").F(0.1f, "0.1").F(1e-5f, "1E-05").F(3, "3").F(0.25f, "0.25");
        b.IL({255, 0, 0}).IL({}).F(24, "24").F(0.75f, "0.75").F(36, "36").F(0.2f, "0.2").F(30, "30");
        b.F(0.3f, "0.3").I(5).I(0);
    });
    EXPECT_EQ(DataDamageboardtype::Get(1)->ToString(), texts[0]);
    // These are the first 14 characters; the last 1 is the start of 1.5, the column after the
    // empty list.
    EXPECT_EQ(texts[0].substr(0, 14), "(1,crit,1,[],1");
    EXPECT_EQ(DataDamageboardtype::Get(2)->ToString(), texts[1]);
    // Items inside a list are joined by a comma and a space, columns by a comma alone.
    EXPECT_NE(texts[1].find(",[255, 0, 0],[],24,"), std::string::npos);
    EXPECT_TRUE(DataDamageboardtype::Get(1)->Offset->empty());
    // Valid is the last number written for a row, so it also depends on the columns before it
    // having been read at the right widths.
    EXPECT_EQ(DataDamageboardtype::Get(2)->Valid, 0);
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
}

// ---- npc.monster

// One target of each mandatory monster reference, each with the id 1, and
// the copy-scene drop 4.
void LoadMonsterTargets(Config::LoadErrors& errors) {
    LoadRows<DataCharmodel>(errors, std::vector<CharmodelRow>{{.id = 1}});
    LoadNamed<DataNpctype>(errors, {"GENERAL"});
    // A single name takes the id 1. The names this leaves without a row are recorded as errors,
    // which is why the tests pass the setup collector.
    LoadNamed<DataAttackdistype>(errors, {"LONGFIGHT"});
    // References go by id, so a row with an empty name is a good enough target.
    LoadNamed<DataBelongtype>(errors, {""}, [](RowBuilder& b, std::size_t) { b.I(0); });
    LoadWith<DataNpcinitialcombatattr>(errors, 1, [](RowBuilder& b, std::size_t) { CombatAttrs(b, 1); });
    // The callback ignores the index and writes the id 4 itself.
    LoadWith<DataCopyscenedrop>(errors, 1,
                                [](RowBuilder& b, std::size_t) { b.I(4).S("drop").IL({1}).IL({}); });
    tabletest::LoadSkills(errors, {101, 102});
}

// Monster 1 takes the defaults of MonsterRow; monster 2 replaces the skills, the drop and the
// revive ranges, to cover an empty skill list, a drop that exists and a filled range list.
TEST_F(MonsterTable, AMonsterLinksEveryTargetAndPrintsItsLists) {
    LoadMonsterTargets(setup);
    const Strs texts = LoadRows<DataMonster>(
        errors,
        std::vector<MonsterRow>{
            {.id = 1},
            {.id = 2, .skills = {}, .dropCopy = 4, .revive = {{"08:00", "09:00"}, {"20:00", "21:30"}}}});
    // Runs after every target table is loaded, since it looks the ids up in them.
    DataMonster::Resolve(errors);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.Errors.empty()) << errors.Errors.front().ToString();
    EXPECT_TRUE(errors.Warns.empty());
    const DataMonster* one = DataMonster::Get(1);
    EXPECT_EQ(one->ToString(), texts[0]);
    // The first 42 characters end after a nested record, which prints in parentheses of its own
    // inside the row.
    EXPECT_EQ(texts[0].substr(0, 42), "(1,wolf,3,4,True,6,(Grey Wolf,2,300,1,40),");
    EXPECT_NE(texts[0].find(",0.5,[],26,"), std::string::npos) << texts[0];  // the empty revive ranges
    EXPECT_EQ(one->RefCharModelId, DataCharmodel::Get(1));
    EXPECT_EQ(one->RefNpcType, DataNpctype::GENERAL());
    EXPECT_EQ(one->RefAttackDisType, DataAttackdistype::LONGFIGHT());
    EXPECT_EQ(one->RefCombatAttr, DataNpcinitialcombatattr::Get(1));
    EXPECT_EQ(one->RefBelongType, DataBelongtype::Get(1));
    EXPECT_EQ(one->NullableRefDropItemCopyId, nullptr);     // 0 names no drop, silently
    EXPECT_EQ(one->NullableRefElementDamageBuff, nullptr);  // 0 names no buff, silently
    // The resolved skills keep the order of the ids in the row.
    EXPECT_EQ(one->RefSkillIDList,
              (std::vector<const EffectorCfg::Skill::DataSkill*>{EffectorCfg::Skill::DataSkill::Get(101),
                                                                 EffectorCfg::Skill::DataSkill::Get(102)}));
    EXPECT_EQ(one->RefNormalSkillID, EffectorCfg::Skill::DataSkill::Get(101));

    const DataMonster* two = DataMonster::Get(2);
    EXPECT_EQ(two->ToString(), texts[1]);
    EXPECT_NE(texts[1].find(",0.5,[(08:00,09:00), (20:00,21:30)],26,"), std::string::npos) << texts[1];
    // An ASSERT, because the next line indexes the second range and must not run on a shorter
    // list.
    ASSERT_EQ(two->ReviveTimeRangeList->size(), 2u);
    EXPECT_EQ((*two->ReviveTimeRangeList)[1]->ReviveTimeEnd, "21:30");
    EXPECT_TRUE(two->RefSkillIDList.empty());
    EXPECT_EQ(two->NullableRefDropItemCopyId, DataCopyscenedrop::Get(4));
    // Only skills 101 and 102 were loaded as targets, yet Resolve recorded nothing for 901 and
    // 902: this list is checked here as plain numbers.
    EXPECT_EQ(*two->Stage2Skills, (std::vector<std::int32_t>{901, 902}));
    EXPECT_EQ(*two->BuffIdList, (std::vector<std::int32_t>{6201, 6202}));
    EXPECT_FLOAT_EQ(two->ZLenForStopMissile, -2);
    EXPECT_EQ(two->Randomtalent, 89);
}

// Monster 1 has one id without a target and monster 2 has one in each mandatory reference.
// Problems come row by row and then by column, and a list reports just the ids it cannot find: of
// 101 and 104, only 104.
TEST_F(MonsterTable, MissingTargetsAreReportedInColumnOrder) {
    LoadMonsterTargets(setup);
    const Strs texts = LoadRows<DataMonster>(errors, std::vector<MonsterRow>{{.id = 1, .npcType = 9},
                                                                             {.id = 2,
                                                                              .charModel = 5,
                                                                              .normalSkill = 103,
                                                                              .skills = {101, 104},
                                                                              .npcType = 6,
                                                                              .attackDis = 7,
                                                                              .combatAttr = 8,
                                                                              .belong = 9}});
    DataMonster::Resolve(errors);
    // The row is an index into texts, not an id, so miss(0, "NpcType", "9") is about monster 1.
    const auto miss = [&](std::size_t row, const char* field, const char* value) {
        return "RefNull, npc.monster, " + texts[row] + ", " + field + ", " + value;
    };
    EXPECT_EQ(Texts(errors.Errors),
              (Strs{miss(0, "NpcType", "9"), miss(1, "CharModelId", "5"), miss(1, "NormalSkillID", "103"),
                    miss(1, "SkillIDList", "104"), miss(1, "NpcType", "6"), miss(1, "AttackDisType", "7"),
                    miss(1, "CombatAttr", "8"), miss(1, "BelongType", "9")}));
    const DataMonster* one = DataMonster::Get(1);
    // A reference that finds nothing stays null and does not keep the later columns of the same
    // row from being resolved.
    EXPECT_EQ(one->RefNpcType, nullptr);
    EXPECT_EQ(one->RefAttackDisType, DataAttackdistype::Get(1));
    EXPECT_EQ(one->RefCombatAttr, DataNpcinitialcombatattr::Get(1));
    EXPECT_EQ(one->RefBelongType, DataBelongtype::Get(1));
    // Rows with unresolved references are kept in the table.
    EXPECT_EQ(DataMonster::All().size(), 2u);
    EXPECT_EQ(DataMonster::Get(2)->RefCharModelId, nullptr);
}

}  // namespace
