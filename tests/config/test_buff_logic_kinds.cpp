// The 101 buff-logic kinds, golden: one value of each, written by hand
// column by column, read alone (what it takes from the stream, its text)
// and then as the logics of a buff.buff table through the dispatcher, with
// chosen missing targets, which must give exactly the expected problems in
// order. Only buff.buffclass and buff.buff come with rows: buffs 5, 7 and 9
// exist, every other target is missing.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/buff/DataBuff.h"
#include "config/buff/DataBufflogic.h"
#include "config/buff/DataBufflogictype.h"
#include "config/buff/EffectBuff.h"
#include "config/buff/bufflogic/DataDamage.h"
#include "config/buff/bufflogic/DataDelaybuff.h"
#include "config/buff/bufflogic/DataPeriod.h"
#include "config/buff/bufflogic/DataSceneeffect.h"
#include "config/framework/TableStore.h"
#include "engine/log/Log.h"
#include "tests/config/TableTestSupport.h"

namespace {

using Config::Fixtures::StreamWriter;
using EffectorCfg::CSVProcessor;
using EffectorCfg::Buff::DataBuff;
using EffectorCfg::Buff::DataBufflogic;
using tabletest::Bytes;
using tabletest::BytesLeft;
using tabletest::RowBuilder;
using tabletest::StreamOver;
using Strings = std::vector<std::string>;

using Fill = std::function<void(StreamWriter&, RowBuilder&)>;

// One expected value per kind. Both tests use it: the first reads the value alone, the second puts
// it into a table row. `fill` runs several times on fresh streams and builders, so it must give
// the same columns on each call.
struct Golden {
    std::string kind;  // The kind name.
    Fill fill;         // Writes the columns and their texts.
    // An empty text makes Write fall back on what the builder printed. A filled one is a second
    // spelling by hand, which Write compares with the builder's whenever the fill wrote columns.
    std::string text = {};  // The record text where it is spelt out here; else the builder's.
    // The problems, "Config|Record|Field|Extra"; "@" in Record stands for
    // the kind record's own text.
    Strings problems = {};
};

// A polymorphic value in place: the kind name, then its columns.
void Kind(StreamWriter& w, RowBuilder& r, const std::string& name, const Fill& fill) {
    // The name and the columns go to the one stream that the outer builder also uses, so the byte
    // order is simply the call order. Kind(w, r, "HpLess", Ints({50})) writes the name and then
    // 50, but the outer row gets only "(50)" as a single column: the kind name is never part of
    // the text.
    w.String(name);
    RowBuilder inner(w);
    fill(w, inner);
    r.Written(inner.Text());
}

// A list of polymorphic values.
void KindList(StreamWriter& w, RowBuilder& r, const std::vector<std::pair<std::string, Fill>>& items) {
    // The count comes first and each item starts with its own kind name, so the items may be of
    // different kinds. Testing `text` for emptiness is enough to place the separators, because
    // even an item without columns prints as "()".
    w.Int32(static_cast<std::int32_t>(items.size()));
    std::string text;
    for (const auto& [name, fill] : items) {
        w.String(name);
        RowBuilder inner(w);
        fill(w, inner);
        text += (text.empty() ? "" : ", ") + inner.Text();
    }
    r.Written("[" + text + "]");
}

// A value that matches no kind: its name alone, an empty text.
void NoKind(StreamWriter& w, RowBuilder& r, const std::string& name) {
    // No column bytes may follow, since the reader goes straight on to the next value after a name
    // it doesn't match. The empty text still counts as a column and keeps its comma: after (50)
    // and ([86]) the row prints "((50),([86]),)".
    w.String(name);
    r.Written("");
}

// A keyed list of int32 keys and nested records.
void Map(StreamWriter& w, RowBuilder& r, const std::vector<std::pair<std::int32_t, Fill>>& pairs) {
    // The stream holds the count, then each key followed directly by its record's columns. One
    // pair with key 1 and columns 10 and 20 gives "{1=(10,20)}". Pairs are written and printed in
    // the order given here, without sorting.
    w.Int32(static_cast<std::int32_t>(pairs.size()));
    std::string text;
    for (const auto& [key, fill] : pairs) {
        w.Int32(key);
        RowBuilder inner(w);
        fill(w, inner);
        text += (text.empty() ? "" : ", ") + std::to_string(key) + "=" + inner.Text();
    }
    r.Written("{" + text + "}");
}

// A run of plain int32 columns with no count in front, unlike Buffs below. The lambda keeps its
// own copy of the values because the returned Fill outlives the parameter.
Fill Ints(std::vector<std::int32_t> values) {
    return [values](StreamWriter&, RowBuilder& r) {
        for (std::int32_t v : values)
            r.I(v);
    };
}

// One column holding a counted int32 list. Goldens whose list isn't expected to report missing
// buffs use it too, such as ResetSkillsInCD and TempSkills.
Fill Buffs(std::vector<std::int32_t> ids) {
    return [ids](StreamWriter&, RowBuilder& r) { r.IL(ids); };
}

// One int32 column, four bytes even when the value is 0. The first test relies on that size for
// Acting, Interrupt and Rest.
Fill Dummy(std::int32_t v) { return Ints({v}); }
Fill Hit(bool v) {
    return [v](StreamWriter&, RowBuilder& r) { r.B(v); };
}

// A trigger condition and action of every event-action pair below.
Fill Evt2Action() {
    // Prints as "([RecvDamage],(1),(0))". The two kind values need the raw stream for their names,
    // which is why this is a Fill and not a function of the builder alone. The name in the string
    // list is itself a reference, expected to be missing in the `evts` column.
    return [](StreamWriter& w, RowBuilder& r) {
        r.SL({"RecvDamage"});
        Kind(w, r, "HpLess", Ints({1}));
        Kind(w, r, "DoNothing", Ints({0}));
    };
}

// The order matters: a value's index decides its buff id through BuffId, and the expected problems
// are collected in the same order. Most missing targets have a number of their own, counting down
// from 99, so that a wrong or misplaced problem points to its column. Adding a kind means adding
// an entry here, or the count check fails.
std::vector<Golden> Goldens() {
    return {
        {"Acting", Dummy(0), "(0)"},
        {"AddBuffByDirection",
         [](StreamWriter&, RowBuilder& r) {
             // The missing 99 stands between two existing ids, so exactly one problem must come
             // from the middle of the list and 9 must still be resolved after it.
             r.IL({5}).IL({7, 99, 9}).IL({}).IL({5}).B(true).F(1.5f, "1.5").F(2, "2").F(0.5f, "0.5");
         },
         "([5],[7, 99, 9],[],[5],True,1.5,2,0.5)", {"AddBuffByDirection|@|leftbuffs|99"}},
        {"AddBuffByFighterType", [](StreamWriter&, RowBuilder& r) { r.IL({5}).IL({98}).IL({}); }, "",
         {"AddBuffByFighterType|@|monsterbuffs|98"}},
        {"AddBuffByHasBuffCount",
         [](StreamWriter&, RowBuilder& r) {
             // A nested record reports under its own name and text, so 97 is listed with "(3,[5,
             // 97])" and not with the text of the whole kind. The owner's direct column, 99, comes
             // first.
             r.IL({99}).RecList(1, [](RowBuilder& i, int) { i.I(3).IL({5, 97}); });
         },
         "([99],[(3,[5, 97])])",
         {"AddBuffByHasBuffCount|@|hasbuffs|99", "buff.IntValue2Buffs|(3,[5, 97])|buffs|97"}},
        {"AddBuffByMissileMoveDistance",
         [](StreamWriter&, RowBuilder& r) { r.RecList(1, [](RowBuilder& i, int) { i.I(2).IL({96}); }); }, "",
         {"buff.IntValue2Buffs|(2,[96])|buffs|96"}},
        {"AddBuffIfCasterHaveBuff",
         [](StreamWriter&, RowBuilder& r) { r.RecList(1, [](RowBuilder& i, int) { i.I(95).I(5); }); }, "",
         {"buff.HaveAndAddBuff|(95,5)|havebuff|95"}},
        {"AddBuffToTarget",
         [](StreamWriter& w, RowBuilder& r) {
             // Buff 3 does exist in the table test, yet 3 in the second list is expected as
             // missing: that column refers to a different table from the first.
             r.IL({5, 94}).IL({3}).B(false);
             // A map written by hand because its value is polymorphic: count 1, key 1, the kind
             // name, then the kind's only column. Map above writes no kind name between key and
             // columns. The text has to be added separately, as these bytes bypass the builder.
             w.Int32(1).Int32(1).String("AddBuffToCaster").Int32List({93});
             r.Written("{1=([93])}");
         },
         "([5, 94],[3],False,{1=([93])})",
         {"AddBuffToTarget|@|buffs|94", "AddBuffToTarget|@|targets|3", "AddBuffToCaster|([93])|bufflist|93"}},
        {"AddByMentorship", [](StreamWriter&, RowBuilder& r) { r.IL({5}).IL({}).IL({92}).IL({7}); }, "",
         {"AddByMentorship|@|binderbuffsbynot|92"}},
        {"AddSkillCDs", [](StreamWriter&, RowBuilder& r) { r.I(3).F(0.25f, "0.25"); }, "(3,0.25)"},
        {"AdditionalDamage", Ints({15}), "(15)"},
        {"AttrModifier", [](StreamWriter& w, RowBuilder& r) { Map(w, r, {{1, Ints({10, 20})}}); }, "({1=(10,20)})"},
        {"AttrModifierByTime",
         [](StreamWriter& w, RowBuilder& r) {
             Map(w, r, {{2, [](StreamWriter&, RowBuilder& m) {
                             m.RecList(1, [](RowBuilder& i, int) { i.I(100).I(5); }).EmptyList(0);
                         }}});
         },
         "({2=([(100,5)],[])})"},
        {"Behit", [](StreamWriter&, RowBuilder& r) { r.I(91).I(90).I(89).B(true).B(false); }, "(91,90,89,True,False)",
         {"Behit|@|behittype|91"}},
        {"Blink", [](StreamWriter&, RowBuilder& r) { r.I(1).F(2.5f, "2.5"); }},
        {"BuffSteal", Ints({2})},
        {"Bullet", [](StreamWriter&, RowBuilder& r) { r.I(88).B(true); }, "", {"Bullet|@|bulletid|88"}},
        {"CameraEffect", Ints({4})},
        {"CasterFaceBehaviorMutex",
         [](StreamWriter&, RowBuilder& r) { r.I(87).SL({"fx/a"}).SL({"au/b", "au/c"}).S("anim"); },
         "(87,[fx/a],[au/b, au/c],anim)",
         {"CasterFaceBehaviorMutex|@|effects|fx/a", "CasterFaceBehaviorMutex|@|audios|au/b",
          "CasterFaceBehaviorMutex|@|audios|au/c"}},
        {"ClientReverse", [](StreamWriter&, RowBuilder&) {}, "EffectorCfg.Buff.Bufflogic.DataClientreverse"},
        {"ConditionalAction",
         [](StreamWriter& w, RowBuilder& r) {
             // Three polymorphic values in a row, the last matching no kind. Only the middle one
             // has a missing target, and its problem names AddBuffToDamageSender, not
             // ConditionalAction.
             Kind(w, r, "HpLess", Ints({50}));
             Kind(w, r, "AddBuffToDamageSender", Buffs({86}));
             NoKind(w, r, "DisableDrop");
         },
         "((50),([86]),)", {"AddBuffToDamageSender|([86])|bufflist|86"}},
        {"Connection", [](StreamWriter&, RowBuilder& r) { r.F(3, "3").I(85); }},
        {"ConnectionToCaster", [](StreamWriter&, RowBuilder& r) { r.F(4, "4").IL({84}).S("link/x"); }, "",
         {"ConnectionToCaster|@|detachbuffs|84"}},
        {"CreateMonster",
         [](StreamWriter&, RowBuilder& r) {
             r.I(1).RecList(1, [](RowBuilder& i, int) {
                 // Two levels of nesting: the inner record prints as "(1,2,3)" within the list
                 // item. Both problems carry the text of the list item, in column order: 83 from
                 // the first column, then 82 from the closing list, where 5 is found.
                 i.I(83).Rec([](RowBuilder& v) { v.F(1, "1").F(2, "2").F(3, "3"); }).F(90, "90").IL({5, 82});
             });
         },
         "(1,[(83,(1,2,3),90,[5, 82])])",
         {"buff.MonsterCreateInfo|(83,(1,2,3),90,[5, 82])|monsterid|83",
          "buff.MonsterCreateInfo|(83,(1,2,3),90,[5, 82])|createdbuffs|82"}},
        {"CriticalHit", [](StreamWriter&, RowBuilder& r) { r.I(3).B(true); }, "(3,True)"},
        {"Damage",
         [](StreamWriter& w, RowBuilder& r) {
             // The numbers run upwards so that a swapped or skipped column shows in the text. The
             // values 80, 81 and 79 stand out from them, but only 81 and 79, in the nested kinds,
             // are expected to give problems.
             r.I(10).I(11);
             Kind(w, r, "SenderLossHpRate", Ints({1, 2}));
             r.I(12);
             Kind(w, r, "ReceiverAttrs", [](StreamWriter&, RowBuilder& k) { k.I(5).IL({81}).IL({}); });
             r.I(13).I(14).I(15).I(16).B(false).I(17).I(18).I(19).B(true).I(20).I(80);
             // The nested record needs the stream for the kind name inside it, hence the capture
             // of `w`. Capturing by reference is fine because Rec calls the lambda before it
             // returns.
             r.Rec([&w](RowBuilder& real) {
                 // The kind goes on `real`, not on `r`: its bytes would land in the same place
                 // either way, but its text belongs inside the nested record's parentheses.
                 Kind(w, real, "ReceiverAttrs", [](StreamWriter&, RowBuilder& k) { k.I(6).IL({79}).IL({1}); });
                 real.I(21);
             });
         },
         "(10,11,(1,2),12,(5,[81],[]),13,14,15,16,False,17,18,19,True,20,80,((6,[79],[1]),21))",
         {"ReceiverAttrs|(5,[81],[])|attrs|81", "ReceiverAttrs|(6,[79],[1])|attrs|79"}},
        {"DamageAbsorbReflect",
         [](StreamWriter&, RowBuilder& r) { r.I(1).I(2).I(3).I(4).I(5).I(6).F(0.75f, "0.75").I(7).B(false); }},
        {"DamageCount",
         [](StreamWriter& w, RowBuilder& r) {
             r.I(2).IL({9});
             // Two different unmatched names one after the other. Each must consume only its name
             // and print nothing, which leaves the two bare commas in "(2,[9],,)".
             NoKind(w, r, "DisableDrop");
             NoKind(w, r, "NoSuchAction");
         },
         "(2,[9],,)"},
        {"DamageImmune",
         [](StreamWriter& w, RowBuilder& r) {
             r.I(100);
             Kind(w, r, "NotHasBuff", Ints({78}));
             r.I(3).I(4);
         },
         "(100,(78),3,4)", {"NotHasBuff|(78)|buffid|78"}},
        {"DamageModifier", Ints({1, 2, 77})},
        {"DamageRevive", Ints({50, 60})},
        {"DeathRattle", Buffs({76}), "([76])", {"DeathRattle|@|bufflist|76"}},
        {"DelayBuff", [](StreamWriter&, RowBuilder& r) { r.IL({5, 99}).B(false); }, "([5, 99],False)",
         {"DelayBuff|@|buffList|99"}},
        {"DieToWeak", Ints({75})},
        {"Dispel", [](StreamWriter&, RowBuilder& r) { r.I(1).IL({74}).I(2); }, "", {"Dispel|@|buffidlist|74"}},
        {"DistanceLimit", [](StreamWriter&, RowBuilder& r) { r.I(1).F(5, "5").IL({73}); }, "(1,5,[73])"},
        {"DurationAddOnce", [](StreamWriter&, RowBuilder& r) { r.I(72).IL({71}).B(true); }, "",
         {"DurationAddOnce|@|key|72", "DurationAddOnce|@|buffs|71"}},
        {"EffectBuff", [](StreamWriter&, RowBuilder& r) { r.I(3).IL({4, 5}); }, "(3,[4, 5])"},
        {"ElementAttrModifier",
         [](StreamWriter&, RowBuilder& r) {
             // Gives (1,2,3) for n = 0 and (4,5,6) for n = 1, so no number occurs twice and the
             // order of both columns and records is checked.
             r.RecList(2, [](RowBuilder& i, int n) { i.I(1 + 3 * n).I(2 + 3 * n).I(3 + 3 * n); });
         },
         "([(1,2,3), (4,5,6)])"},
        {"ElementDamage", Dummy(7), "(7)"},
        {"ElementDamageMark", Ints({70}), "", {"ElementDamageMark|@|damagetype|70"}},
        {"FaceDirection", [](StreamWriter&, RowBuilder& r) { r.F(90, "90").B(true); }},
        {"ForceBind", Ints({5}), "(5)"},
        {"God", [](StreamWriter&, RowBuilder& r) { r.B(true).B(false); }, "(True,False)"},
        {"GodToPet", Ints({1, 2, 3})},
        {"Heal",
         [](StreamWriter&, RowBuilder& r) {
             r.I(10).I(20);
             // These three records are separate columns in place, with no count before them, so
             // they print without list brackets: (1,2,3),(4,5,6),(7,8,9).
             for (int n = 0; n < 3; ++n)
                 r.Rec([n](RowBuilder& m) { m.I(1 + 3 * n).I(2 + 3 * n).I(3 + 3 * n); });
             r.I(0);
         },
         "(10,20,(1,2,3),(4,5,6),(7,8,9),0)"},
        {"HealByTargetCount",
         [](StreamWriter&, RowBuilder& r) {
             r.IL({69}).I(3).Rec([](RowBuilder& m) { m.I(1).I(2).I(3); }).Rec([](RowBuilder& m) {
                 m.I(4).I(5).I(6);
             });
         },
         "", {"HealByTargetCount|@|targets|69"}},
        {"HealForbid", Ints({1, 2, 3, 4, 5, 6})},
        {"HealModifier",
         [](StreamWriter&, RowBuilder& r) {
             for (int n = 0; n < 3; ++n)
                 r.Rec([n](RowBuilder& m) { m.I(1 + 2 * n).I(2 + 2 * n); });
         },
         "((1,2),(3,4),(5,6))"},
        {"HpLossLimit", [](StreamWriter&, RowBuilder& r) { r.F(1, "1").I(2).I(3); }},
        {"Immune", [](StreamWriter&, RowBuilder& r) { r.I(1).I(68).I(2).B(true).B(false).B(true).B(false); }},
        {"Imprison", [](StreamWriter&, RowBuilder& r) { r.B(true).B(false).I(500); }},
        {"InstantPushPullToFixedDis", [](StreamWriter&, RowBuilder& r) { r.B(false).F(2.5f, "2.5").F(0.2f, "0.2"); },
         "(False,2.5,0.2)"},
        {"Interrupt", Dummy(7), "(7)"},
        {"Invisable", [](StreamWriter&, RowBuilder& r) { r.B(true).B(true).IL({67}); }, "",
         {"Invisable|@|buffList|67"}},
        {"KeepBuffByDistance", [](StreamWriter&, RowBuilder& r) { r.F(1, "1").F(2, "2").IL({66}).I(300); }, "",
         {"KeepBuffByDistance|@|buffs|66"}},
        {"LifeSteal", Ints({1, 2})},
        {"LockHp", Ints({3, 4})},
        {"MagicShield", [](StreamWriter&, RowBuilder& r) { r.I(1).I(2).F(0.5f, "0.5"); }},
        {"Mark", Ints({65, 1})},
        {"MarkSpot", Ints({5}), "(5)"},
        {"MissileChaseMove",
         [](StreamWriter&, RowBuilder& r) {
             r.I(1).I(0).F(1.5f, "1.5").F(10, "10").F(0, "0").IL({7}).EmptyList(0);
         },
         "(1,0,1.5,10,0,[7],[])"},
        {"MissileLineMove",
         [](StreamWriter& w, RowBuilder& r) {
             r.F(0, "0").F(1, "1").F(2, "2").F(3, "3").B(true);
             // A list of one action prints with three layers, "[([63])]": the list of actions, the
             // action's record and that record's own id list.
             KindList(w, r, {{"AddBuffToCaster", Buffs({63})}});
         },
         "(0,1,2,3,True,[([63])])", {"AddBuffToCaster|([63])|bufflist|63"}},
        {"MissileParabolicCurveMove",
         [](StreamWriter& w, RowBuilder& r) {
             r.F(1, "1").F(2, "2").F(3, "3").F(4, "4").F(5, "5").B(false);
             KindList(w, r, {{"DoNothing", Ints({0})}});
         },
         "(1,2,3,4,5,False,[(0)])"},
        {"ModleChange", Ints({62})},
        {"ModleScale", [](StreamWriter&, RowBuilder& r) { r.F(1.5f, "1.5"); }},
        {"MoveActions",
         [](StreamWriter& w, RowBuilder& r) {
             r.I(100).I(5).B(true);
             KindList(w, r, {{"AddBuffToDamageReceiver", Buffs({61})}});
         },
         "", {"AddBuffToDamageReceiver|([61])|bufflist|61"}},
        {"MoveDamage", Ints({1, 2})},
        {"MoveLossMp", [](StreamWriter&, RowBuilder& r) { r.I(1).F(2, "2").I(3); }},
        {"MpToHp", [](StreamWriter&, RowBuilder& r) { r.F(1, "1").I(2).I(3); }},
        {"MultiDamageAverageReflect",
         [](StreamWriter&, RowBuilder& r) { r.I(1).I(2).I(3).F(4, "4").B(true).B(false).B(true); }},
        {"NumericalBalance", [](StreamWriter&, RowBuilder& r) { r.I(1).F(2, "2").F(0.001f, "0.001"); }},
        {"OfflineMonster", Dummy(0), "(0)"},
        {"Period", [](StreamWriter&, RowBuilder& r) { r.I(1000).IL({7, 99}); }, "(1000,[7, 99])",
         {"Period|@|buffids|99"}},
        {"Pull", [](StreamWriter&, RowBuilder& r) { r.F(1, "1").F(0.5f, "0.5").B(true); }},
        {"RandomBuff",
         [](StreamWriter&, RowBuilder& r) {
             r.RecList(1, [](RowBuilder& i, int) { i.IL({5, 60}).F(0.5f, "0.5"); });
         },
         "([([5, 60],0.5)])", {"buff.Weight|([5, 60],0.5)|buffs|60"}},
        {"ReduceSkillCDs", [](StreamWriter&, RowBuilder& r) { r.IL({1}).F(1, "1"); }},
        {"Relive", Ints({1, 2, 3})},
        {"ReplaceSkills", [](StreamWriter&, RowBuilder& r) { r.RecList(1, [](RowBuilder& i, int) { i.I(101).I(102); }); },
         "([(101,102)])", {"buff.ReplaceSkill|(101,102)|oldSkill|101", "buff.ReplaceSkill|(101,102)|newSkill|102"}},
        {"ResetSkillsInCD", Buffs({1, 2})},
        {"Rest", Dummy(0), "(0)"},
        {"Root", Hit(true), "(True)"},
        {"Rush", [](StreamWriter&, RowBuilder& r) { r.F(2, "2").F(8.5f, "8.5").F(0.5f, "0.5"); }, "(2,8.5,0.5)"},
        {"RushToTarget", [](StreamWriter&, RowBuilder& r) { r.F(1, "1").F(1E-05f, "1E-05").F(12345678, "1.234568E+07"); }},
        {"SceneEffect", Ints({5}), "(5)", {"SceneEffect|@|effectid|5"}},
        {"SetAttr", [](StreamWriter& w, RowBuilder& r) { Map(w, r, {{1, Ints({10, 0})}, {3, Ints({0, 50})}}); },
         "({1=(10,0), 3=(0,50)})"},
        {"SetHpMp", [](StreamWriter&, RowBuilder& r) { r.I(1).I(2).I(3).I(4).I(5).I(6).B(true); }},
        {"ShareDamage", Hit(false), "(False)"},
        {"Silent", Hit(true), "(True)"},
        {"Sleep", Hit(true), "(True)"},
        {"Stun", Hit(true), "(True)"},
        {"SwitchHpMpToCaster", [](StreamWriter&, RowBuilder& r) { r.B(true).B(false).B(false).B(true); }},
        {"Taunt", Dummy(0), "(0)"},
        {"TempProfessionAttack", Ints({3, 4})},
        {"TempSkills", Buffs({8})},
        {"TransferBuff", [](StreamWriter&, RowBuilder& r) { r.I(2).I(3).B(false); }, "(2,3,False)"},
        {"Transfiguration", [](StreamWriter&, RowBuilder& r) { r.I(1).B(true).B(false); }},
        {"Transformation", Buffs({59}), "([59])", {"Transformation|@|removeBuffList|59"}},
        {"TransmissibleBuff",
         [](StreamWriter&, RowBuilder& r) {
             r.I(1).I(2).F(3, "3").IL({58}).B(true).B(false).B(true).B(false);
         },
         "", {"TransmissibleBuff|@|buffs|58"}},
        {"TriggerBuff", [](StreamWriter& w, RowBuilder& r) {
             r.I(1).F(2, "2");
             // Evt2Action takes the stream as well as a builder, so the list is put together by
             // hand instead of with RecList: the count, the item on its own builder, then the
             // brackets around its text.
             w.Int32(1);
             RowBuilder item(w);
             Evt2Action()(w, item);
             r.Written("[" + item.Text() + "]");
         },
         "(1,2,[([RecvDamage],(1),(0))])", {"buff.Evt2Action|([RecvDamage],(1),(0))|evts|RecvDamage"}},
        {"TriggerBuffNew", [](StreamWriter& w, RowBuilder& r) {
             // Has the same columns and text as TriggerBuff on purpose: only the kind name in the
             // stream tells the two apart.
             r.I(1).F(2, "2");
             w.Int32(1);
             RowBuilder item(w);
             Evt2Action()(w, item);
             r.Written("[" + item.Text() + "]");
         },
         "(1,2,[([RecvDamage],(1),(0))])", {"buff.Evt2Action|([RecvDamage],(1),(0))|evts|RecvDamage"}},
        {"Weak", Ints({57})},
    };
}

// One golden value as bytes after its kind name, and its text.
struct Written {
    Bytes bytes;       // Kind name and columns.
    // Lets a test check the size of the columns without knowing how long the name is in the
    // stream.
    std::size_t tail;  // Bytes after the kind name.
    std::string text;  // What the record prints.
};

Written Write(const Golden& g) {
    StreamWriter w;
    w.String(g.kind);
    // Must be taken after the name and before the fill. The difference from the final size is then
    // just the columns, including the names of any nested kinds.
    const std::size_t head = w.size();
    RowBuilder r(w);
    g.fill(w, r);
    Written out{w.Take(), 0, g.text.empty() ? r.Text() : g.text};
    // Computed from `out.bytes` because Take has already handed over the writer's bytes.
    out.tail = out.bytes.size() - head;
    // ClientReverse writes no columns, so its builder would give "()", while the record is
    // expected to print its class name. For the other kinds this catches a slip between the two
    // spellings before the loader is tested against either.
    if (r.Columns() > 0) {
        EXPECT_EQ(r.Text(), out.text) << g.kind << ": the columns written print otherwise";
    }
    return out;
}

std::int32_t BuffId(std::size_t i) {
    // Index 0 gives id 1 and index 55 gives 56; index 56 jumps to 1056. The gap from 57 to 1055
    // keeps the targets meant to be missing, such as 57 to 99, from matching a row of this very
    // table, while 5, 7 and 9 stay present.
    return i < 56 ? static_cast<std::int32_t>(i + 1) : static_cast<std::int32_t>(1000 + i);
}

// The tables are shared by the whole process, so they are emptied before and after each test.
// Without that, rows from another test could resolve the targets that must be missing here, or
// give `type()` a row where null is expected.
class BuffLogicKinds : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    engine::LogCapture log;  // the unmatched action names are logged
};

TEST_F(BuffLogicKinds, EveryKindReadsExactlyItsColumnsAndPrints) {
    const std::vector<Golden> goldens = Goldens();
    ASSERT_EQ(goldens.size(), DataBufflogic::kKindCount);
    std::set<std::string> names;
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.kind);
        // The set finds a kind listed twice, which the count of goldens alone would miss if
        // another kind were left out.
        names.insert(g.kind);
        const Written written = Write(g);
        Bytes bytes = written.bytes;
        StreamWriter marker;
        // Four extra bytes after the value. A kind that reads one int32 too few leaves 8 bytes and
        // one that reads too many leaves fewer than 4. Their value is never looked at, only their
        // number.
        marker.Int32(0x5a5a5a5a);
        bytes.insert(bytes.end(), marker.bytes().begin(), marker.bytes().end());
        auto s = StreamOver({bytes});
        const auto logic = DataBufflogic::_create(*s, "Logic");
        ASSERT_NE(logic, nullptr);
        // Counting reads the stream to its end, so it comes after the value is created and can't
        // be repeated.
        EXPECT_EQ(BytesLeft(*s), 4u);  // the next value starts right after
        EXPECT_EQ(logic->KindName(), g.kind);
        EXPECT_EQ(logic->ToString(), written.text);
        EXPECT_EQ(logic->type(), nullptr);  // no kind table loaded
    }
    EXPECT_EQ(names.size(), DataBufflogic::kKindCount);
    // What some kinds take after their name: nothing, or one int32.
    for (const Golden& g : goldens) {
        if (g.kind == "ClientReverse") {
            EXPECT_EQ(Write(g).tail, 0u);
        }
        if (g.kind == "Acting" || g.kind == "Interrupt" || g.kind == "Rest") {
            EXPECT_EQ(Write(g).tail, 4u) << g.kind;
        }
    }
}

TEST_F(BuffLogicKinds, ABuffTableOfEveryKindLoadsThroughTheDispatcherWithExactlyTheMissingTargets) {
    const std::vector<Golden> goldens = Goldens();
    StreamWriter w;
    w.Table("buff.buffclass", 2).Int32(1).String("Buff").Int32(2).String("Debuff");
    // The row count is written ahead of the rows, so the loop below must write exactly one row for
    // each golden.
    w.Table("buff.buff", static_cast<std::int32_t>(goldens.size()));
    std::vector<std::string> rowTexts;
    Strings expected;
    for (std::size_t i = 0; i < goldens.size(); ++i) {
        RowBuilder r(w);
        // The 21 columns before the logic are the same in every row apart from the id. Their
        // values must cause no problems of their own, as any would appear in the exact comparison
        // below.
        r.I(BuffId(i)).S("e").S("n").S("d").I(1).B(false).S("").B(false).I(0).I(0);
        r.S("").S("").I(0).I(0).I(0).B(false).B(false).I(1).I(0).I(0).I(0);
        const Written written = Write(goldens[i]);
        // The logic goes in as ready bytes, kind name included, so the builder is told its text
        // separately. That text is the same one the first test compared with the value read alone.
        w.Raw(std::string(written.bytes.begin(), written.bytes.end()));
        r.Written(written.text);
        rowTexts.push_back(r.Text());
        // A copy, because the text is rewritten below and the goldens are used again later.
        for (std::string p : goldens[i].problems) {
            // "DeathRattle|@|bufflist|76" becomes "RefNull, DeathRattle, ([76]), bufflist, 76".
            // The record's text goes in first, then the bars turn into separators. Problems of
            // nested records have no "@" and already spell out the text.
            const std::size_t at = p.find("|@|");
            if (at != std::string::npos) p.replace(at, 3, "|" + written.text + "|");
            for (std::size_t bar; (bar = p.find('|')) != std::string::npos;)
                p.replace(bar, 1, ", ");
            expected.push_back("RefNull, " + p);
        }
    }
    // The error list is shared and may already hold entries, so only those added after this point
    // are compared.
    const std::size_t errorsBefore = CSVProcessor::Errors.Errors.size();
    auto s = StreamOver(w);
    CSVProcessor::Process(*s);
    Strings errors;
    for (std::size_t i = errorsBefore; i < CSVProcessor::Errors.Errors.size(); ++i)
        errors.push_back(CSVProcessor::Errors.Errors[i].ToString());
    // Order and number both count: row by row, and within a row as the golden lists them. The
    // second row refers to buffs 5, 7 and 9, which come later in the table, so references can only
    // be resolved once all rows are read.
    EXPECT_EQ(errors, expected);

    ASSERT_EQ(DataBuff::All().size(), goldens.size());
    for (std::size_t i = 0; i < goldens.size(); ++i) {
        const DataBuff* row = DataBuff::Get(BuffId(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ToString(), rowTexts[i]);
        ASSERT_NE(row->Logic, nullptr) << goldens[i].kind;
        EXPECT_EQ(row->Logic->KindName(), goldens[i].kind);
    }

    // The references kept their slots, null where the target is missing.
    using namespace EffectorCfg::Buff::Bufflogic;
    // Gives null when no row has the kind. The casts below pass that null on, so the asserts after
    // them cover both a missing row and a wrong class.
    const auto logicOf = [](const std::string& kind) -> const DataBufflogic* {
        for (const DataBuff* row : DataBuff::All())
            if (row->Logic && row->Logic->KindName() == kind) return row->Logic.get();
        return nullptr;
    };
    const auto* period = dynamic_cast<const DataPeriod*>(logicOf("Period"));
    ASSERT_NE(period, nullptr);
    // The ids are 7 and 99, so the second slot is null and not dropped: position i in the
    // references always belongs to position i in the ids.
    EXPECT_EQ(period->RefBuffids, (std::vector<const DataBuff*>{DataBuff::Get(7), nullptr}));
    const auto* delay = dynamic_cast<const DataDelaybuff*>(logicOf("DelayBuff"));
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->RefBuffList, (std::vector<const DataBuff*>{DataBuff::Get(5), nullptr}));
    const auto* scene = dynamic_cast<const DataSceneeffect*>(logicOf("SceneEffect"));
    ASSERT_NE(scene, nullptr);
    // The id is 5 and a buff 5 exists, so null here also shows that the column isn't looked up
    // among the buffs.
    EXPECT_EQ(scene->RefEffectid, nullptr);

    // The effect tool's view: only the EffectBuff logic answers, with its
    // templates in order.
    std::size_t effects = 0;
    for (const DataBuff* row : DataBuff::All())
        if (const auto* e = EffectorCfg::Buff::EffectBuffOf(*row)) {
            ++effects;
            EXPECT_EQ(e->Templateid, 3);
            EXPECT_EQ(*e->Parameters, (std::vector<std::int32_t>{4, 5}));
        }
    // Needed because the loop's checks run only for rows that answer; with none answering, they
    // would all pass unnoticed.
    EXPECT_EQ(effects, 1u);
}

TEST_F(BuffLogicKinds, NamesakeColumnsNeverMakeKindsEqual) {
    // Reads one value through the same entry point as the loader. Every call has its own stream,
    // so two values never share a list or a record.
    const auto read = [](const std::string& kind, const Fill& fill) {
        StreamWriter w;
        w.String(kind);
        RowBuilder r(w);
        fill(w, r);
        auto s = StreamOver(w);
        return DataBufflogic::_create(*s, "Logic");
    };
    const auto stun = read("Stun", Hit(true));
    // All four kinds consist of a single bool, here true, so nothing but the kind itself can make
    // them differ.
    for (const char* other : {"Root", "Silent", "Sleep"})
        EXPECT_FALSE(stun->Equals(read(other, Hit(true)).get())) << other;
    EXPECT_TRUE(stun->Equals(read("Stun", Hit(true)).get()));
    // The hash comes from the columns: one bool that is true gives 1.
    EXPECT_EQ(stun->GetHashCode(), 1);
    EXPECT_FALSE(read("ForceBind", Ints({5}))->Equals(read("MarkSpot", Ints({5})).get()));
    EXPECT_FALSE(read("Interrupt", Dummy(7))->Equals(read("ElementDamage", Dummy(7)).get()));
    const auto reverse = read("ClientReverse", [](StreamWriter&, RowBuilder&) {});
    // With no columns to compare, the kind alone decides, so two separate values must be equal and
    // hash alike.
    EXPECT_TRUE(reverse->Equals(read("ClientReverse", [](StreamWriter&, RowBuilder&) {}).get()));
    EXPECT_EQ(reverse->GetHashCode(), read("ClientReverse", [](StreamWriter&, RowBuilder&) {})->GetHashCode());
    // Lists go by identity: the same bytes read twice are not equal.
    const auto fighter = [](StreamWriter&, RowBuilder& r) { r.IL({1}).IL({}).IL({2}); };
    EXPECT_FALSE(read("AddBuffByFighterType", fighter)->Equals(read("AddBuffByFighterType", fighter).get()));
    const auto trigger = [](StreamWriter& w, RowBuilder& r) {
        r.I(1).F(2, "2");
        // An empty list of event-action pairs, so that both kinds read the same short input and
        // print "(1,2,[])".
        w.Int32(0);
        r.Written("[]");
    };
    const auto a = read("TriggerBuff", trigger), b = read("TriggerBuffNew", trigger);
    EXPECT_EQ(a->ToString(), b->ToString());
    EXPECT_FALSE(a->Equals(b.get()));
    // Float columns: +0 and -0 are equal and hash alike.
    const auto plus = read("ModleScale", [](StreamWriter&, RowBuilder& r) { r.F(0.0f, "0"); });
    const auto minus = read("ModleScale", [](StreamWriter&, RowBuilder& r) { r.F(-0.0f, "-0"); });
    EXPECT_TRUE(plus->Equals(minus.get()));
    // The two zeros have different bit patterns, so hashing the raw bits would give equal values
    // different hashes and break lookups in hashed containers.
    EXPECT_EQ(plus->GetHashCode(), minus->GetHashCode());
}

}  // namespace
