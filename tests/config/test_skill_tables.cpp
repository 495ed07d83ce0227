// The skill tables and the skill-logic family, read from bytes written by
// hand: skills with their buff-kind lists, levels under their composite
// key with a polymorphic skill logic and two maps, combos, curves, and the
// monster and profession columns that name skills and buffs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/buff/DataBuff.h"
#include "config/buff/DataBufflogictype.h"
#include "config/fixtures/TableWriters.h"
#include "config/framework/TableStore.h"
#include "config/npc/DataMonster.h"
#include "config/profession/DataProfessionskill.h"
#include "config/skill/DataCombofollowskill.h"
#include "config/skill/DataComboskill.h"
#include "config/skill/DataCurve.h"
#include "config/skill/DataSkill.h"
#include "config/skill/DataSkilllevel.h"
#include "config/skill/DataSkilllogic.h"
#include "config/skill/DataSkilllogictype.h"
#include "config/skill/skilllogic/DataCarry.h"
#include "config/skill/skilllogic/DataDecarry.h"
#include "config/skill/skilllogic/DataHunt.h"
#include "config/skill/skilllogic/DataPassiveskill.h"
#include "config/skill/skilllogic/DataTeleport.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Skill::DataComboskill;
using EffectorCfg::Skill::DataCurve;
using EffectorCfg::Skill::DataSkill;
using EffectorCfg::Skill::DataSkilllevel;
using EffectorCfg::Skill::DataSkilllogic;
using EffectorCfg::Skill::DataSkilllogictype;
using tabletest::BytesLeft;
using tabletest::RowBuilder;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// Tables are shared static state, reached through static Get calls, so they are emptied before and
// after every test. Without that, rows loaded by one test would resolve references in the next,
// and checks that expect null would depend on the order of the tests.
class SkillTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    // Loads and resolves append to the same record, so a test that compares the exact list also
    // vouches for the earlier loads that used it. Tests that care about one step clear it or pass
    // a fresh one.
    Config::LoadErrors errors;
};

// Rows of a kind table of two columns, Id and Name.
template <class T>
void LoadKinds(Config::LoadErrors& errors, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    StreamWriter w;
    // The row count comes first in a table's stream and tells Initialize how many rows to read, so
    // it must match the rows written below.
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, name] : rows)
        w.Int32(id).String(name);
    T::Initialize(*StreamOver(w), errors);
}

// buff.bufflogictype rows of the given ids and names.
void LoadLogicTypes(Config::LoadErrors& errors,
                    const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    // Nine columns go out per row, though callers choose just the first two. The fillers have to
    // stay in this order, since the stream carries no column names and a skipped one would shift
    // the rest of the row.
    for (const auto& [id, name] : rows)
        w.Int32(id).String(name).Bool(false).Int32(0).String("").String("").Bool(false).Bool(false).Bool(
            false);
    EffectorCfg::Buff::DataBufflogictype::Initialize(*StreamOver(w), errors);
}

// ---- skill.skilllogictype and the skill-logic family

struct LogicCase {
    // Printed with a failed check, because the cases share one loop and the line number alone
    // would not tell them apart.
    const char* what;
    std::function<void(StreamWriter&)> write;  // The kind name and what follows.
    std::string text;                          // The record's text; empty: no record.
    std::size_t left;                          // Bytes the reader must leave of the 8-byte tail.
};

TEST_F(SkillTables, SkillLogicKindsReadExactlyTheirColumns) {
    // The first three cases are names that match a kind exactly; the last four must give no
    // record. Matching a name in the stream respects case and blanks, so "Teleport " is unknown
    // although "Teleport" is a kind.
    const std::vector<LogicCase> cases = {
        {"PassiveSkill",
         [](StreamWriter& w) { w.String("PassiveSkill").Int32(5).Int32(100).Int32(6).Int32(200); },
         "(5,100,6,200)", 8},
        {"Teleport", [](StreamWriter& w) { w.String("Teleport").String("abc"); }, "(abc)", 8},
        {"Dodge", [](StreamWriter& w) { w.String("Dodge").String(""); }, "()", 8},
        {"other case", [](StreamWriter& w) { w.String("passiveskill"); }, "", 8},
        {"leading blank", [](StreamWriter& w) { w.String(" PassiveSkill"); }, "", 8},
        {"trailing blank", [](StreamWriter& w) { w.String("Teleport "); }, "", 8},
        {"empty name", [](StreamWriter& w) { w.String(""); }, "", 8},
    };
    for (const LogicCase& c : cases) {
        StreamWriter w;
        c.write(w);
        // Two Int32 make the 8-byte tail. A reader that takes one column too many eats into it,
        // and one that takes too few leaves more than 8. For an unknown name, 8 bytes left means
        // that just the name was consumed.
        w.Int32(77).Int32(78);  // what the next column would hold
        auto s = StreamOver(w);
        const std::shared_ptr<DataSkilllogic> logic = DataSkilllogic::_create(*s, "SkillLogic");
        // Empty text stands for a null record. A record whose one string is empty still prints
        // "()", as Dodge does, so the two cannot be confused.
        if (c.text.empty()) {
            EXPECT_EQ(logic, nullptr) << c.what;
        } else {
            ASSERT_NE(logic, nullptr) << c.what;
            EXPECT_EQ(logic->ToString(), c.text) << c.what;
        }
        EXPECT_EQ(BytesLeft(*s), c.left) << c.what;
    }

    auto s = StreamOver(StreamWriter().String("PassiveSkill").Int32(5).Int32(100).Int32(6).Int32(200));
    // The factory returns the base type, so the cast is what proves which kind was built and gives
    // access to its own columns.
    const auto passive = std::dynamic_pointer_cast<EffectorCfg::Skill::Skilllogic::DataPassiveskill>(
        DataSkilllogic::_create(*s));
    ASSERT_NE(passive, nullptr);
    EXPECT_EQ(passive->AttrID1, 5);
    EXPECT_EQ(passive->Value1, 100);
    EXPECT_EQ(passive->AttrID2, 6);
    EXPECT_EQ(passive->Value2, 200);
    // The hash is the plain sum of the four columns: 5 + 100 + 6 + 200 = 311.
    EXPECT_EQ(passive->GetHashCode(), 311);
    EXPECT_STREQ(passive->FullName(), "EffectorCfg.Skill.Skilllogic.DataPassiveskill");
}

// Two records of the same kind with the same text are equal and hash alike, while the same text in
// another kind is not equal. The kind row behind type() is looked up at the time of the call, so
// one record can answer null first and a row later.
TEST_F(SkillTables, SkillLogicEqualityIsPerKindAndTypeReadsTheKindTableWhenCalled) {
    using namespace EffectorCfg::Skill::Skilllogic;
    const DataCarry carry("x"), carry2("x");
    const DataDecarry decarry("x");
    EXPECT_TRUE(carry.Equals(&carry2));
    EXPECT_EQ(carry.GetHashCode(), carry2.GetHashCode());
    EXPECT_EQ(carry.GetHashCode(), Config::HashOf(std::string("x")));
    // Both hold "x", so nothing but the kind can make them differ.
    EXPECT_FALSE(carry.Equals(&decarry));
    EXPECT_FALSE(carry.Equals(nullptr));
    EXPECT_NE(DataTeleport("abc").FullName(), std::string("EffectorCfg.Map.DataTeleport"));

    const DataHunt hunt("h");
    EXPECT_EQ(hunt.type(), nullptr);  // the kind table is not loaded yet
    // A kind-table row with blanks still binds; a table without Hunt reports it.
    LoadKinds<DataSkilllogictype>(errors, {{1, "None"}, {2, " Hunt "}, {3, "dodge"}});
    ASSERT_NE(hunt.type(), nullptr);
    EXPECT_EQ(hunt.type(), DataSkilllogictype::Hunt());
    // Blanks are ignored for the binding alone; the stored name keeps them.
    EXPECT_EQ(hunt.type()->Name, " Hunt ");
    EXPECT_EQ(Texts(errors.Warns), Strings{"EnumDataAdd, skill.skilllogictype, (3,dodge), , "});
    // One problem is reported per kind left without a row. Hunt and None are absent from the list
    // because rows 2 and 1 supplied them.
    EXPECT_EQ(Texts(errors.Errors), (Strings{"EnumNull, skill.skilllogictype, ChantDefaultSkillLogic, , ",
                                             "EnumNull, skill.skilllogictype, Teleport, , ",
                                             "EnumNull, skill.skilllogictype, OpenTreasureBox, , ",
                                             "EnumNull, skill.skilllogictype, PassiveSkill, , ",
                                             "EnumNull, skill.skilllogictype, Carry, , ",
                                             "EnumNull, skill.skilllogictype, DeCarry, , ",
                                             "EnumNull, skill.skilllogictype, Dodge, , "}));
    // Loading the table is not enough: a kind that has no row in it still answers null.
    EXPECT_EQ(DataCarry("x").type(), nullptr);
}

// ---- skill.skill

// A skill row of the 53 columns in stream order, with the lists, the next
// skill and the two asset paths given; the row text is spelt out beside.
std::string SkillRow(StreamWriter& w, std::int32_t id, const std::vector<std::int32_t>& ignore,
                     std::int32_t next, const std::string& icon = "", const std::string& sound = "") {
    // The builder writes the stream and collects the expected text in one pass, so the two cannot
    // drift apart. Floats take their printed form as a second argument, as with 1.5f and "1.5".
    RowBuilder r(w);
    r.I(id).S("skill").S("desc").I(1).B(true).I(5).B(false).I(3);     // 1-8
    r.S("act").S("loop").S("pre").S("ride").I(11).I(12).I(13).I(14);  // 9-16
    r.B(true).B(false).B(true).I(20).I(21).I(22);                     // 17-22
    r.B(false).B(true).B(false).I(26).B(true).B(false).B(true);       // 23-29
    r.I(30).B(false).B(true).B(false).I(34).B(true).B(false);         // 30-36
    // The ignore list is column 37 and the limited list, always empty here, is column 38. The next
    // skill closes the group as column 43.
    r.IL(ignore).IL({}).S(icon).I(40).I(41).I(42).I(next);            // 37-43
    r.F(1.5f, "1.5").S("hit").S(sound).F(0.25f, "0.25").B(true);      // 44-48
    r.I(49).B(false).B(true).B(false).S("run");                       // 49-53
    // Guards the helper itself: a column added or dropped above would otherwise show up as a
    // confusing misread in whichever test uses the row.
    EXPECT_EQ(r.Columns(), 53u);
    return r.Text();
}

TEST_F(SkillTables, SkillsLinkTheirBuffKindsNextSkillAndAssets) {
    LoadLogicTypes(errors, {{5, "Damage"}});
    // Drops whatever loading the one-row kind table reported, so that the checks below see
    // problems from the skill table alone.
    errors = {};
    StreamWriter w;
    w.Int32(3);
    const std::string first = SkillRow(w, 1, {5, 9999}, 1);  // names itself as its next skill
    SkillRow(w, 2, {}, 404);                                 // a next skill that does not exist
    SkillRow(w, 3, {5}, 1, "icons/none");
    DataSkill::Initialize(*StreamOver(w), errors);
    // Loading says nothing about the unknown ids 9999 and 404. References are followed in Resolve,
    // after the rows are in, which is also what lets skill 1 point to itself.
    EXPECT_TRUE(errors.Warns.empty() && errors.Errors.empty());
    DataSkill::Resolve(errors);

    const DataSkill* one = DataSkill::Get(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->ToString(), first);
    // Starts at the comma before the list and takes 13 characters: one comma, nine for "[5,
    // 9999]", another comma and two for "[]". It pins the list format in the text that the helper
    // built.
    EXPECT_EQ(first.substr(first.find("[5, 9999]") - 1, 13), ",[5, 9999],[]");
    // The resolved list runs parallel to the ids: an unknown id leaves a null in its place, so
    // index 1 still belongs to 9999. Code that walks the list has to allow for nulls.
    ASSERT_EQ(one->RefIgnoreBuffTypeSet.size(), 2u);
    EXPECT_EQ(one->RefIgnoreBuffTypeSet[0], EffectorCfg::Buff::DataBufflogictype::Get(5));
    EXPECT_EQ(one->RefIgnoreBuffTypeSet[1], nullptr);
    EXPECT_TRUE(one->RefLimitedBuffTypeSet.empty());
    EXPECT_EQ(one->NullableRefNextSkillID, one);
    // An unknown next skill gives null and no report, unlike an unknown buff kind; 404 is absent
    // from the expected errors below.
    EXPECT_EQ(DataSkill::Get(2)->NullableRefNextSkillID, nullptr);
    EXPECT_EQ(DataSkill::Get(3)->NullableRefNextSkillID, one);
    EXPECT_EQ(DataSkill::Get(3)->NullableRefSkillIcon, nullptr);  // no asset table: silent
    EXPECT_EQ(one->NullableRefDisplayId, nullptr);
    // One problem, for the missing kind id alone.
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, skill.skill, " + first + ", IgnoreBuffTypeSet, 9999"});
    // Extra carries the offending id as a typed value beside the formatted message.
    EXPECT_EQ(std::get<std::int32_t>(errors.Errors[0].Extra), 9999);
}

// ---- skill.skilllevel

// A level row; the skill logic is written by `logic`, the maps as pairs.
StreamWriter& LevelRow(StreamWriter& w, std::int32_t skill, std::int32_t level,
                       const std::function<void(StreamWriter&)>& logic,
                       const std::vector<std::pair<std::int32_t, std::int32_t>>& costs = {},
                       std::int32_t addBuff = 0) {
    w.Int32(skill)
        .Int32(level)
        .Int32(100)
        .Int32(200)
        .Single(0.5f)
        .Int32(addBuff)
        .Int32(0)
        .Int32(1)
        .Int32(2)
        .Int32(3);
    // The 2 is the length of the string list that holds "a" and "b"; "art" is already the next
    // column.
    w.Int32(2).String("a").String("b").String("art").Int32(9).Int32(10).Int32(11);
    // The callback must write a kind name and exactly the columns of that kind. Anything more or
    // less would push the 2.5 and both maps out of place.
    logic(w);
    w.Single(2.5f).Int32(static_cast<std::int32_t>(costs.size()));
    for (const auto& [k, v] : costs)
        w.Int32(k).Int32(v);
    // A count of zero writes the second map as empty, which closes the row.
    return w.Int32(0);
}

TEST_F(SkillTables, LevelsAreKeyedBySkillAndLevelAndPrintTheirLogicAndMaps) {
    StreamWriter skills;
    // Skills 3 and 7 exist so that their levels resolve; 99 is left out on purpose. The errors are
    // not cleared afterwards, so this load must report nothing for the final comparison to hold.
    skills.Int32(2);
    SkillRow(skills, 3, {}, 0);
    SkillRow(skills, 7, {}, 0);
    DataSkill::Initialize(*StreamOver(skills), errors);

    StreamWriter w;
    w.Int32(4);
    const auto passive = [](StreamWriter& s) {
        s.String("PassiveSkill").Int32(5).Int32(100).Int32(6).Int32(200);
    };
    // Key 2 is written before key 1, so a map that sorted its keys would be caught by the text and
    // by OrderedKeys.
    LevelRow(w, 3, 7, passive, {{2, 20}, {1, 10}});
    LevelRow(w, 7, 3, [](StreamWriter& s) { s.String("Teleport").String("abc"); });
    // Both references of this row lead nowhere: skill 99 has no row and no buff table is loaded
    // for 55.
    LevelRow(
        w, 99, 1, [](StreamWriter& s) { s.String("Hunt").String("h"); }, {}, 55);
    LevelRow(w, 7, 4, [](StreamWriter& s) { s.String(""); });  // no logic
    DataSkilllevel::Initialize(*StreamOver(w), errors);
    DataSkilllevel::Resolve(errors);

    const DataSkilllevel* a = DataSkilllevel::Get(3, 7);
    const DataSkilllevel* b = DataSkilllevel::Get(7, 3);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The hash adds the two parts, so (3,7) and (7,3) both give 10. Such collisions are expected,
    // and it is Equals that has to keep the keys apart.
    EXPECT_EQ(DataSkilllevel::SkillIdSkillLevelKey(3, 7).GetHashCode(), 10);
    EXPECT_EQ(DataSkilllevel::SkillIdSkillLevelKey(7, 3).GetHashCode(), 10);
    EXPECT_FALSE(
        DataSkilllevel::SkillIdSkillLevelKey(3, 7).Equals(DataSkilllevel::SkillIdSkillLevelKey(7, 3)));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(DataSkilllevel::Get(3, 8), nullptr);
    EXPECT_EQ(a->ToString(),
              "(3,7,100,200,0.5,0,0,1,2,3,[a, b],art,9,10,11,(5,100,6,200),2.5,{2=20, 1=10},{})");
    EXPECT_EQ(a->SkillCostType2SkillCostCountMap->OrderedKeys, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(a->RefSkillId, DataSkill::Get(3));
    EXPECT_EQ(b->ToString(), "(7,3,100,200,0.5,0,0,1,2,3,[a, b],art,9,10,11,(abc),2.5,{},{})");
    const DataSkilllevel* none = DataSkilllevel::Get(7, 4);
    // An empty kind name means a level without logic. It prints as nothing between two commas,
    // hence ",11,,2.5," below.
    EXPECT_EQ(none->SkillLogic, nullptr);
    EXPECT_NE(none->ToString().find(",11,,2.5,"), std::string::npos) << none->ToString();
    // Only the missing skill is reported; a missing buff is not.
    const DataSkilllevel* orphan = DataSkilllevel::Get(99, 1);
    EXPECT_EQ(orphan->NullableRefAddBuffId, nullptr);
    EXPECT_EQ(Texts(errors.Errors),
              Strings{"RefNull, skill.skilllevel, " + orphan->ToString() + ", SkillId, 99"});

    // A repeated key, or a repeated map key, ends the load.
    StreamWriter dup;
    dup.Int32(2);
    LevelRow(dup, 1, 1, passive);
    LevelRow(dup, 1, 1, passive);
    EXPECT_THROW(DataSkilllevel::Initialize(*StreamOver(dup), errors), Config::DuplicateKeyError);
    StreamWriter dupMap;
    dupMap.Int32(1);
    // The stream has a single row, and the repeat inside it is map key 4. It raises the same
    // exception type as a repeated row key.
    LevelRow(dupMap, 1, 1, passive, {{4, 1}, {4, 2}});
    EXPECT_THROW(DataSkilllevel::Initialize(*StreamOver(dupMap), errors), Config::DuplicateKeyError);
}

// ---- skill.comboskill and skill.curve

TEST_F(SkillTables, CombosLinkTheirSkillThenEachFollowSkill) {
    StreamWriter skills;
    skills.Int32(1);
    SkillRow(skills, 4001, {}, 0);
    DataSkill::Initialize(*StreamOver(skills), errors);
    StreamWriter w;
    w.Int32(2);
    // Combo 4001 has two follow skills, each written as skill id, a number and a flag. The first
    // names the combo's own skill, which exists; the second names 4002, which does not.
    w.Int32(4001).Int32(2).Int32(4001).Int32(100).Bool(true).Int32(4002).Int32(300).Bool(false);
    w.Int32(4005).Int32(1).Int32(4003).Int32(1).Bool(false);
    DataComboskill::Initialize(*StreamOver(w), errors);
    DataComboskill::Resolve(errors);

    const DataComboskill* combo = DataComboskill::Get(4001);
    EXPECT_EQ(combo->ToString(), "(4001,[(4001,100,True), (4002,300,False)])");
    ASSERT_EQ(combo->FollowSkills->size(), 2u);
    EXPECT_EQ((*combo->FollowSkills)[0]->RefSkillId, DataSkill::Get(4001));
    EXPECT_EQ((*combo->FollowSkills)[1]->RefSkillId, nullptr);
    // The order shows how Resolve walks: a combo's own skill first, then its follow skills, before
    // the next combo. So 4005 is reported ahead of 4003, and 4002 comes before both.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, skill.ComboFollowSkill, (4002,300,False), SkillId, 4002",
                       "RefNull, skill.comboskill, (4005,[(4003,1,False)]), SkillId, 4005",
                       "RefNull, skill.ComboFollowSkill, (4003,1,False), SkillId, 4003"}));
    const EffectorCfg::Skill::DataCombofollowskill follow(4002, 300, false), same(4002, 300, false);
    EXPECT_TRUE(follow.Equals(&same));
    // The columns are added up, with the flag counting as 0 or 1: 4002 + 300 + 0 = 4302, and 1 + 2
    // + 1 = 4 below.
    EXPECT_EQ(follow.GetHashCode(), 4302);
    EXPECT_EQ(EffectorCfg::Skill::DataCombofollowskill(1, 2, true).GetHashCode(), 4);
}

TEST_F(SkillTables, CurvesNeedNoResolve) {
    // Resolve is left out on purpose: a curve holds plain values and is complete as soon as
    // Initialize returns.
    StreamWriter w;
    w.Int32(1).Int32(8).Single(3.0f).Single(1.25f).Single(0.5f);
    DataCurve::Initialize(*StreamOver(w), errors);
    const DataCurve* curve = DataCurve::Get(8);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->CurveDistance, 3.0f);
    EXPECT_EQ(curve->CurveHeight, 1.25f);
    EXPECT_EQ(curve->CurveTime, 0.5f);
    EXPECT_EQ(curve->ToString(), "(8,3,1.25,0.5)");
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
}

// ---- monsters and professions that name skills and buffs

TEST_F(SkillTables, MonstersAndProfessionsFindTheirSkillsAndBuffs) {
    StreamWriter skills;
    // Skills 10 and 11 are the known ones. The ids 12, 13 and 99 used further down have no row and
    // stand for broken references.
    skills.Int32(2);
    SkillRow(skills, 10, {}, 0);
    SkillRow(skills, 11, {}, 0);
    DataSkill::Initialize(*StreamOver(skills), errors);
    EffectorCfg::Buff::DataBuff buff;
    buff.Id = 70;
    StreamWriter buffs;
    buffs.Int32(1);
    Config::Fixtures::Write(buffs, buff);
    EffectorCfg::Buff::DataBuff::Initialize(*StreamOver(buffs), errors);

    EffectorCfg::Npc::DataMonster a, b;
    a.MonsterID = 1;
    a.NormalSkillID = 10;
    // The unknown 12 sits between two known ids, so the check on the resolved list shows that a
    // gap keeps its position.
    a.SkillIDList = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{10, 12, 11});
    a.ElementDamageBuff = 70;
    b.MonsterID = 2;
    b.NormalSkillID = 13;
    b.ElementDamageBuff = 71;
    StreamWriter monsters;
    Config::Fixtures::WriteRows(monsters, std::vector<const EffectorCfg::Npc::DataMonster*>{&a, &b});
    EffectorCfg::Npc::DataMonster::Initialize(*StreamOver(monsters), errors);
    // A fresh record keeps problems from the earlier loads out of the comparison.
    Config::LoadErrors monsterErrors;
    EffectorCfg::Npc::DataMonster::Resolve(monsterErrors);
    const auto* one = EffectorCfg::Npc::DataMonster::Get(1);
    const auto* two = EffectorCfg::Npc::DataMonster::Get(2);
    EXPECT_EQ(one->RefNormalSkillID, DataSkill::Get(10));
    EXPECT_EQ(one->RefSkillIDList,
              (std::vector<const DataSkill*>{DataSkill::Get(10), nullptr, DataSkill::Get(11)}));
    EXPECT_EQ(one->NullableRefElementDamageBuff, EffectorCfg::Buff::DataBuff::Get(70));
    EXPECT_EQ(two->RefNormalSkillID, nullptr);
    EXPECT_EQ(two->NullableRefElementDamageBuff, nullptr);
    // Filtering by field keeps problems in other columns out of the result, and it runs before
    // std::get, which throws if Extra holds another type. ElementDamageBuff is let through
    // although buff 71 does not exist, so its absence from the result proves that a missing buff
    // is silent.
    Strings skillProblems;
    for (const auto& e : monsterErrors.Errors)
        if (e.Field == "NormalSkillID" || e.Field == "SkillIDList" || e.Field == "ElementDamageBuff")
            skillProblems.push_back(e.Field + " " + std::to_string(std::get<std::int32_t>(e.Extra)));
    EXPECT_EQ(skillProblems, (Strings{"SkillIDList 12", "NormalSkillID 13"}));

    EffectorCfg::Profession::DataProfessionskill p;
    p.Id = 1;
    p.DodgeId = 11;
    p.AttackList = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{10, 99});
    StreamWriter profs;
    Config::Fixtures::WriteRows(profs, std::vector<const EffectorCfg::Profession::DataProfessionskill*>{&p});
    EffectorCfg::Profession::DataProfessionskill::Initialize(*StreamOver(profs), errors);
    Config::LoadErrors profErrors;
    EffectorCfg::Profession::DataProfessionskill::Resolve(profErrors);
    const auto* prof = EffectorCfg::Profession::DataProfessionskill::Get(1);
    EXPECT_EQ(prof->RefDodgeId, DataSkill::Get(11));
    EXPECT_EQ(prof->RefAttackList, (std::vector<const DataSkill*>{DataSkill::Get(10), nullptr}));
    Strings profProblems;
    // Everything except Id is kept, so an unexpected problem in any other column would fail the
    // comparison. DodgeId 11 resolves, which leaves the unknown attack skill 99.
    for (const auto& e : profErrors.Errors)
        if (e.Field != "Id")
            profProblems.push_back(e.Field + " " + std::to_string(std::get<std::int32_t>(e.Extra)));
    EXPECT_EQ(profProblems, Strings{"AttackList 99"});
}

}  // namespace
