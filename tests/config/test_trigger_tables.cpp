// Buff targets with their zone kinds, trigger actions, trigger conditions
// and trigger events, read from bytes written by hand: what each kind takes
// from the stream, its text and kind-table row, and which references report.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/buff/DataBuff.h"
#include "config/buff/DataBufflogictype.h"
#include "config/buff/DataTarget.h"
#include "config/buff/DataTargettype.h"
#include "config/buff/DataTargetzone.h"
#include "config/buff/DataTargetzonetype.h"
#include "config/buff/DataTriggeraction.h"
#include "config/buff/DataTriggeractiontype.h"
#include "config/buff/DataTriggercondition.h"
#include "config/buff/DataTriggerconditions.h"
#include "config/buff/DataTriggerconditiontype.h"
#include "config/buff/DataTriggerevt.h"
#include "config/buff/targetzone/DataSfxself.h"
#include "config/buff/triggeraction/DataCombattips.h"
#include "config/buff/triggeraction/DataSystemplainnote.h"
#include "config/buff/triggercondition/DataConditionand.h"
#include "config/buff/triggercondition/DataHpgreaterthanorequal.h"
#include "config/buff/triggercondition/DataHpless.h"
#include "config/buff/triggercondition/DataMpgreaterorequaltocaster.h"
#include "config/common/DataSystemplainnote.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::Buff::DataBuff;
using EffectorCfg::Buff::DataTarget;
using EffectorCfg::Buff::DataTargettype;
using EffectorCfg::Buff::DataTargetzone;
using EffectorCfg::Buff::DataTargetzonetype;
using EffectorCfg::Buff::DataTriggeraction;
using EffectorCfg::Buff::DataTriggeractiontype;
using EffectorCfg::Buff::DataTriggercondition;
using EffectorCfg::Buff::DataTriggerconditions;
using EffectorCfg::Buff::DataTriggerconditiontype;
using EffectorCfg::Buff::DataTriggerevt;
using tabletest::BytesLeft;
using tabletest::StreamOver;
using tabletest::Texts;
using Strings = std::vector<std::string>;

// The tables are reached through static calls and outlive a test, so they are emptied on both
// sides of one; rows left behind would let ids resolve that a test means to be missing. The error
// collector starts empty for each test, because gtest builds a new fixture object every time.
class TriggerTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors errors;
};

using tabletest::LoadNamed;

// Every named row of T, ids from 1, one name written as `rename` says.
template <class T>
void LoadAllNames(Config::LoadErrors& errors,
                  const std::function<void(StreamWriter&, std::int32_t, std::string)>& row,
                  const std::string& skip = "", const std::string& blanks = "") {
    StreamWriter w;
    // The names are gathered first because the row count leads the stream and has to leave out the
    // skipped name. Ids are then given without gaps: with one name skipped out of n, the rows run
    // from 1 to n - 1.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < T::kNamedRowCount; ++i)
        if (T::NamedRowNames()[i] != skip) names.push_back(T::NamedRowNames()[i]);
    w.Int32(static_cast<std::int32_t>(names.size()));
    std::int32_t id = 1;
    // A name equal to `blanks` gets one blank on both sides, so "HpLess" is written as " HpLess ".
    // Tests use this to show that binding trims while the stored name does not.
    for (const std::string& n : names)
        row(w, id++, n == blanks ? " " + n + " " : n);
    T::Initialize(*StreamOver(w), errors);
}

// Buffs of the given ids (class 1, empty logic).
void LoadBuffs(Config::LoadErrors& errors, const std::vector<std::int32_t>& ids) {
    StreamWriter w;
    w.Int32(static_cast<std::int32_t>(ids.size()));
    // Nothing in the stream marks where a row ends, so the calls below must supply the columns in
    // the order and widths the reader takes them. One column too few would shift all later rows.
    for (std::int32_t id : ids) {
        w.Int32(id)
            .String("")
            .String("")
            .String("")
            .Int32(0)
            .Bool(false)
            .String("")
            .Bool(false)
            .Int32(0)
            .Int32(0);
        w.String("")
            .String("")
            .Int32(0)
            .Int32(0)
            .Int32(0)
            .Bool(false)
            .Bool(false)
            .Int32(1)
            .Int32(0)
            .Int32(0)
            .Int32(0);
        w.String("");
    }
    DataBuff::Initialize(*StreamOver(w), errors);
}

// A value written by `write`, then an 8-byte tail; what a reader made of it.
struct KindCase {
    // Serves as the label in failure messages and, where a record is expected, as the text its
    // KindName() must return. For an accepted kind it therefore has to match the written name
    // exactly.
    const char* what;
    std::function<void(StreamWriter&)> write;
    std::string text;  // Empty: no record.
};

// Family is the base type whose _create reads a kind name and then the columns of that kind. The
// value is checked for its text, its kind name and the number of bytes it took.
template <class Family>
void ExpectKinds(const std::vector<KindCase>& cases, const char* column) {
    for (const KindCase& c : cases) {
        StreamWriter w;
        c.write(w);
        // The tail makes a wrong width visible in both directions: a reader that takes too much
        // eats into these 8 bytes, one that takes too little leaves more than 8.
        w.Int32(77).Int32(78);
        auto s = StreamOver(w);
        const auto value = Family::_create(*s, column);
        if (c.text.empty()) {
            EXPECT_EQ(value, nullptr) << c.what;
        } else {
            // A failed ASSERT returns from this helper alone: the remaining cases are skipped, but
            // the calling test carries on with its next statement.
            ASSERT_NE(value, nullptr) << c.what;
            EXPECT_EQ(value->ToString(), c.text) << c.what;
            EXPECT_STREQ(value->KindName(), c.what);
        }
        // Checked for refused names too. An unknown kind must take its name and nothing more,
        // otherwise whatever follows it in a table would be read from the wrong place.
        EXPECT_EQ(BytesLeft(*s), 8u) << c.what << ": the value took more or less than its columns";
    }
}

// ---- target zones and buff.target

// After the name: 4 bytes for the kinds of one _dummy, 1 for FullScene, 33
// for Cube and Cylinder (the offset, three floats, the height band of 9)
// and 37 for Ring.
TEST_F(TriggerTables, ZonesTakeTheirBytesAfterTheName) {
    // Writes the name and then raw bytes, the first being 1 and the rest 0. Four such bytes, 01 00
    // 00 00, read as the integer 1 and a single one as true, which gives the expected texts "(1)"
    // and "(True)".
    const auto zone = [](StreamWriter& w, const char* name, int bytes) {
        w.String(name);
        for (int i = 0; i < bytes; ++i)
            w.Byte(i == 0 ? 1 : 0);
    };
    ExpectKinds<DataTargetzone>(
        {{"Self", [&](StreamWriter& w) { zone(w, "Self", 4); }, "(1)"},
         {"Caster", [&](StreamWriter& w) { zone(w, "Caster", 4); }, "(1)"},
         {"Sender", [&](StreamWriter& w) { zone(w, "Sender", 4); }, "(1)"},
         {"LockedTarget", [&](StreamWriter& w) { zone(w, "LockedTarget", 4); }, "(1)"},
         {"SfxSelf", [&](StreamWriter& w) { zone(w, "SfxSelf", 4); }, "(1)"},
         {"FullScene", [&](StreamWriter& w) { zone(w, "FullScene", 1); }, "(True)"},
         {"Cube",
          [](StreamWriter& w) {
              // The eight floats all differ, so two columns read in swapped order would change the
              // text. They make 32 bytes and the flag adds one, which gives the 33 stated above.
              w.String("Cube").Single(1).Single(2).Single(3).Single(45).Single(4).Single(5);
              w.Single(-1).Single(2.5f).Bool(false);
          },
          "((1,2,3),45,4,5,(-1,2.5,False))"},
         {"Cylinder",
          [](StreamWriter& w) {
              w.String("Cylinder").Single(0).Single(0).Single(0).Single(0).Single(3).Single(90);
              w.Single(0).Single(1).Bool(true);
          },
          "((0,0,0),0,3,90,(0,1,True))"},
         {"Ring",
          [](StreamWriter& w) {
              w.String("Ring").Single(0).Single(0).Single(0).Single(0).Single(2).Single(6).Single(180);
              w.Single(0).Single(1).Bool(true);
          },
          "((0,0,0),0,2,6,180,(0,1,True))"},
         {"cube", [](StreamWriter& w) { w.String("cube"); }, ""},
         {" Self", [](StreamWriter& w) { w.String(" Self"); }, ""},
         {"", [](StreamWriter& w) { w.String(""); }, ""}},
        "ZoneType");
}

// A zone and its kind-table row are separate things: the zone is made from the name in the stream,
// and type() then looks for the row bound to that kind.
TEST_F(TriggerTables, ZoneTypeIsTheKindTableRowOfTheKindName) {
    LoadNamed<DataTargetzonetype>(errors, {{1, "Self"}, {2, " Cube "}});
    // Loading reports the named rows that the table failed to supply. SfxSelf comes last among
    // those reports, so checking the back of the list is enough to prove that its row is absent.
    EXPECT_EQ(errors.Errors.back().ToString(), "EnumNull, buff.targetzonetype, SfxSelf, , ");
    auto s = StreamOver(StreamWriter()
                            .String("SfxSelf")
                            .Int32(0)
                            .String("Cube")
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Single(0)
                            .Bool(false));
    // Both zones come from one stream, so the second is read correctly only if the first took
    // exactly its name and one integer.
    const auto sfx = DataTargetzone::_create(*s);
    const auto cube = DataTargetzone::_create(*s);
    // A missing kind row does not stop the zone from being made; it leaves type() null. Code that
    // uses type() has to allow for that.
    EXPECT_EQ(sfx->type(), nullptr);
    // The table row was written as " Cube " and the zone as "Cube". They meet because the row is
    // bound by its trimmed name.
    EXPECT_EQ(cube->type(), DataTargetzonetype::Cube());
    EXPECT_EQ(DataTargetzonetype::Cube()->Id, 2);
    EXPECT_NE(dynamic_cast<const EffectorCfg::Buff::Targetzone::DataSfxself*>(sfx.get()), nullptr);
}

// A target row: Id, IsReferCaster, MaxTarget, TargetTypes, MarkBuffCfgId, then the zone.
StreamWriter& TargetRow(StreamWriter& w, std::int32_t id, const std::vector<std::int32_t>& types,
                        std::int32_t mark) {
    return w.Int32(id).Bool(true).Int32(5).Int32List(types).Int32(mark);
}

TEST_F(TriggerTables, TargetsLinkTheirTypesAndMarkBuffAndNeverTheirZone) {
    // Target types 1 and 2 are loaded and 9 is not; buff 30 is loaded and 31 is not. The rows
    // below mix these ids to tell hits from misses.
    DataTargettype::Initialize(
        *StreamOver(StreamWriter().Int32(2).Int32(1).String("Self").Int32(10).Int32(2).String("").Int32(0)),
        errors);
    LoadBuffs(errors, {30});
    // Drops whatever the setup loads reported, so that the exact list compared below holds nothing
    // but the reports of the targets.
    errors = {};
    StreamWriter w;
    w.Int32(4);
    TargetRow(w, 1, {1, 9, 2}, 0).String("Self").Int32(0);
    TargetRow(w, 2, {}, 30).String("FullScene").Bool(true);
    TargetRow(w, 3, {9}, 31).String("cube");  // no zone; the next row starts right here
    TargetRow(w, 4, {1}, 0).String("Caster").Int32(3);
    DataTarget::Initialize(*StreamOver(w), errors);
    // Reading and linking are two steps. Resolve looks the ids up in the other tables, so those
    // must be loaded before it runs.
    DataTarget::Resolve(errors);
    EXPECT_EQ(DataTarget::Get(1)->ToString(), "(1,True,5,[1, 9, 2],0,(0))");
    // Where no zone was made, the text keeps the comma and leaves the place after it empty.
    EXPECT_EQ(DataTarget::Get(3)->ToString(), "(3,True,5,[9],31,)");
    EXPECT_EQ(DataTarget::Get(3)->ZoneType, nullptr);
    // Row 4 follows the row with the unknown zone, so its correct values prove that reading picked
    // up again at the right byte.
    EXPECT_EQ(DataTarget::Get(4)->ToString(), "(4,True,5,[1],0,(3))");
    // The linked list runs parallel to the ids: {1, 9, 2} gives row 1, null, row 2. A miss keeps
    // its slot, so an index means the same in both lists, and a reader must expect null entries.
    EXPECT_EQ(DataTarget::Get(1)->RefTargetTypes,
              (std::vector<const DataTargettype*>{DataTargettype::Self(), nullptr, DataTargettype::Get(2)}));
    EXPECT_TRUE(DataTarget::Get(2)->RefTargetTypes.empty());
    EXPECT_EQ(DataTarget::Get(1)->NullableRefMarkBuffCfgId, nullptr);  // 0 names no buff: silent
    EXPECT_EQ(DataTarget::Get(2)->NullableRefMarkBuffCfgId, DataBuff::Get(30));
    // Row 3 also names mark buff 31, which is not loaded, yet the reports cover the missing target
    // types alone. A miss in the nullable buff reference stays silent, not just the value 0.
    const Strings expected = {"RefNull, buff.target, (1,True,5,[1, 9, 2],0,(0)), TargetTypes, 9",
                              "RefNull, buff.target, (3,True,5,[9],31,), TargetTypes, 9"};
    EXPECT_EQ(Texts(errors.Errors), expected);
    // Resolving again builds the lists afresh and reports again.
    Config::LoadErrors again;
    // A second collector keeps the two runs apart. Were the lists appended to instead of rebuilt,
    // row 1 would now hold 6 entries and not 3.
    DataTarget::Resolve(again);
    EXPECT_EQ(Texts(again.Errors), expected);
    EXPECT_EQ(DataTarget::Get(1)->RefTargetTypes.size(), 3u);
}

// ---- trigger actions

TEST_F(TriggerTables, ActionKindsTakeExactlyTheirColumns) {
    // DisableDrop has a named row in the kind table, as the next test shows, but makes no record
    // here, so a known type row does not imply a readable action. Kind names are matched exactly:
    // a different first letter or a trailing blank gives null. TeleportInCurScene writes the count
    // 2 before its two strings, which is why its text is a list with no separate 2.
    ExpectKinds<DataTriggeraction>(
        {{"CombatTips", [](StreamWriter& w) { w.String("CombatTips").Int32(7).Single(2.5f); }, "(7,2.5)"},
         {"Drop", [](StreamWriter& w) { w.String("Drop").Int32(4); }, "(4)"},
         {"DoNothing", [](StreamWriter& w) { w.String("DoNothing").Int32(0); }, "(0)"},
         {"SystemPlainNote", [](StreamWriter& w) { w.String("SystemPlainNote").Int32(12).Bool(true); },
          "(12,True)"},
         {"AddBuff",
          [](StreamWriter& w) {
              w.String("AddBuff").Int32List({1, 2}).Bool(false).Bool(true);
          },
          "([1, 2],False,True)"},
         {"RandomCreateMonster",
          [](StreamWriter& w) { w.String("RandomCreateMonster").String("g").Int32List({3}).Int32List({}); },
          "(g,[3],[])"},
         {"TeleportInCurScene",
          [](StreamWriter& w) { w.String("TeleportInCurScene").Int32(2).String("p1").String("p2"); },
          "([p1, p2])"},
         {"FindTargetAndAddBuffToTarget",
          [](StreamWriter& w) { w.String("FindTargetAndAddBuffToTarget").Int32(1).Int32(2).Int32(3); },
          "(1,2,3)"},
         {"DisableDrop", [](StreamWriter& w) { w.String("DisableDrop"); }, ""},
         {"combatTips", [](StreamWriter& w) { w.String("combatTips"); }, ""},
         {"Drop ", [](StreamWriter& w) { w.String("Drop "); }, ""}},
        "Action");
}

TEST_F(TriggerTables, ActionTypeTableAndTheFourLinkingKinds) {
    // The table gets all its named rows but SystemPlainNote, and CombatTips is written with blanks
    // around it. The single report expected below shows that the padded name still binds.
    LoadAllNames<DataTriggeractiontype>(
        errors, [](StreamWriter& w, std::int32_t id, std::string name) { w.Int32(id).String(name).Int32(0); },
        "SystemPlainNote", "CombatTips");
    EXPECT_EQ(errors.Errors.back().ToString(), "EnumNull, buff.triggeractiontype, SystemPlainNote, , ");
    EXPECT_EQ(errors.Errors.size(), 1u);
    EXPECT_NE(DataTriggeractiontype::DisableDrop(), nullptr);
    // Trimming applies to the binding alone; the row keeps its name as it was read.
    EXPECT_EQ(DataTriggeractiontype::CombatTips()->Name, " CombatTips ");

    // From here on buff 10 and note 12 can be found, while buffs 97, 98 and 99 and note 13 cannot.
    LoadBuffs(errors, {10});
    StreamWriter notes;
    notes.Int32(1).Int32(12).String("x");
    // Takes the reports of the note table, which this test does not look at.
    Config::LoadErrors ignored;
    EffectorCfg::Notify::DataSystemplainnote::Initialize(*StreamOver(notes), ignored);
    errors = {};
    // Eight actions are written back to back with no count in front. Their order matters: index 6
    // below is the note with id 12 and index 7 is CombatTips.
    StreamWriter w;
    w.String("AddBuffToCaster").Int32List({10, 99}).String("AddBuffToCaster").Int32List({});
    // AddBuff names two missing buffs on purpose. It does not link its list, so neither of them
    // appears among the expected reports.
    w.String("AddBuff").Int32List({98, 99}).Bool(false).Bool(false);
    w.String("AddBuffToDamageSender")
        .Int32List({98, 99})
        .String("AddBuffToDamageReceiver")
        .Int32List({10, 97});
    w.String("SystemPlainNote").Int32(13).Bool(false).String("SystemPlainNote").Int32(12).Bool(true);
    w.String("CombatTips").Int32(7).Single(2.5f);
    auto s = StreamOver(w);
    std::vector<std::shared_ptr<DataTriggeraction>> actions;
    for (int i = 0; i < 8; ++i)
        actions.push_back(DataTriggeraction::_create(*s));
    EXPECT_EQ(BytesLeft(*s), 0u);
    // The actions are resolved in stream order and the ids of a list from first to last, which
    // fixes the order of the reports compared next.
    for (const auto& a : actions)
        a->_resolve(errors);
    // An action reports under its kind name, in the place where a target row puts its table name.
    // Buff 10 and the empty list add nothing, and the lists with misses give one report for each
    // missing id.
    EXPECT_EQ(Texts(errors.Errors), (Strings{"RefNull, AddBuffToCaster, ([10, 99]), bufflist, 99",
                                             "RefNull, AddBuffToDamageSender, ([98, 99]), bufflist, 98",
                                             "RefNull, AddBuffToDamageSender, ([98, 99]), bufflist, 99",
                                             "RefNull, AddBuffToDamageReceiver, ([10, 97]), bufflist, 97",
                                             "RefNull, SystemPlainNote, (13,False), cfgid, 13"}));
    const auto* note =
        dynamic_cast<const EffectorCfg::Buff::Triggeraction::DataSystemplainnote*>(actions[6].get());
    ASSERT_NE(note, nullptr);
    // SystemPlainNote links to a row of the notify table; the kind class and that row type share a
    // name but live in different namespaces.
    EXPECT_EQ(note->RefCfgid, EffectorCfg::Notify::DataSystemplainnote::Get(12));
    EXPECT_EQ(note->type(), nullptr);  // the kind table lacks that row
    EXPECT_EQ(actions[7]->type(), DataTriggeractiontype::CombatTips());
    const auto* tips =
        dynamic_cast<const EffectorCfg::Buff::Triggeraction::DataCombattips*>(actions[7].get());
    // The text id stays a plain number: 7 matches no row loaded here, and no report above mentions
    // it.
    EXPECT_EQ(tips->Uitextid, 7);
    EXPECT_EQ(tips->Duration, 2.5f);
}

// ---- trigger conditions

TEST_F(TriggerTables, ConditionKindsTakeExactlyTheirColumns) {
    // As with actions, a kind name must match exactly, and a refused one costs its name alone. The
    // single columns are written with differing types, so an integer, a float and a flag show up
    // as "(30)", "(1.5)" and "(False)".
    ExpectKinds<DataTriggercondition>(
        {{"HpLess", [](StreamWriter& w) { w.String("HpLess").Int32(30); }, "(30)"},
         {"NoCondition", [](StreamWriter& w) { w.String("NoCondition").Int32(0); }, "(0)"},
         {"IdelRole", [](StreamWriter& w) { w.String("IdelRole").Int32(1); }, "(1)"},
         {"LethalDamage", [](StreamWriter& w) { w.String("LethalDamage").Int32(2); }, "(2)"},
         {"FindBuff", [](StreamWriter& w) { w.String("FindBuff").Bool(true).Int32(5); }, "(True,5)"},
         {"OverDistance", [](StreamWriter& w) { w.String("OverDistance").Single(1.5f); }, "(1.5)"},
         {"OtherHasBuffByDistanceLimit",
          [](StreamWriter& w) { w.String("OtherHasBuffByDistanceLimit").Single(3).Int32(4); }, "(3,4)"},
         {"ConditionOr",
          [](StreamWriter& w) {
              w.String("ConditionOr").Int32List({1, 2});
          },
          "([1, 2])"},
         {"MpGreaterOrEqualToCaster",
          [](StreamWriter& w) { w.String("MpGreaterOrEqualToCaster").Bool(false); }, "(False)"},
         {"hpLess", [](StreamWriter& w) { w.String("hpLess"); }, ""},
         {" HpLess", [](StreamWriter& w) { w.String(" HpLess"); }, ""},
         {"HpLess ", [](StreamWriter& w) { w.String("HpLess "); }, ""}},
        "Condition");
    // The text does not name the kind.
    const EffectorCfg::Buff::Triggercondition::DataHpless less(30);
    const EffectorCfg::Buff::Triggercondition::DataHpgreaterthanorequal more(30);
    EXPECT_EQ(less.ToString(), more.ToString());
    // Equality weighs the kind as well as the number, so ToString() cannot serve as a key that
    // tells conditions of different kinds apart.
    EXPECT_FALSE(less.Equals(&more));
}

TEST_F(TriggerTables, ConditionTypeTableBindsTrimmedNamesAndTypeFollowsIt) {
    // MpGreaterOrEqualToCaster gets no row and HpLess is written with blanks, so one load covers
    // both an unbound name and a trimmed one.
    LoadAllNames<DataTriggerconditiontype>(
        errors, [](StreamWriter& w, std::int32_t id, std::string name) { w.Int32(id).String(name); },
        "MpGreaterOrEqualToCaster", "HpLess");
    EXPECT_EQ(Texts(errors.Errors),
              Strings{"EnumNull, buff.triggerconditiontype, MpGreaterOrEqualToCaster, , "});
    auto s =
        StreamOver(StreamWriter().String("HpLess").Int32(30).String("MpGreaterOrEqualToCaster").Bool(true));
    const auto hp = DataTriggercondition::_create(*s);
    const auto mp = DataTriggercondition::_create(*s);
    EXPECT_EQ(hp->type(), DataTriggerconditiontype::HpLess());
    // The row reached through type() still carries its blanks, so its Name differs from the kind
    // name that led to it.
    EXPECT_EQ(hp->type()->Name, " HpLess ");
    EXPECT_EQ(mp->type(), nullptr);
    // The record has its proper class although its type row is missing: the class follows from the
    // name in the stream and not from the table.
    EXPECT_NE(
        dynamic_cast<const EffectorCfg::Buff::Triggercondition::DataMpgreaterorequaltocaster*>(mp.get()),
        nullptr);
}

TEST_F(TriggerTables, CombinationsLookTheirRowsUpWithoutRecursing) {
    LoadBuffs(errors, {5});
    // Ids are handed out from 1, so logic type 1 exists while 500 lies beyond the named rows. The
    // two HasBuffLogic rows below rely on that.
    LoadAllNames<EffectorCfg::Buff::DataBufflogictype>(
        errors, [](StreamWriter& w, std::int32_t id, std::string name) {
            w.Int32(id).String(name).Bool(false).Int32(0).String("").String("").Bool(false).Bool(false).Bool(
                false);
        });
    errors = {};
    StreamWriter w;
    // Six rows follow, with ids 3 to 8. A row is its id and then one condition, whose own columns
    // come straight after the kind name.
    w.Int32(6);
    w.Int32(3).String("ConditionAnd").Int32List({3, 99});  // itself, and a row that does not exist
    w.Int32(4).String("ConditionOr").Int32List({5});       // 4 and 5 name each other
    w.Int32(5).String("ConditionOr").Int32List({4});
    w.Int32(6).String("ConditionAnd").Int32List({});
    w.Int32(7).String("HasBuffLogic").Int32(500);
    w.Int32(8).String("HasBuffLogic").Int32(1);
    DataTriggerconditions::Initialize(*StreamOver(w), errors);
    // Linking fetches row pointers and does not resolve the rows it finds. If it did, row 3 would
    // call itself without end, and rows 4 and 5 would call each other.
    DataTriggerconditions::Resolve(errors);
    using EffectorCfg::Buff::Triggercondition::DataConditionand;
    // The row holds its condition through the base type, so the cast both proves the kind and
    // gives access to the linked rows.
    const auto* three =
        dynamic_cast<const DataConditionand*>(DataTriggerconditions::Get(3)->ContionType.get());
    ASSERT_NE(three, nullptr);
    // The first entry points back to the row that owns the list. Code that walks these links must
    // not assume that they form a tree.
    EXPECT_EQ(three->RefConditions,
              (std::vector<const DataTriggerconditions*>{DataTriggerconditions::Get(3), nullptr}));
    // The text prints the ids and not the linked rows, so it ends even for a row that names
    // itself.
    EXPECT_EQ(DataTriggerconditions::Get(3)->ToString(), "(3,([3, 99]))");
    const auto* six = dynamic_cast<const DataConditionand*>(DataTriggerconditions::Get(6)->ContionType.get());
    EXPECT_TRUE(six->RefConditions.empty());
    // Rows 4 and 5 find each other, row 6 has nothing to look up and row 8 finds logic type 1, so
    // two reports are left.
    EXPECT_EQ(Texts(errors.Errors), (Strings{"RefNull, ConditionAnd, ([3, 99]), conditions, 99",
                                             "RefNull, HasBuffLogic, (500), bufflogictype, 500"}));
}

TEST_F(TriggerTables, OnlyTheLinkingBuffConditionsReportAMissingBuff) {
    // Buff 5 is the one buff loaded, so the 9 used below is missing for every kind that looks it
    // up.
    LoadBuffs(errors, {5});
    errors = {};
    StreamWriter w;
    // HasBuff, FindBuff, DamageSenderHasBuff and HasBuffClass are all given 9 and stay silent,
    // because they keep it as a plain number. The last value, NotHasBuff with 5, shows that a
    // linking kind is silent too when its buff exists.
    w.String("HasBuff").Int32(9).Int32(1).String("FindBuff").Bool(true).Int32(9);
    w.String("DamageSenderHasBuff").Bool(false).Int32(9).String("HasBuffClass").Int32(9).Int32(9);
    w.String("NotHasBuff").Int32(9).String("HasBuffBySameCaster").Int32(9).Int32(2);
    w.String("OtherHasBuffByDistanceLimit").Single(1).Int32(9).String("NotHasBuff").Int32(5);
    auto s = StreamOver(w);
    // The loop count must equal the number of values written above; the check for zero bytes left
    // confirms that it does.
    for (int i = 0; i < 8; ++i)
        DataTriggercondition::_create(*s)->_resolve(errors);
    EXPECT_EQ(BytesLeft(*s), 0u);
    EXPECT_EQ(Texts(errors.Errors), (Strings{"RefNull, NotHasBuff, (9), buffid, 9",
                                             "RefNull, HasBuffBySameCaster, (9,2), buffid, 9",
                                             "RefNull, OtherHasBuffByDistanceLimit, (1,9), buffid, 9"}));
}

// ---- buff.triggerevt

TEST_F(TriggerTables, EventsAreKeyedByTheNameAsReadAndBoundByItTrimmed) {
    // The three names differ as keys, because blanks count there, but rows 2 and 3 become the same
    // name once trimmed. Both rows stay in the table and compete for one named accessor.
    LoadNamed<DataTriggerevt>(errors, {{1, "Relive "}, {2, "RecvDamage"}, {3, " RecvDamage"}});
    EXPECT_EQ(DataTriggerevt::Get("Relive"), nullptr);
    EXPECT_EQ(DataTriggerevt::Get("Relive "), DataTriggerevt::Relive());
    // The later row wins the binding, and the duplicate is reported against it. Row 2 can still be
    // found under its own exact name.
    EXPECT_EQ(DataTriggerevt::RecvDamage(), DataTriggerevt::Get(" RecvDamage"));
    EXPECT_EQ(DataTriggerevt::Get("RecvDamage")->Id, 2);
    EXPECT_EQ(errors.Errors.front().ToString(), "EnumDup, buff.triggerevt, (3, RecvDamage), , ");
    EXPECT_EQ(errors.Errors.back().ToString(), "EnumNull, buff.triggerevt, CastProfessionSkill, , ");
    // One report for the duplicate and fifteen for named events that were given no row.
    EXPECT_EQ(errors.Errors.size(), 1u + 15u);
    // Hash and equality go by the name alone.
    EXPECT_EQ(DataTriggerevt::Get("RecvDamage")->GetHashCode(), Config::HashOf(std::string("RecvDamage")));
    // Two keys that are equal as read are not a reportable error: the load throws. Names that are
    // equal only after trimming merely report, as above.
    EXPECT_THROW(LoadNamed<DataTriggerevt>(errors, {{1, "A"}, {2, "A"}}), Config::DuplicateKeyError);
}

}  // namespace
