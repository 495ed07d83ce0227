// The synthesised pack and its mutations for the skill and buff tables:
// every kind of the skill-logic, target-zone, trigger-condition,
// trigger-action, buff-logic and damage-modifier families is written, read
// back and linked with no load problem, and each mutation gives exactly its
// problems.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/TableRoutes.h"
#include "config/buff/DataBuff.h"
#include "config/buff/DataBuffclass.h"
#include "config/buff/DataAddattackby.h"
#include "config/buff/DataAddattackbytype.h"
#include "config/buff/DataAdddamagepercentby.h"
#include "config/buff/DataAdddamagepercentbytype.h"
#include "config/buff/DataBufflogic.h"
#include "config/buff/DataBufflogictype.h"
#include "config/buff/DataRealdamageadd.h"
#include "config/buff/bufflogic/DataDamage.h"
#include "config/buff/DataEffectdamagetype.h"
#include "config/buff/DataEvt2action.h"
#include "config/buff/DataSceneeffect.h"
#include "config/buff/DataTarget.h"
#include "config/buff/DataTargettype.h"
#include "config/buff/DataTargetzonetype.h"
#include "config/buff/DataTriggeraction.h"
#include "config/buff/DataTriggeractiontype.h"
#include "config/buff/DataTriggercondition.h"
#include "config/buff/DataTriggerconditions.h"
#include "config/buff/DataTriggerconditiontype.h"
#include "config/buff/DataTriggerevt.h"
#include "config/fixtures/PackMutation.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/PatternModels.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/TableStore.h"
#include "config/npc/DataMonster.h"
#include "config/pattern/DataBufflogicvalues.h"
#include "config/profession/DataProfessionskill.h"
#include "config/skill/DataCombofollowskill.h"
#include "config/skill/DataComboskill.h"
#include "config/skill/DataCurve.h"
#include "config/skill/DataSkill.h"
#include "config/skill/DataSkilllevel.h"
#include "config/skill/DataSkilllogic.h"
#include "config/skill/DataSkilllogictype.h"
#include "engine/log/Log.h"
#include "tests/config/PackLoadSupport.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::Mutation;
using Config::Fixtures::SynthPack;
using Config::Fixtures::SynthTable;
using EffectorCfg::CSVProcessor;
using tabletest::Texts;
using Strings = std::vector<std::string>;
namespace Buff = EffectorCfg::Buff;
namespace Skill = EffectorCfg::Skill;

using tabletest::Added;
using tabletest::Dispatch;
using tabletest::LoadByModels;
using tabletest::ResetEverything;

// Loads whole synthesised packs and compares what the tables hold, and the problems they report,
// with what the pack or its mutation predicts. Table rows outlive a test, so everything is reset
// around each one, and the loops below reset again before loading another pack.
class SkillBuffPack : public ::testing::Test {
protected:
    void SetUp() override { ResetEverything(); }
    void TearDown() override { ResetEverything(); }
    // Lives as long as the test, so the mutation test can also search it for the notes a misspelt
    // kind must leave.
    engine::LogCapture log;  // keeps the misspelt kinds' notes out of the output
};

using tabletest::ExpectEveryNamedRowBound;
using tabletest::ExpectRowTexts;

// The names are taken from the family itself, so a new kind is expected as soon as it is listed
// there. As a set, the result ignores order and repeats, and comparing it for equality catches a
// kind that is absent as well as one that does not belong.
template <class Family>
std::set<std::string> AllKinds() {
    return std::set<std::string>(Family::KindNames(), Family::KindNames() + Family::kKindCount);
}

// Notes the record model of a family value, then goes down into its items whatever the value's own
// type is, so kinds inside lists, records and other kinds are found too. A family value without a
// record adds nothing itself. Since out is a set of pointers, a kind used many times counts once.
void KindsIn(const Config::Fixtures::SynthValue& v, std::set<const Config::Fixtures::RecordModel*>& out) {
    if (v.type == Config::Fixtures::ValueType::Family && v.record) out.insert(v.record);
    for (const auto& item : v.items)
        KindsIn(item, out);
}

// Gives the row index that DropRow expects. The name must match exactly, and the table must have a
// name column. An unknown name throws, so a renamed row stops the test and does not lead to some
// other row being dropped.
std::size_t RowNamed(const SynthPack& pack, const std::string& table, const std::string& name) {
    const SynthTable& t = pack.At(table);
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (t.rows[i].columns[t.model->nameColumn].text == name) return i;
    throw std::out_of_range(name);
}

TEST_F(SkillBuffPack, EveryKindAndReferenceOfTheSkillAndBuffTablesLoads) {
    // Built from the table models alone. The pattern models, which hold the trigger-action test
    // table, join in the last test.
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    const Added added = Dispatch(pack);
    // The message after the check is evaluated only when the check fails, so front is not called
    // on an empty list.
    EXPECT_TRUE(added.errors.empty()) << added.errors.front();
    EXPECT_TRUE(added.warnings.empty()) << added.warnings.front();

    ExpectRowTexts<Skill::DataSkill>(pack);
    ExpectRowTexts<Skill::DataSkilllevel>(pack);
    ExpectRowTexts<Skill::DataComboskill>(pack);
    ExpectRowTexts<Skill::DataCurve>(pack);
    ExpectRowTexts<Buff::DataBuff>(pack);
    ExpectRowTexts<Buff::DataBufflogictype>(pack);
    ExpectRowTexts<Buff::DataTarget>(pack);
    ExpectRowTexts<Buff::DataTriggerconditions>(pack);
    ExpectRowTexts<Buff::DataTriggeractiontype>(pack);
    ExpectRowTexts<Buff::DataTriggerevt>(pack);
    ExpectEveryNamedRowBound<Skill::DataSkilllogictype>();
    ExpectEveryNamedRowBound<Buff::DataBuffclass>();
    ExpectEveryNamedRowBound<Buff::DataBufflogictype>();
    ExpectEveryNamedRowBound<Buff::DataEffectdamagetype>();
    ExpectEveryNamedRowBound<Buff::DataSceneeffect>();
    ExpectEveryNamedRowBound<Buff::DataTargettype>();
    ExpectEveryNamedRowBound<Buff::DataTargetzonetype>();
    ExpectEveryNamedRowBound<Buff::DataTriggeractiontype>();
    ExpectEveryNamedRowBound<Buff::DataTriggerconditiontype>();
    ExpectEveryNamedRowBound<Buff::DataTriggerevt>();

    // Every kind shows up, and each one's type() is its kind-table row.
    std::set<std::string> logics, zones, conditions;
    // Collects the kinds met while checking each row. The null check has to be an ASSERT, because
    // the lines after it follow the pointer; a plain EXPECT would carry on and crash.
    for (const auto* r : Skill::DataSkilllevel::All()) {
        ASSERT_NE(r->SkillLogic, nullptr) << r->ToString();
        // Two routes to one name: KindName comes from the record, while type leads to the row of
        // the kind table. Their agreement shows that the record was tied to the right row.
        logics.insert(r->SkillLogic->KindName());
        EXPECT_EQ(r->SkillLogic->type()->Name, r->SkillLogic->KindName());
        EXPECT_NE(r->RefSkillId, nullptr) << r->ToString();
    }
    for (const auto* r : Buff::DataTarget::All()) {
        ASSERT_NE(r->ZoneType, nullptr) << r->ToString();
        zones.insert(r->ZoneType->KindName());
        EXPECT_EQ(r->ZoneType->type()->Name, r->ZoneType->KindName());
        // A target may list several types, and each entry must have been resolved to a row.
        for (const auto* t : r->RefTargetTypes)
            EXPECT_NE(t, nullptr) << r->ToString();
    }
    for (const auto* r : Buff::DataTriggerconditions::All()) {
        ASSERT_NE(r->ContionType, nullptr) << r->ToString();
        conditions.insert(r->ContionType->KindName());
        EXPECT_EQ(r->ContionType->type()->Name, r->ContionType->KindName());
    }
    // Equality works both ways: no kind of the family may be absent from the loaded rows, and no
    // unknown one may appear.
    EXPECT_EQ(logics, AllKinds<Skill::DataSkilllogic>());
    EXPECT_EQ(zones, AllKinds<Buff::DataTargetzone>());
    EXPECT_EQ(conditions, AllKinds<Buff::DataTriggercondition>());

    // Mandatory references are set; the buff-logic column is absent for now.
    for (const auto* r : Skill::DataSkill::All()) {
        // Without this check an empty list would pass the loop below without anything having been
        // compared.
        EXPECT_FALSE(r->RefIgnoreBuffTypeSet.empty()) << r->ToString();
        for (const auto* t : r->RefIgnoreBuffTypeSet)
            EXPECT_NE(t, nullptr) << r->ToString();
    }
    for (const auto* r : Skill::DataComboskill::All()) {
        EXPECT_NE(r->RefSkillId, nullptr);
        // The follow-up skills are records inside the combo row, each with a reference of its own,
        // so they are checked apart from the reference of the row.
        for (const auto& f : *r->FollowSkills)
            EXPECT_NE(f->RefSkillId, nullptr) << f->ToString();
    }
    // Every buff's logic is a kind record; the "Damage" logics hold both
    // damage-modifier families, each kind of which shows up too.
    std::set<std::string> buffLogics, attackAdds, percentAdds;
    for (const auto* r : Buff::DataBuff::All()) {
        EXPECT_NE(r->RefBuffClass, nullptr) << r->ToString();
        ASSERT_NE(r->Logic, nullptr) << r->ToString();
        buffLogics.insert(r->Logic->KindName());
        EXPECT_EQ(r->Logic->type()->Name, r->Logic->KindName());
        // Only the damage logic carries the modifier families. For any other kind the cast gives
        // null and the row is done, its own kind having been recorded above.
        const auto* damage = dynamic_cast<const Buff::Bufflogic::DataDamage*>(r->Logic.get());
        if (!damage) continue;
        ASSERT_NE(damage->AttackAdd, nullptr) << r->ToString();
        ASSERT_NE(damage->DamageAddPercent, nullptr) << r->ToString();
        ASSERT_NE(damage->RealdamageAdd, nullptr) << r->ToString();
        ASSERT_NE(damage->RealdamageAdd->Add, nullptr) << r->ToString();
        // The flat attack bonus and the one inside RealdamageAdd belong to the same family, so
        // both feed one set. The coverage check below asks that the two places together show every
        // kind, not that each does so alone.
        for (const auto* add : {damage->AttackAdd.get(), damage->RealdamageAdd->Add.get()}) {
            attackAdds.insert(add->KindName());
            EXPECT_EQ(add->type()->Name, add->KindName());
        }
        percentAdds.insert(damage->DamageAddPercent->KindName());
        EXPECT_EQ(damage->DamageAddPercent->type()->Name, damage->DamageAddPercent->KindName());
    }
    // The modifier sets are filled only from damage logics, so these comparisons would also fail
    // if the pack had too few such buffs to carry every modifier kind.
    EXPECT_EQ(buffLogics, AllKinds<Buff::DataBufflogic>());
    EXPECT_EQ(attackAdds, AllKinds<Buff::DataAddattackby>());
    EXPECT_EQ(percentAdds, AllKinds<Buff::DataAdddamagepercentby>());
    ExpectEveryNamedRowBound<Buff::DataAddattackbytype>();
    ExpectEveryNamedRowBound<Buff::DataAdddamagepercentbytype>();

    // Every kind of every family is written somewhere in the pack.
    std::set<const Config::Fixtures::RecordModel*> written;
    // Looks at the pack itself and not at the loaded tables, so this also counts kinds in tables
    // that the checks above do not visit.
    for (const SynthTable& t : pack.tables)
        for (const auto& row : t.rows)
            for (const auto& v : row.columns)
                KindsIn(v, written);
    // The number of different kind records over all families in the table models. It is written
    // out by hand, so adding or removing a kind means changing it too.
    EXPECT_EQ(written.size(), 178u);
    for (const auto* r : EffectorCfg::Npc::DataMonster::All()) {
        // The normal skill is a single reference and the others form a list, so each is checked in
        // its own way.
        EXPECT_NE(r->RefNormalSkillID, nullptr);
        for (const auto* s : r->RefSkillIDList)
            EXPECT_NE(s, nullptr);
    }
    for (const auto* r : EffectorCfg::Profession::DataProfessionskill::All())
        EXPECT_NE(r->RefDodgeId, nullptr);
}

TEST_F(SkillBuffPack, MutationsOfTheSkillAndBuffTables) {
    // One unchanged pack serves every case. A mutation carries its own pack along with the
    // problems it should cause, so the cases do not build on one another.
    const SynthPack pack = SynthPack::Make({&Config::Fixtures::TableModels()});
    using Make = std::function<Mutation()>;
    // The cases are stored as functions, so a mutated pack is built only when its turn comes and
    // is gone before the next one. They cover dropped, renamed and doubled rows, misspelt kinds,
    // and a table that is not known.
    const std::vector<Make> cases = {
        [&] { return DropRow(pack, "skill.skill", 0); },
        [&] { return DropRow(pack, "skill.skill", 2); },
        [&] { return DropRow(pack, "buff.buff", 0); },
        [&] { return DropRow(pack, "buff.buffclass", RowNamed(pack, "buff.buffclass", "Buff")); },
        [&] { return DropRow(pack, "buff.bufflogictype", RowNamed(pack, "buff.bufflogictype", "Damage")); },
        [&] { return DropRow(pack, "buff.triggerconditions", 0); },
        [&] { return DropRow(pack, "buff.targettype", 1); },
        [&] { return RenameNamedRow(pack, "buff.triggeractiontype", "DisableDrop"); },
        [&] { return RenameNamedRow(pack, "buff.triggerevt", "Relive"); },  // the name is the key
        [&] { return RenameNamedRow(pack, "skill.skilllogictype", "Hunt"); },
        [&] { return DuplicateNamedRow(pack, "buff.triggerevt", "RecvDamage"); },
        [&] { return DuplicateNamedRow(pack, "buff.targetzonetype", "Ring"); },
        [&] { return DuplicateNamedRow(pack, "buff.bufflogictype", "EffectBuff"); },
        [&] { return MisspellKind(pack, "buff.target"); },
        [&] { return MisspellKind(pack, "skill.skilllevel"); },
        [&] { return MisspellKind(pack, "buff.triggerconditions"); },
        [&] { return MisspellKind(pack, "buff.buff"); },
        [&] { return DropRow(pack, "buff.addattackbytype", RowNamed(pack, "buff.addattackbytype", "NoAdd")); },
        [&] { return DropRow(pack, "common.fightattrs", 0); },
        [&] { return DropRow(pack, "buff.sceneeffect", 0); },
        [&] { return DropRow(pack, "buff.bufflogickey", 1); },
        [&] { return RenameNamedRow(pack, "buff.adddamagepercentbytype", "NoAdd"); },
        [&] { return DuplicateNamedRow(pack, "buff.addattackbytype", "ReceiverAttrs"); },
        [&] { return DuplicateNamedRow(pack, "buff.bufflogictype", "ClientReverse"); },
        [&] { return AddUnknownTable(pack, "buff.nothing"); },
    };
    std::set<std::string> seen;
    for (const Make& make : cases) {
        // Clears the rows and bindings of the case before, so that a dropped row cannot still be
        // found from an earlier load.
        ResetEverything();
        const Mutation m = make();
        const Added added = Dispatch(m.pack);
        // Whole lists are compared, so an extra problem, a lost one or a change of order fails as
        // surely as a wrong text. The description of the mutation tells which case it was.
        EXPECT_EQ(added.errors, Texts(m.expected.Errors)) << m.what;
        EXPECT_EQ(added.warnings, Texts(m.expected.Warns)) << m.what;
        // Some effects appear in the log and not in the problem lists, so the expected notes are
        // searched for separately.
        for (const std::string& text : m.logs)
            EXPECT_TRUE(log.Contains(text)) << text;
        // Joins the place and the field of each expected error, as in "skill.skilllevel SkillId".
        // The comparison above has already tied these expectations to what the load reported.
        for (const auto& e : m.expected.Errors)
            seen.insert(e.Config + " " + e.Field);
    }
    // Three samples that guard the choice of cases: a reference in a table row, one inside a kind
    // record, and a named-row problem. The last has no field, so its entry ends in the blank that
    // joins the two parts.
    EXPECT_TRUE(seen.count("skill.skilllevel SkillId")) << testing::PrintToString(seen);
    EXPECT_TRUE(seen.count("ReceiverAttrs attrs")) << testing::PrintToString(seen);
    EXPECT_TRUE(seen.count("buff.addattackbytype ")) << testing::PrintToString(seen);

    // Dropping each row of a table in turn misses every reference to it,
    // in rows, in lists and inside the kinds.
    std::set<std::string> fields;
    // Nothing is loaded here: only the predicted errors of each mutation are gathered. One row at
    // a time is dropped because a single row may be the target of just some of the references, and
    // the union over all rows is what must be complete.
    for (const char* table :
         {"skill.skill", "buff.buff", "buff.buffclass", "buff.bufflogictype", "buff.targettype",
          "buff.triggerconditions", "buff.target", "buff.bufflogickey", "buff.effectdamagetype",
          "buff.sceneeffect", "buff.triggerevt", "common.fightattrs", "fight.behittype", "chat.bulletinfo",
          "asset.assets", "npc.monster", "notify.systemplainnote"})
        for (std::size_t row = 0; row < pack.At(table).rows.size(); ++row)
            for (const auto& e : DropRow(pack, table, row).expected.Errors)
                fields.insert(e.Config + " " + e.Field);
    // Each entry is the place that holds the reference, then its field. A reference in a row is
    // listed under its table, one in a kind under the kind's name, and one in a nested record
    // under names such as buff.Weight. A new reference to one of the tables above needs an entry
    // here to be covered.
    for (const char* f :
         {"npc.monster NormalSkillID", "npc.monster SkillIDList", "profession.profession skilids",
          "profession.professionskill DodgeId", "skill.skilllevel SkillId", "skill.comboskill SkillId",
          "skill.ComboFollowSkill SkillId", "skill.skill IgnoreBuffTypeSet", "skill.skill LimitedBuffTypeSet",
          "buff.buff BuffClass", "buff.target TargetTypes", "HasBuffLogic bufflogictype", "NotHasBuff buffid",
          "HasBuffBySameCaster buffid", "OtherHasBuffByDistanceLimit buffid", "ConditionAnd conditions",
          "ConditionOr conditions", "AddBuffByDirection frontbuffs", "AddBuffByDirection leftbuffs",
          "AddBuffByDirection behindbuffs", "AddBuffByDirection rightbuffs", "AddBuffToTarget targets",
          "Behit behittype", "Bullet bulletid", "CasterFaceBehaviorMutex effects", "CasterFaceBehaviorMutex audios",
          "DamageCount bufflist", "DelayBuff buffList", "Invisable buffList", "Transformation removeBuffList",
          "DurationAddOnce key", "DurationAddOnce buffs", "ElementDamageMark damagetype",
          "HealByTargetCount targets", "MissileChaseMove chasesuccbuffs", "Period buffids", "SceneEffect effectid",
          "TransmissibleBuff buffs", "ReceiverAttrs attrs", "buff.Evt2Action evts", "buff.Weight buffs",
          "buff.MonsterCreateInfo monsterid", "SystemPlainNote cfgid"})
        EXPECT_TRUE(fields.count(f)) << f << " " << testing::PrintToString(fields);
    for (const auto& f : fields)
        EXPECT_EQ(f.find("buff.targetzonetype"), std::string::npos) << f;  // zones link nothing
}

TEST_F(SkillBuffPack, TriggerActionsAndValueRecordsOfTheTestTable) {
    // Both model sets are needed: the pattern table holds the actions and value records, and the
    // ordinary tables hold the rows they refer to. This test loads through LoadByModels where the
    // others use Dispatch.
    const SynthPack pack =
        SynthPack::Make({&Config::Fixtures::TableModels(), &Config::Fixtures::PatternModels()});
    const Added added = LoadByModels(pack);
    EXPECT_TRUE(added.errors.empty()) << added.errors.front();
    EXPECT_TRUE(added.warnings.empty()) << added.warnings.front();
    using EffectorCfg::Pattern::DataBufflogicvalues;
    ExpectRowTexts<DataBufflogicvalues>(pack);
    std::set<std::string> actions;
    std::size_t events = 0;
    // Actions are found in two places, in a list of their own and paired with events, and both
    // feed the same set. Together they must show every kind of the family.
    for (const auto* r : DataBufflogicvalues::All()) {
        for (const auto& a : *r->Actions)
            actions.insert(a->KindName());
        for (const auto& pair : *r->Evt2actions) {
            actions.insert(pair->Action->KindName());
            for (const auto* e : pair->RefEvts)
                EXPECT_NE(e, nullptr) << pair->ToString();
            // Counts the event references seen. The check after the loop wants more than zero,
            // since the null checks above would also pass if every pair had an empty event list.
            events += pair->RefEvts.size();
        }
    }
    EXPECT_EQ(actions, AllKinds<Buff::DataTriggeraction>());
    EXPECT_GT(events, 0u);

    // Dropped targets miss inside the records and the actions too.
    for (const Mutation& m :
         {DropRow(pack, "buff.buff", 1), DropRow(pack, "buff.triggerevt", 0), DropRow(pack, "npc.monster", 0),
          DropRow(pack, "skill.skill", 1), DropRow(pack, "notify.systemplainnote", 0),
          MisspellKind(pack, "pattern.bufflogicvalues")}) {
        // Needed before each load for the same reason as in the test above: rows of the previous
        // pack must not satisfy a reference that this one should miss.
        ResetEverything();
        const Added loaded = LoadByModels(m.pack);
        EXPECT_EQ(loaded.errors, Texts(m.expected.Errors)) << m.what;
        EXPECT_EQ(loaded.warnings, Texts(m.expected.Warns)) << m.what;
    }
    // Gathers the predicted misses for each row of five target tables, again without loading them.
    std::set<std::string> contexts;
    for (const char* table :
         {"buff.buff", "buff.triggerevt", "npc.monster", "skill.skill", "notify.systemplainnote"})
        for (std::size_t row = 0; row < pack.At(table).rows.size(); ++row)
            for (const auto& e : DropRow(pack, table, row).expected.Errors)
                contexts.insert(e.Config + " " + e.Field);
    // Confirms that the value records and the actions are really reached by the dropped rows.
    // ReplaceSkill, for example, must miss through both of its fields, the old skill and the new
    // one.
    for (const char* f :
         {"buff.Evt2Action evts", "buff.HaveAndAddBuff havebuff", "buff.HaveAndAddBuff addbuff",
          "buff.IntValue2Buffs buffs", "buff.MonsterCreateInfo monsterid",
          "buff.MonsterCreateInfo createdbuffs", "buff.ReplaceSkill oldSkill", "buff.ReplaceSkill newSkill",
          "buff.Weight buffs", "AddBuffToCaster bufflist", "AddBuffToDamageSender bufflist",
          "AddBuffToDamageReceiver bufflist", "SystemPlainNote cfgid", "NotHasBuff buffid"})
        EXPECT_TRUE(contexts.count(f)) << f << " " << testing::PrintToString(contexts);
}

}  // namespace
