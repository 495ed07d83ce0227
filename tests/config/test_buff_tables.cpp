// The buff tables, read from bytes written by hand: buffs with their class,
// icon and buff-logic column, the buff classes, the buff-logic keys and
// kind table, damage types, scene effects, and the value records that the
// buff-logic kinds hold, read and resolved on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/buff/DataBuff.h"
#include "config/buff/DataBuffclass.h"
#include "config/buff/DataBufflogic.h"
#include "config/buff/DataBufflogickey.h"
#include "config/buff/DataBufflogictype.h"
#include "config/buff/DataEffectdamagetype.h"
#include "config/buff/DataEvt2action.h"
#include "config/buff/DataHaveandaddbuff.h"
#include "config/buff/DataIntvalue2buffs.h"
#include "config/buff/DataModifybytime.h"
#include "config/buff/DataModifymax.h"
#include "config/buff/DataMonstercreateinfo.h"
#include "config/buff/DataReplaceskill.h"
#include "config/buff/DataSceneeffect.h"
#include "config/buff/DataTriggerevt.h"
#include "config/buff/DataWeight.h"
#include "config/buff/triggeraction/DataAddbufftocaster.h"
#include "config/buff/triggercondition/DataNothasbuff.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Buff::DataBuff;
using EffectorCfg::Buff::DataBuffclass;
using EffectorCfg::Buff::DataBufflogic;
using EffectorCfg::Buff::DataBufflogickey;
using EffectorCfg::Buff::DataBufflogictype;
using tabletest::BytesLeft;
using tabletest::RowBuilder;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// Table rows and the named-row bindings are static state that outlives a test, so every table is
// emptied both before and after each test. Without that, rows loaded by one test would resolve
// references in the next and hide a missing target.
class BuffTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    // Loads and resolves append to this one list. A test that wants only later problems either
    // assigns an empty value first or passes a second LoadErrors.
    Config::LoadErrors errors;
};

using tabletest::LoadNamed;

// A buff row of the 22 columns, the last (Logic) a kind name alone; the
// text of the first 21 is spelt out beside.
std::string BuffRow(StreamWriter& w, std::int32_t id, std::int32_t buffClass, const std::string& icon = "",
                    const std::string& logic = "") {
    // The builder writes each column to the stream and gathers the row's printed form at the same
    // time, so bytes and expected text cannot drift apart. From the ninth column on, the plain
    // numbers equal their column position (9, 10, 13 and so on), which makes a shifted read show
    // up in the text.
    RowBuilder r(w);
    r.I(id).S("ename").S("name").S("desc").I(3).B(true).S(icon).B(false).I(9).I(10);
    r.S("anim").S("sfx").I(13).I(14).I(15).B(true).B(false).I(buffClass).I(19).I(20).I(21);
    // Written past the builder, so the returned text ends after column 21 and lacks the Logic
    // column. WithEmptyLogic adds it for rows whose logic is absent.
    w.String(logic);
    return r.Text();
}

// An absent logic prints as nothing but keeps its comma: "(10,...,21)" loses its closing bracket
// and becomes "(10,...,21,)". The text must end in that bracket.
std::string WithEmptyLogic(const std::string& text) {
    return text.substr(0, text.size() - 1) + ",)";
}

// ---- buff.buff

TEST_F(BuffTables, BuffsReportTheirClassAndPassOverAnAbsentLogic) {
    // Classes 1 and 2 are the only ones loaded, so a buff of class 7 has no target.
    LoadNamed<DataBuffclass>(errors, {{1, "Buff"}, {2, "Debuff"}});
    ASSERT_TRUE(errors.Errors.empty());
    StreamWriter w;
    w.Int32(3);
    // Each call both appends a row to the stream and yields the text expected of it, so the order
    // of these calls is the order of the rows and must agree with the count of 3 above.
    const std::string first = WithEmptyLogic(BuffRow(w, 10, 1, "icons/a"));
    const std::string second = WithEmptyLogic(BuffRow(w, 11, 7));
    BuffRow(w, 12, 2, "", "damage");  // no kind in this letter case: absent, nothing more read
    DataBuff::Initialize(*StreamOver(w), errors);
    // References are looked up in a step of their own, once the rows of both tables are in place;
    // Initialize alone leaves them unchecked.
    DataBuff::Resolve(errors);
    ASSERT_EQ(DataBuff::All().size(), 3u);
    EXPECT_EQ(DataBuff::Get(10)->ToString(), first);
    EXPECT_EQ(DataBuff::Get(10)->Logic, nullptr);
    EXPECT_EQ(DataBuff::Get(10)->RefBuffClass, DataBuffclass::Buff());
    EXPECT_EQ(DataBuff::Get(10)->NullableRefBuffIcon, nullptr);  // no asset table: silent
    EXPECT_EQ(DataBuff::Get(12)->Logic, nullptr);
    EXPECT_EQ(DataBuff::Get(12)->RefBuffClass, DataBuffclass::Debuff());
    // A broken reference names the table, the whole row, the column and the key that was not
    // found. Rows 10 and 12 have their classes, so row 11 is the single error.
    EXPECT_EQ(Texts(errors.Errors), Strings{"RefNull, buff.buff, " + second + ", BuffClass, 7"});
    EXPECT_TRUE(errors.Warns.empty());
    EXPECT_EQ(DataBuff::Get(13), nullptr);
}

TEST_F(BuffTables, TheLogicReaderKnowsExactlyTheKindTablesNames) {
    // An exact name reads its kind's columns; any other reads nothing more.
    auto known = StreamOver(StreamWriter().String("Rest").Int32(5).Int32(6));
    // The name picks the record type, which then reads its own columns. "Rest" takes one Int32,
    // the 5, so 4 of the 8 bytes after the name remain.
    const auto rest = DataBufflogic::_create(*known, "Logic");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->ToString(), "(5)");
    EXPECT_EQ(BytesLeft(*known), 4u);
    // The count is pinned because the two arrays below are copied by pointer up to element 101;
    // both must hold at least that many names.
    EXPECT_EQ(DataBufflogic::kKindCount, 101u);
    EXPECT_STREQ(DataBufflogic::KindNames()[0], "Acting");
    EXPECT_STREQ(DataBufflogic::KindNames()[100], "Weak");
    // The reader's names are exactly the kind table's named rows.
    std::vector<std::string> kinds(DataBufflogic::KindNames(), DataBufflogic::KindNames() + 101);
    std::vector<std::string> rows(DataBufflogictype::NamedRowNames(),
                                  DataBufflogictype::NamedRowNames() + 101);
    // The two lists are declared in different orders: the reader's starts with "Acting", the kind
    // table's with "Damage". Sorting both leaves a comparison of content alone, in which a
    // missing, extra or repeated name still shows.
    std::sort(kinds.begin(), kinds.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(kinds, rows);
    // Kind names are matched untrimmed and by letter case, unlike the named rows of the enum
    // tables, where outer spaces are ignored. After a miss the Int32 is still unread, hence 4
    // bytes left.
    for (const char* name : {" Damage", "Damage ", "DAMAGE", ""}) {
        auto s = StreamOver(StreamWriter().String(name).Int32(5));
        EXPECT_EQ(DataBufflogic::_create(*s, "Logic"), nullptr) << name;
        EXPECT_EQ(BytesLeft(*s), 4u) << name;
    }
}

// ---- buff.buffclass and buff.bufflogickey

TEST_F(BuffTables, BuffClassesBindBuffAndDebuff) {
    // Rows 1 and 2 have the same name once trimmed: the later one is reported as a duplicate and
    // still takes the binding. "buff" differs in case, so it is an unknown name and only a
    // warning, while Debuff, with no row at all, is an error.
    LoadNamed<DataBuffclass>(errors, {{1, "Buff"}, {2, " Buff"}, {3, "buff"}});
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"EnumDup, buff.buffclass, (2, Buff), , ", "EnumNull, buff.buffclass, Debuff, , "}));
    EXPECT_EQ(Texts(errors.Warns), Strings{"EnumDataAdd, buff.buffclass, (3,buff), , "});
    EXPECT_EQ(DataBuffclass::Buff(), DataBuffclass::Get(2));
}

// This table has no named rows to bind, so each name with visible text is an unknown one. Names
// that are empty or only white space pass silently, and trimming serves the check alone: the
// stored and printed names keep their spaces.
TEST_F(BuffTables, EveryNonBlankLogicKeyNameIsReported) {
    LoadNamed<DataBufflogickey>(errors, {{1, "Group"}, {2, ""}, {3, " \t"}, {4, " Key "}});
    EXPECT_EQ(Texts(errors.Warns), (Strings{"EnumDataAdd, buff.bufflogickey, (1,Group), , ",
                                            "EnumDataAdd, buff.bufflogickey, (4, Key ), , "}));
    EXPECT_TRUE(errors.Errors.empty());
    EXPECT_EQ(DataBufflogickey::Get(3)->Ename, " \t");
}

// ---- buff.bufflogictype

StreamWriter& LogicTypeRow(StreamWriter& w, std::int32_t id, const std::string& name) {
    // Everything but id and name is fixed, so a row prints as
    // "(id,name,True,4,anim,sfx,False,True,False)", the text the duplicate and unknown-name
    // problems carry.
    return w.Int32(id)
        .String(name)
        .Bool(true)
        .Int32(4)
        .String("anim")
        .String("sfx")
        .Bool(false)
        .Bool(true)
        .Bool(false);
}

TEST_F(BuffTables, TheLogicKindTableBindsItsHundredAndOneNames) {
    // A table with no rows makes every named row report itself in declaration order, so the error
    // list shows the order of the names: first, seventeenth and last are checked.
    DataBufflogictype::Initialize(*StreamOver(StreamWriter().Int32(0)), errors);
    ASSERT_EQ(errors.Errors.size(), 101u);
    EXPECT_EQ(errors.Errors.front().ToString(), "EnumNull, buff.bufflogictype, Damage, , ");
    EXPECT_EQ(errors.Errors[16].Record, "EffectBuff");
    EXPECT_EQ(errors.Errors.back().ToString(), "EnumNull, buff.bufflogictype, SwitchHpMpToCaster, , ");

    Config::LoadErrors second;
    StreamWriter w;
    // 100 named rows with ids 1 to 100, then three more with ids 101 to 103.
    w.Int32(103);
    std::int32_t id = 1;
    // The bound stops one short of the end, so SwitchHpMpToCaster, the last name, gets no row and
    // must be reported missing.
    for (std::size_t i = 0; i + 1 < DataBufflogictype::kNamedRowCount; ++i) {
        const std::string name = DataBufflogictype::NamedRowNames()[i];
        // The padded name must still bind, since outer spaces are trimmed for the match.
        LogicTypeRow(w, id++, name == "Heal" ? " Heal " : name);
    }
    // A repeat of row 1, then a name wrong only in case, then a blank one: an error, a warning and
    // silence.
    LogicTypeRow(w, id++, "Damage");
    LogicTypeRow(w, id++, "heal");
    LogicTypeRow(w, id++, "");
    DataBufflogictype::Initialize(*StreamOver(w), second);
    EXPECT_EQ(Texts(second.Errors),
              (Strings{"EnumDup, buff.bufflogictype, (101,Damage,True,4,anim,sfx,False,True,False), , ",
                       "EnumNull, buff.bufflogictype, SwitchHpMpToCaster, , "}));
    EXPECT_EQ(Texts(second.Warns),
              Strings{"EnumDataAdd, buff.bufflogictype, (102,heal,True,4,anim,sfx,False,True,False), , "});
    // The later duplicate wins the binding, yet row 1 stays in the table under its own id.
    EXPECT_EQ(DataBufflogictype::Damage(), DataBufflogictype::Get(101));
    EXPECT_EQ(DataBufflogictype::Get(1)->Name, "Damage");
    EXPECT_EQ(DataBufflogictype::Heal()->Name, " Heal ");
    EXPECT_EQ(DataBufflogictype::Heal()->ToString(), "(2, Heal ,True,4,anim,sfx,False,True,False)");
    EXPECT_EQ(DataBufflogictype::SwitchHpMpToCaster(), nullptr);
    EXPECT_NE(DataBufflogictype::EffectBuff(), nullptr);
}

// ---- buff.effectdamagetype and buff.sceneeffect

TEST_F(BuffTables, DamageTypesAndSceneEffectsBindByTrimmedExactNames) {
    // Row 1 fails on letter case alone, so it brings both a warning for its own name and an error
    // for COMMON_DAMAGE, which stays unbound. ROU_DAMAGE binds and is absent from the errors.
    StreamWriter w;
    w.Int32(2)
        .Int32(1)
        .String("common_damage")
        .Int32(0)
        .String("x")
        .Int32(2)
        .String("ROU_DAMAGE")
        .Int32(1)
        .String("y");
    EffectorCfg::Buff::DataEffectdamagetype::Initialize(*StreamOver(w), errors);
    EXPECT_EQ(Texts(errors.Warns), Strings{"EnumDataAdd, buff.effectdamagetype, (1,common_damage,0,x), , "});
    EXPECT_EQ(Texts(errors.Errors), (Strings{"EnumNull, buff.effectdamagetype, COMMON_DAMAGE, , ",
                                             "EnumNull, buff.effectdamagetype, JIN_DAMAGE, , ",
                                             "EnumNull, buff.effectdamagetype, YU_DAMAGE, , ",
                                             "EnumNull, buff.effectdamagetype, SIDE_DAMAGE, , ",
                                             "EnumNull, buff.effectdamagetype, BACK_DAMAGE, , "}));
    Config::LoadErrors scene;
    LoadNamed<EffectorCfg::Buff::DataSceneeffect>(scene, {{4, "Fog"}});
    EXPECT_EQ(Texts(scene.Errors), Strings{"EnumNull, buff.sceneeffect, Smoke, , "});
    Config::LoadErrors again;
    LoadNamed<EffectorCfg::Buff::DataSceneeffect>(again, {{5, " Smoke "}});
    EXPECT_TRUE(again.Errors.empty() && again.Warns.empty());
    EXPECT_EQ(EffectorCfg::Buff::DataSceneeffect::Smoke(), EffectorCfg::Buff::DataSceneeffect::Get(5));
}

// ---- the value records

// Buffs 7 and 10 exist.
void LoadBuffs(Config::LoadErrors& errors) {
    // The class table is not loaded and Resolve is not called, so the buffs' own references go
    // unchecked; callers need only the ids.
    StreamWriter w;
    w.Int32(2);
    BuffRow(w, 7, 1);
    BuffRow(w, 10, 1);
    DataBuff::Initialize(*StreamOver(w), errors);
}

TEST_F(BuffTables, EventActionPairsReportEventsThenConditionThenAction) {
    LoadBuffs(errors);
    StreamWriter evts;
    evts.Int32(1).Int32(1).String("RecvDamage");
    EffectorCfg::Buff::DataTriggerevt::Initialize(*StreamOver(evts), errors);
    // Drops what loading the tables reported, so that the comparison below sees the problems of
    // the resolves alone.
    errors = {};
    StreamWriter w;
    // The event list is a count and then names. Condition and action each start with a kind name,
    // followed by that kind's columns.
    w.Int32(2).String("Relive").String("RecvDamage");                        // Evts: the first is missing
    w.String("NotHasBuff").Int32(55);                                        // Condition
    w.String("AddBuffToCaster").Int32List({10, 99});                         // Action
    w.Int32(0).String("NoCondition").Int32(0).String("DoNothing").Int32(1);  // a second, empty pair
    auto s = StreamOver(w);
    const auto pair = EffectorCfg::Buff::DataEvt2action::_create(*s);
    const auto empty = EffectorCfg::Buff::DataEvt2action::_create(*s);
    // The records lie back to back with no separator, so a reader taking one column too many or
    // too few would misread the next; nothing left over shows that both stopped in the right
    // place.
    EXPECT_EQ(BytesLeft(*s), 0u);
    EXPECT_EQ(pair->ToString(), "([Relive, RecvDamage],(55),([10, 99]))");
    pair->_resolve(errors);
    empty->_resolve(errors);
    // The condition and action report under their own kind name and text, not under the pair that
    // holds them.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, buff.Evt2Action, ([Relive, RecvDamage],(55),([10, 99])), evts, Relive",
                       "RefNull, NotHasBuff, (55), buffid, 55",
                       "RefNull, AddBuffToCaster, ([10, 99]), bufflist, 99"}));
    // A missing event keeps its place as null, so RefEvts lines up index by index with Evts.
    EXPECT_EQ(pair->RefEvts, (std::vector<const EffectorCfg::Buff::DataTriggerevt*>{
                                 nullptr, EffectorCfg::Buff::DataTriggerevt::RecvDamage()}));
    EXPECT_TRUE(empty->RefEvts.empty());
    // The pair holds its action through a base pointer; the resolved list belongs to the concrete
    // kind.
    const auto* action =
        dynamic_cast<const EffectorCfg::Buff::Triggeraction::DataAddbufftocaster*>(pair->Action.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->RefBufflist, (std::vector<const DataBuff*>{DataBuff::Get(10), nullptr}));
}

TEST_F(BuffTables, ValueRecordsReportEachMissingTargetInColumnOrder) {
    LoadBuffs(errors);
    errors = {};
    StreamWriter w;
    // Five records of different types follow one another, so the _create calls below must keep
    // this exact order.
    w.Int32(1).Int32(2);  // HaveAndAddBuff, both missing
    w.Int32(404).Single(1).Single(2).Single(3).Single(90).Int32List({5, 7, 6});  // MonsterCreateInfo
    w.Int32(3).Int32List({7, 8});                                                // IntValue2Buffs
    w.Int32List({8, 10}).Single(0.5f);                                           // Weight
    w.Int32(10).Int32(20);                                                       // ReplaceSkill
    auto s = StreamOver(w);
    const auto have = EffectorCfg::Buff::DataHaveandaddbuff::_create(*s);
    const auto monster = EffectorCfg::Buff::DataMonstercreateinfo::_create(*s);
    const auto counts = EffectorCfg::Buff::DataIntvalue2buffs::_create(*s);
    const auto weight = EffectorCfg::Buff::DataWeight::_create(*s);
    const auto replace = EffectorCfg::Buff::DataReplaceskill::_create(*s);
    EXPECT_EQ(BytesLeft(*s), 0u);
    // Neither monsters nor skills are loaded, so those references fail whatever their number:
    // oldSkill 10 is reported although buff 10 exists, because it is not looked up among the
    // buffs.
    have->_resolve(errors);
    monster->_resolve(errors);
    counts->_resolve(errors);
    weight->_resolve(errors);
    replace->_resolve(errors);
    EXPECT_EQ(counts->ToString(), "(3,[7, 8])");
    EXPECT_EQ(replace->ToString(), "(10,20)");
    EXPECT_EQ(monster->ToString(), "(404,(1,2,3),90,[5, 7, 6])");
    // Errors follow the resolve calls, then the columns, then the list items: of 5, 7 and 6 the
    // existing buff 7 is passed over. The leading 3 of IntValue2Buffs is a plain number and is
    // never looked up.
    EXPECT_EQ(Texts(errors.Errors),
              (Strings{"RefNull, buff.HaveAndAddBuff, (1,2), havebuff, 1",
                       "RefNull, buff.HaveAndAddBuff, (1,2), addbuff, 2",
                       "RefNull, buff.MonsterCreateInfo, (404,(1,2,3),90,[5, 7, 6]), monsterid, 404",
                       "RefNull, buff.MonsterCreateInfo, (404,(1,2,3),90,[5, 7, 6]), createdbuffs, 5",
                       "RefNull, buff.MonsterCreateInfo, (404,(1,2,3),90,[5, 7, 6]), createdbuffs, 6",
                       "RefNull, buff.IntValue2Buffs, (3,[7, 8]), buffs, 8",
                       "RefNull, buff.Weight, ([8, 10],0.5), buffs, 8",
                       "RefNull, buff.ReplaceSkill, (10,20), oldSkill, 10",
                       "RefNull, buff.ReplaceSkill, (10,20), newSkill, 20"}));
    EXPECT_EQ(have->RefHavebuff, nullptr);
    EXPECT_EQ(monster->RefCreatedbuffs, (std::vector<const DataBuff*>{nullptr, DataBuff::Get(7), nullptr}));
    EXPECT_EQ(weight->RefBuffs, (std::vector<const DataBuff*>{nullptr, DataBuff::Get(10)}));
    // A second resolve builds the lists afresh and reports again.
    Config::LoadErrors again;
    weight->_resolve(again);
    // Appending to the old list would give four entries.
    EXPECT_EQ(weight->RefBuffs.size(), 2u);
    EXPECT_EQ(again.Errors.size(), 1u);
}

TEST_F(BuffTables, TimedModifiersReadBothListsAndModifiersHashTheirSum) {
    StreamWriter w;
    // Two counted lists of number pairs: none in the first, (100,5) and (200,6) in the second. The
    // final 9 belongs to neither and must stay unread.
    w.Int32(0).Int32(2).Int32(100).Int32(5).Int32(200).Int32(6).Int32(9);
    auto s = StreamOver(w);
    const auto timed = EffectorCfg::Buff::DataModifybytime::_create(*s);
    EXPECT_EQ(BytesLeft(*s), 4u);
    // An empty list is still an object, so it can be asked for its size without a null check.
    EXPECT_TRUE(timed->Millisecondvalues->empty());
    EXPECT_EQ(timed->ToString(), "([],[(100,5), (200,6)])");
    const EffectorCfg::Buff::DataModifymax max(1, 2, 3);
    // 1 + 2 + 3 is 6, where combining the fields by exclusive-or would give 0.
    EXPECT_EQ(max.GetHashCode(), 6);
    EXPECT_EQ(max.ToString(), "(1,2,3)");
    // Equality goes by value, as the two objects are distinct. The temporary lives until the end
    // of the full expression, so the raw pointer holds for the call.
    EXPECT_TRUE(max.Equals(std::make_shared<EffectorCfg::Buff::DataModifymax>(1, 2, 3).get()));
}

}  // namespace
