#pragma once
// Rows of the character, model and fight tables written by hand, column by
// column as the tables list them, with the row text each must print. Only
// the keys, names and reference columns vary; every other column has a
// fixed value chosen so that a column read at the wrong width or in the
// wrong place shows in the text.
//
// Asset columns of the wide tables take a prefix: with the prefix "a/" they
// name the paths that LoadAssets writes for them, with any other prefix
// they miss.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/common/DataAssets.h"
#include "config/framework/LoadErrors.h"
#include "config/scenes/DataCameraview.h"
#include "tests/config/TableTestSupport.h"

namespace tabletest {

using Ints = std::vector<std::int32_t>;
using Strs = std::vector<std::string>;

// Writes the row count and the rows into Table; returns the rows' texts.
template <class Table, class Row>
Strs LoadRows(Config::LoadErrors& errors, const std::vector<Row>& rows) {
    Config::Fixtures::StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    Strs texts;
    for (const Row& r : rows)
        texts.push_back(Write(w, r));
    auto s = StreamOver(w);
    Table::Initialize(*s, errors);
    if (BytesLeft(*s) != 0) throw std::logic_error("the rows were not read to their end");
    return texts;
}

// Writes `count` rows through fill(builder, i) into Table; returns their texts.
template <class Table, class F>
Strs LoadWith(Config::LoadErrors& errors, std::size_t count, F&& fill) {
    Config::Fixtures::StreamWriter w;
    w.Int32(static_cast<std::int32_t>(count));
    Strs texts;
    for (std::size_t i = 0; i < count; ++i) {
        RowBuilder b(w);
        fill(b, i);
        texts.push_back(b.Text());
    }
    auto s = StreamOver(w);
    Table::Initialize(*s, errors);
    if (BytesLeft(*s) != 0) throw std::logic_error("the rows were not read to their end");
    return texts;
}

// Rows of a kind table, keyed 1, 2, ... and named in order; `more` writes
// the columns after the name.
template <class Table, class F>
Strs LoadNamed(Config::LoadErrors& errors, const Strs& names, F&& more) {
    return LoadWith<Table>(errors, names.size(), [&](RowBuilder& b, std::size_t i) {
        b.I(static_cast<std::int32_t>(i + 1)).S(names[i]);
        more(b, i);
    });
}

template <class Table>
Strs LoadNamed(Config::LoadErrors& errors, const Strs& names) {
    return LoadNamed<Table>(errors, names, [](RowBuilder&, std::size_t) {});
}

inline void LoadAssets(Config::LoadErrors& errors, const Strs& paths) {
    Config::Fixtures::StreamWriter w;
    w.Int32(static_cast<std::int32_t>(paths.size()));
    for (const std::string& p : paths)
        w.String(p);
    EffectorCfg::Asset::DataAssets::Initialize(*StreamOver(w), errors);
}

// Camera views of these ids, without names.
inline void LoadCameras(Config::LoadErrors& errors, const Ints& ids) {
    Config::Fixtures::StreamWriter w;
    w.Int32(static_cast<std::int32_t>(ids.size()));
    for (std::int32_t id : ids)
        w.Int32(id).String("").Bool(false).Single(0).Single(0).Single(0).Int32(60).Int32(0).Int32(0).String(
            "");
    EffectorCfg::Setting::DataCameraview::Initialize(*StreamOver(w), errors);
}

// A role brief of (Grey Wolf,2,300,1,40).
inline void GreyWolf(RowBuilder& b) {
    b.S("Grey Wolf").I(2).I(300).I(1).I(40);
}

// ---- npc

struct NpcRow {
    std::int32_t id = 1;         // NpcId.
    std::int32_t fashion = 0;    // Fashion (nullable, model.mixedmodel).
    std::int32_t charModel = 1;  // CharModelId.
    std::int32_t camera = 7;     // Talkcameraview.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const NpcRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("smith").Rec(GreyWolf).I(-4).I(r.fashion).I(r.charModel).I(r.camera).F(3.5f, "3.5").I(90);
    return b.Text();
}

// A light-foot set whose five sound columns all name `sound`.
inline void Qinggong(RowBuilder& b, std::int32_t id, const std::string& sound) {
    b.I(id).S("lh").S("rh").S("fx1").S(sound).S("fx2").S(sound).S("fx3").S("efx3").S(sound);
    b.S("fx4").S("efx4").S(sound).S("ground").S(sound).SL({"jump", "fall"}).S("land").S("quick").S("loop");
}

// An initial combat attribute set: attributes 1 to 25, elements -1 to -12.
inline void CombatAttrs(RowBuilder& b, std::int32_t id) {
    b.I(id).S("attrs");
    b.Rec([](RowBuilder& attr) {
        for (std::int32_t v = 1; v <= 25; ++v)
            attr.I(v);
    });
    b.Rec([](RowBuilder& element) {
        for (std::int32_t v = 1; v <= 12; ++v)
            element.I(-v);
    });
}

// ---- profession

struct ProfessionRow {
    std::int32_t id = 1;         // Id.
    std::string ename = "";      // Name column.
    std::string assets = "a/";   // Prefix of the 14 asset paths.
    std::int32_t weapon = 1;     // DefaultWeaponID and ShowWeaponID.
    Ints superExteriors = {1};   // SuperExteriors.
    Ints defaultExteriors = {};  // DefaultExteriors.
    std::int32_t charModel = 1;  // MaleCharModelId and FemaleCharModelId.
    std::int32_t qinggong = 1;   // Qinggong_nan and Qinggong_nv.
    std::int32_t npc = 0;        // Npcid (nullable).
    Ints skills = {11, 12};      // Skilids.
};

// The asset paths a profession with the prefix "a/" names.
inline Strs ProfessionAssets() {
    Strs out;
    for (const char* s : {"op", "friend", "name", "big", "small", "male", "female", "ability", "title",
                          "select", "story", "icon", "npc", "skillicon"})
        out.push_back(std::string("a/") + s);
    return out;
}

inline std::string Write(Config::Fixtures::StreamWriter& w, const ProfessionRow& r) {
    const std::string& p = r.assets;
    RowBuilder b(w);
    b.I(r.id).S(r.ename).S("Sword").S("sword.model").F(2.5f, "2.5");                              // 1 to 5
    b.S(p + "op").S(p + "friend").S(p + "name").S(p + "big").S(p + "small").S(p + "male");        // 6 to 11
    b.S(p + "female").S("http://m").S("http://f").I(r.weapon).I(r.weapon).I(3);                   // 12 to 17
    b.IL(r.superExteriors).IL(r.defaultExteriors).I(20).I(21).I(22).S("quick, and light");        // 18 to 23
    b.S(p + "ability").S(p + "title").S(p + "select").S(p + "story").S(p + "icon").S(p + "npc");  // 24 to 29
    b.S(p + "skillicon").I(r.charModel).I(r.charModel).F(1.0f / 3, "0.3333333");                  // 30 to 33
    b.I(34).I(35).I(36).I(37).I(r.qinggong).I(r.qinggong).IL({401, 402}).I(41).I(42).I(43);       // 34 to 43
    b.S("the story").EmptyList(0).I(46).I(47).I(r.npc).IL(r.skills).I(50).S("RechargeUi");        // 44 to 51
    if (b.Columns() != 51) throw std::logic_error("a profession row has 51 columns");
    return b.Text();
}

// ---- model

struct ParttypeRow {
    std::int32_t id = 1;        // Id.
    std::string ename = "";     // Name column.
    std::string icon = "a/op";  // NameIcon (nullable).
    std::int32_t male = 7;      // Malecameraview.
    std::int32_t female = 7;    // Femalecameraview.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const ParttypeRow& r) {
    RowBuilder b(w);
    b.I(r.id)
        .S(r.ename)
        .S("key")
        .S("the part")
        .S(r.icon)
        .B(true)
        .B(false)
        .B(true)
        .I(r.male)
        .I(r.female)
        .S("idle");
    return b.Text();
}

struct PartRow {
    std::int32_t id = 1;         // Id.
    std::string model = "a/op";  // Model.
    std::int32_t partType = 1;   // PartType.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const PartRow& r) {
    RowBuilder b(w);
    b.I(r.id).S(r.model).I(r.partType);
    return b.Text();
}

struct CharmodelRow {
    std::int32_t id = 1;          // Id.
    Ints parts = {};              // PartList.
    std::int32_t rideOffset = 0;  // RideOffset (nullable).
    Strs deadSounds = {};         // DeadSoundList.
    Strs hitSounds = {};          // HitSoundList.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const CharmodelRow& r) {
    RowBuilder b(w);
    b.I(r.id).IL(r.parts).S("anim/wolf").I(r.rideOffset).I(5).I(6);                          // 1 to 6
    b.F(0.5f, "0.5").F(1.75f, "1.75").F(2, "2").I(10).S("head.png").I(12).F(2.25f, "2.25");  // 7 to 13
    b.I(14).F(1.5f, "1.5").SL(r.deadSounds).S("dead.fx").I(18).I(19).I(20).I(21);            // 14 to 21
    b.SL(r.hitSounds).SL({"hit1", "hit 2"}).S("hit.fx").I(25).I(26).I(-27).I(28).I(29);      // 22 to 29
    b.F(0.125f, "0.125").I(31).S("collider").S("land").S("water").S("grass");                // 30 to 35
    if (b.Columns() != 35) throw std::logic_error("a character model row has 35 columns");
    return b.Text();
}

struct MixedmodelRow {
    std::int32_t id = 1;          // Id.
    std::int32_t profession = 1;  // Profession.
    Ints fashions = {};           // Fashions.
    Ints equips = {};             // Equips.
    std::string skeleton = "";    // NpcSkeleton (nullable).
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const MixedmodelRow& r) {
    RowBuilder b(w);
    b.I(r.id)
        .B(true)
        .I(r.profession)
        .B(false)
        .IL(r.fashions)
        .IL(r.equips)
        .I(7)
        .S(r.skeleton)
        .B(false)
        .B(true);
    return b.Text();
}

// ---- equip and fashioncloth

struct EquipattrRow {
    std::int32_t id = 1;         // Id.
    std::int32_t part = 0;       // MalePart and FemalePart (nullable).
    std::int32_t component = 1;  // Component.
    Ints sfx = {};               // SfxList.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const EquipattrRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("blade").I(r.part).I(r.part).I(r.component).I(6).I(7).I(8);  // 1 to 8
    b.Rec([](RowBuilder& attr) {                                             // 9: the 25 attributes
        for (std::int32_t v = 1; v <= 25; ++v)
            attr.I(v * 10);
    });
    b.I(10).I(11).I(12).I(13).I(14).I(15).I(16).I(17).I(18).I(19).B(true);  // 10 to 20
    b.IL(r.sfx).SL({"hand_l", "hand_r"}).I(23).I(24).B(false);              // 21 to 25
    if (b.Columns() != 25) throw std::logic_error("an equipment row has 25 columns");
    return b.Text();
}

struct EquiptypeRow {
    std::int32_t id = 1;        // Id.
    std::string typeName = "";  // Name column.
    std::string name = "slot";  // Name, a plain text.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const EquiptypeRow& r) {
    RowBuilder b(w);
    b.I(r.id).S(r.typeName).S(r.name).B(true).I(5).I(6).B(false).B(true).S("").B(false);
    return b.Text();
}

struct FashionclothRow {
    std::int32_t id = 1;        // Id.
    std::int32_t part = 1;      // Part.
    std::string icon = "a/op";  // Icon.
    std::int32_t weapon = 0;    // EquipWeapon (nullable).
    Ints black = {};            // Blacklist.
    Ints white = {};            // Whitelist.
    std::int32_t sfx = 0;       // The nine light-foot columns (nullable).
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const FashionclothRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("silk robe").I(r.part).S(r.icon).S("soft").S("shop").I(7).B(true).I(9).B(false);  // 1 to 10
    b.I(11).I(12).I(13).I(14).I(15).B(true).B(false).IL({1, 2}).I(r.weapon).IL({3});              // 11 to 20
    b.FL({0.25f, 0.75f}, "[0.25, 0.75]").I(22).IL({}).IL({5, 6}).F(0.5f, "0.5").IL({7}).IL({8, 9});  // 21 to
                                                                                                     // 27
    b.I(28).IL(r.black).IL(r.white).IL({10}).B(true).I(33).I(r.sfx).IL({1, 2, 3});  // 28 to 35
    b.I(r.sfx).I(r.sfx).I(r.sfx).I(r.sfx).I(r.sfx).I(r.sfx).I(r.sfx).I(r.sfx).I(44).B(false).B(
        true);  // 36 to 46
    if (b.Columns() != 46) throw std::logic_error("a fashion cloth row has 46 columns");
    return b.Text();
}

// ---- ride, pet, player and setting

struct RideRow {
    std::int32_t id = 1;         // Id.
    std::string icon = "a/op";   // IconPath.
    std::int32_t charModel = 1;  // CharModelId.
    std::int32_t npc = 0;        // Bindnpc (nullable).
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const RideRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("Horse").S("fast").S("shop").S(r.icon).I(6).I(7).I(8).I(9).I(10).I(11).B(true);  // 1 to 12
    b.I(13).I(14).I(15).I(16).I(17).I(18).I(r.charModel).I(20).I(r.npc).S("on enter").B(false);  // 13 to 23
    b.I(24);
    if (b.Columns() != 24) throw std::logic_error("a ride row has 24 columns");
    return b.Text();
}

struct CreateroleexteriorRow {
    std::int32_t id = 1;             // Id.
    std::string man = "a/male";      // Manpath.
    std::string woman = "a/female";  // Womanpath.
    std::int32_t fashion = 0;        // Manfashionid and Womanfashionid (nullable).
    std::int32_t equip = 0;          // Equip (nullable).
    Ints professions = {};           // Professions.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const CreateroleexteriorRow& r) {
    RowBuilder b(w);
    b.I(r.id).S("exterior").I(3).B(true).S(r.man).S(r.woman).I(r.fashion).I(r.fashion).I(r.equip).I(10).I(11);
    b.IL(r.professions);
    return b.Text();
}

// ---- monster

struct MonsterRow {
    std::int32_t id = 1;                                           // MonsterID.
    std::int32_t charModel = 1;                                    // CharModelId.
    std::int32_t normalSkill = 101;                                // NormalSkillID.
    Ints skills = {101, 102};                                      // SkillIDList.
    std::int32_t npcType = 1;                                      // NpcType.
    std::int32_t attackDis = 1;                                    // AttackDisType.
    std::int32_t combatAttr = 1;                                   // CombatAttr.
    std::int32_t dropCopy = 0;                                     // DropItemCopyId (nullable).
    std::int32_t belong = 1;                                       // BelongType.
    std::vector<std::pair<std::string, std::string>> revive = {};  // ReviveTimeRangeList.
};

inline std::string Write(Config::Fixtures::StreamWriter& w, const MonsterRow& r) {
    RowBuilder b(w);
    b.I(r.id)
        .S("wolf")
        .I(3)
        .I(4)
        .B(true)
        .I(6)
        .Rec(GreyWolf)
        .I(r.charModel)
        .I(r.normalSkill)
        .IL(r.skills);                                                                              // 1-10
    b.IL({901, 902}).I(12).I(r.npcType).I(r.attackDis).I(15).I(r.combatAttr);                       // 11-16
    b.I(17).I(18).I(19).I(20).I(21).I(22).I(23).F(0.5f, "0.5");                                     // 17-24
    b.RecList(static_cast<std::int32_t>(r.revive.size()), [&](RowBuilder& range, std::int32_t i) {  // 25
        range.S(r.revive[i].first).S(r.revive[i].second);
    });
    b.I(26).I(27).I(28).I(29).I(30).I(r.dropCopy).I(32).B(false).I(34).I(r.belong);  // 26-35
    b.I(36).I(37).I(38).I(39).I(40).IL({4101}).I(42).I(43).I(44).F(0.25f, "0.25");   // 36-45
    b.I(46).I(47).I(48).I(49).B(true);                                               // 46-50
    for (std::int32_t c = 51; c <= 61; ++c)                                          // 51-61
        b.I(c);
    b.IL({6201, 6202}).I(63).I(64).I(65).I(66).B(true);                 // 62-67
    b.I(68).I(69).I(70).I(71).I(72).I(73).B(false).B(true).B(false);    // 68-76
    b.I(77).I(78).I(79).B(true).B(false).I(82).B(true).I(84).B(false);  // 77-85
    b.I(0).F(1.5f, "1.5").F(-2, "-2").I(89);                            // 86-89
    if (b.Columns() != 89) throw std::logic_error("a monster row has 89 columns");
    return b.Text();
}

}  // namespace tabletest
