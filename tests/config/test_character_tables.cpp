// The NPC, profession, model, equipment, fashion, ride, pet, behaviour-mutex
// and role-creation tables, read from bytes written by hand (not by the
// generated writers, which share the schema with the readers and would
// share its mistakes) and resolved against hand-written targets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/common/DataAssets.h"
#include "config/equip/DataEquipattr.h"
#include "config/equip/DataEquiptype.h"
#include "config/fashioncloth/DataFashioncloth.h"
#include "config/framework/TableStore.h"
#include "config/model/DataCharmodel.h"
#include "config/model/DataMixedmodel.h"
#include "config/model/DataPart.h"
#include "config/model/DataParttype.h"
#include "config/npc/DataNpc.h"
#include "config/npc/DataNpcinitialcombatattr.h"
#include "config/pet/DataPetappearance.h"
#include "config/player/DataBehaviormutex.h"
#include "config/profession/DataProfession.h"
#include "config/profession/DataProfessionskeleton.h"
#include "config/profession/DataProfessionskill.h"
#include "config/profession/DataQinggongsfxsound.h"
#include "config/ride/DataOnrideoffset.h"
#include "config/ride/DataRide.h"
#include "config/scenes/DataCameraview.h"
#include "config/setting/DataCreateroleexterior.h"
#include "config/skill/DataSkill.h"
#include "tests/config/CharacterRows.h"
#include "tests/config/SkillBuffRows.h"

namespace {

using namespace EffectorCfg::Equip;
using namespace EffectorCfg::Model;
using namespace EffectorCfg::Profession;
using namespace tabletest;
using Config::Fixtures::StreamWriter;
using EffectorCfg::Asset::DataAssets;
using EffectorCfg::Fashioncloth::DataFashioncloth;
using EffectorCfg::Npc::DataNpc;
using EffectorCfg::Npc::DataNpcinitialcombatattr;
using EffectorCfg::Pet::DataPetappearance;
using EffectorCfg::Player::DataBehaviormutex;
using EffectorCfg::Ride::DataOnrideoffset;
using EffectorCfg::Ride::DataRide;
using EffectorCfg::Setting::DataCameraview;
using EffectorCfg::Setting::DataCreateroleexterior;

// Tables are reached through static calls such as DataNpc::Get, so rows outlive a test unless they
// are cleared. Resetting in both SetUp and TearDown keeps a test from seeing rows of the one
// before it and from leaving its own to whatever runs next in the process. The aliases below all
// name this one class, so they only change the suite name and share this set-up.
class CharacterTables : public ::testing::Test {
protected:
    void SetUp() override { Config::ResetAllTables(); }
    void TearDown() override { Config::ResetAllTables(); }
    Config::LoadErrors setup;   // What loading the targets records (named rows missing).
    Config::LoadErrors errors;  // What the table under test records.
};
using NpcTables = CharacterTables;
using ProfessionTables = CharacterTables;
using ModelTables = CharacterTables;
using EquipTables = CharacterTables;
using RideTables = CharacterTables;

// "EnumNull, TABLE, NAME, , " for each name of the table not in `except`.
template <class T>
Strs EnumNulls(const Strs& except) {
    // The messages come out in the order of NamedRowNames, and callers compare whole lists, so
    // that order is part of what is checked. Names in `except` must be spelled exactly as the
    // table spells them, with no trimming or case folding.
    Strs out;
    for (std::size_t i = 0; i < T::kNamedRowCount; ++i)
        if (std::find(except.begin(), except.end(), T::NamedRowNames()[i]) == except.end())
            out.push_back(std::string("EnumNull, ") + T::kTableName + ", " + T::NamedRowNames()[i] + ", , ");
    return out;
}

// `row` is the full printed text of the row, not its key, so callers pass the string the loader
// returned for it. An empty `value`, as for an empty path, leaves the message ending in a comma
// and a space.
std::string RefNull(const std::string& table, const std::string& row, const std::string& field,
                    const std::string& value) {
    return "RefNull, " + table + ", " + row + ", " + field + ", " + value;
}

// ---- npc

TEST_F(NpcTables, AnNpcPrintsItsRoleBriefAndLinksWhatExists) {
    // Model 1 and camera 8 are the only targets loaded. The first NPC therefore finds its model
    // but not camera 7, and the second finds camera 8 but not model 3, which gives one error for
    // each row.
    LoadRows<DataCharmodel>(setup, std::vector<CharmodelRow>{{.id = 1}});
    LoadCameras(setup, {8});
    const Strs texts = LoadRows<DataNpc>(errors, std::vector<NpcRow>{{.id = 1, .fashion = 5, .camera = 7},
                                                                     {.id = 2, .charModel = 3, .camera = 8}});
    // The literal ties the fixture's text to known values before that text is used as the expected
    // ToString. Near the end, 5 is the fashion, 1 the model and 7 the camera, followed by the talk
    // distance 3.5.
    EXPECT_EQ(texts[0], "(1,smith,(Grey Wolf,2,300,1,40),-4,5,1,7,3.5,90)");
    EXPECT_EQ(DataNpc::Get(1)->ToString(), texts[0]);
    EXPECT_EQ(DataNpc::Get(1)->Rolebrief->Combatpower, 300);
    EXPECT_FLOAT_EQ(DataNpc::Get(1)->Talkdistance, 3.5f);
    // Links are filled by Resolve and not by loading, so the targets must be in their tables
    // before this call.
    DataNpc::Resolve(errors);
    // Errors follow row order. Fashion 5 is missing as well but adds nothing, because that link is
    // a nullable one.
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("npc.npc", texts[0], "talkcameraview", "7"),
                                          RefNull("npc.npc", texts[1], "CharModelId", "3")}));
    EXPECT_TRUE(errors.Warns.empty());
    const DataNpc* one = DataNpc::Get(1);
    EXPECT_EQ(one->RefCharModelId, DataCharmodel::Get(1));
    EXPECT_EQ(one->RefTalkcameraview, nullptr);
    EXPECT_EQ(one->NullableRefFashion, nullptr);  // no mixed model 5, and silent
    EXPECT_EQ(DataNpc::Get(2)->RefTalkcameraview, DataCameraview::Get(8));
    EXPECT_EQ(DataNpc::Get(2)->RefCharModelId, nullptr);
}

// ---- plain tables: every column read and printed

TEST_F(CharacterTables, PlainTablesPrintEveryColumnInOrder) {
    // Here the builder lambda writes the row column by column, and the returned text is what
    // ToString must reproduce. The 4 passed to CombatAttrs becomes the row's id, as Get(4) shows.
    const Strs attrs =
        LoadWith<DataNpcinitialcombatattr>(errors, 1, [](RowBuilder& b, std::size_t) { CombatAttrs(b, 4); });
    EXPECT_EQ(DataNpcinitialcombatattr::Get(4)->ToString(), attrs[0]);
    // The three text checks pin the edges of the two attribute groups: the first starts 1,2,3 and
    // ends at 25, the second starts at -1,-2 and ends at -12. A column dropped or moved across the
    // boundary would shift one of them.
    EXPECT_EQ(attrs[0].substr(0, 16), "(4,attrs,(1,2,3,");
    EXPECT_NE(attrs[0].find(",25),(-1,-2,"), std::string::npos) << attrs[0];
    EXPECT_TRUE(attrs[0].ends_with(",-11,-12))")) << attrs[0];
    const Strs offsets = LoadWith<DataOnrideoffset>(errors, 1, [](RowBuilder& b, std::size_t) {
        // F takes the value to write and the text it must print as. The cases cover a fraction, a
        // negative whole number without a decimal point, a third cut to seven digits, zero, and
        // 1e8, which prints in exponent form as 1E+08.
        b.I(2).F(0.5f, "0.5").F(-1, "-1").F(1.0f / 3, "0.3333333").F(90, "90").F(0, "0").F(1e8f, "1E+08");
    });
    EXPECT_EQ(DataOnrideoffset::Get(2)->ToString(), offsets[0]);
    // The row index is added to 7, so the two rows get ids 7 and 8. Distinct ids matter for the
    // size check below.
    LoadWith<DataBehaviormutex>(errors, 2,
                                [](RowBuilder& b, std::size_t i) { b.I(7 + static_cast<int>(i)); });
    EXPECT_EQ(DataBehaviormutex::Get(7)->ToString(), "(7)");
    EXPECT_EQ(DataBehaviormutex::All().size(), 2u);
    // The columns are id 3, model 1 and 44. No model is loaded, yet the error list stays empty,
    // because this test does not call Resolve and so no link is looked up.
    const Strs pets =
        LoadWith<DataPetappearance>(errors, 1, [](RowBuilder& b, std::size_t) { b.I(3).I(1).I(44); });
    EXPECT_EQ(DataPetappearance::Get(3)->ToString(), "(3,1,44)");
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
}

// ---- profession

// The targets of a profession row with the default ids: its assets, one
// weapon, one exterior, one model, one light-foot set, one NPC and its
// two skills.
void LoadProfessionTargets(Config::LoadErrors& errors) {
    // Nothing in this function calls Resolve, so references held by the targets themselves, such
    // as the NPC's camera, are not looked up and need no rows. Callers pass `setup` so that the
    // names missing from these tables stay out of the list under test.
    LoadAssets(errors, ProfessionAssets());
    LoadRows<DataEquipattr>(errors, std::vector<EquipattrRow>{{.id = 1}});
    LoadRows<DataCreateroleexterior>(errors, std::vector<CreateroleexteriorRow>{{.id = 1}});
    LoadRows<DataCharmodel>(errors, std::vector<CharmodelRow>{{.id = 1}});
    LoadWith<DataQinggongsfxsound>(errors, 1, [](RowBuilder& b, std::size_t) { Qinggong(b, 1, ""); });
    LoadRows<DataNpc>(errors, std::vector<NpcRow>{{.id = 1}});
    // Ids 11 and 12 are the skills a default profession row lists. Changing them here breaks the
    // callers that expect a row without errors.
    tabletest::LoadSkills(errors, {11, 12});
}

// Builds one row for each named profession not in `except`. The id is the name's position plus
// one, so leaving a name out makes a gap and does not renumber the rest: ChuanYun is the 27th name
// and has id 27 when present.
std::vector<ProfessionRow> NamedProfessions(const Strs& except = {}) {
    std::vector<ProfessionRow> rows;
    for (std::size_t i = 0; i < DataProfession::kNamedRowCount; ++i)
        if (std::find(except.begin(), except.end(), DataProfession::NamedRowNames()[i]) == except.end())
            rows.push_back({.id = static_cast<std::int32_t>(i + 1),
                            .ename = DataProfession::NamedRowNames()[i],
                            .npc = 1});
    return rows;
}

// The first half loads a row for each name with all targets present and expects no message at all.
// The second half loads the table again without one name, to show what a single gap changes.
TEST_F(ProfessionTables, AFullTableBindsEveryNameAndLinksEveryReference) {
    LoadProfessionTargets(setup);
    const Strs texts = LoadRows<DataProfession>(errors, NamedProfessions());
    DataProfession::Resolve(errors);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.Errors.empty()) << errors.Errors.front().ToString();
    EXPECT_TRUE(errors.Warns.empty());
    EXPECT_EQ(DataProfession::JianKe(), DataProfession::Get(1));
    EXPECT_EQ(DataProfession::ChuanYun(), DataProfession::Get(27));
    const DataProfession* p = DataProfession::Get(3);
    // texts is indexed from 0 and ids start at 1, so the row with id 3 has its text at index 2.
    EXPECT_EQ(p->ToString(), texts[2]);
    EXPECT_EQ(p->RefOperationIcon, DataAssets::Get("a/op"));
    EXPECT_EQ(p->RefProfessionskillicon, DataAssets::Get("a/skillicon"));
    EXPECT_EQ(p->RefShowWeaponID, DataEquipattr::Get(1));
    EXPECT_EQ(p->RefSuperExteriors,
              (std::vector<const DataCreateroleexterior*>{DataCreateroleexterior::Get(1)}));
    // An empty list column resolves to an empty list of links, not to one holding a null.
    EXPECT_TRUE(p->RefDefaultExteriors.empty());
    EXPECT_EQ(p->RefFemaleCharModelId, DataCharmodel::Get(1));
    EXPECT_EQ(p->RefQinggong_nv, DataQinggongsfxsound::Get(1));
    EXPECT_EQ(p->NullableRefNpcid, DataNpc::Get(1));
    EXPECT_EQ(p->RefSkilids,
              (std::vector<const EffectorCfg::Skill::DataSkill*>{EffectorCfg::Skill::DataSkill::Get(11),
                                                                 EffectorCfg::Skill::DataSkill::Get(12)}));

    // Without this reset the rows and name bindings of the first half would still be in place, and
    // the null check on ChuanYun could not be relied on. The reset clears the targets too, so they
    // are loaded again.
    Config::ResetAllTables();
    LoadProfessionTargets(setup);
    Config::LoadErrors without;
    LoadRows<DataProfession>(without, NamedProfessions({"ChuanYun"}));
    // Resolve is not called in this half, so a name without a row is reported by loading alone.
    // The fresh list keeps the message apart from those of the first load.
    EXPECT_EQ(Texts(without.Errors), Strs{"EnumNull, profession.profession, ChuanYun, , "});
    EXPECT_EQ(DataProfession::ChuanYun(), nullptr);
}

// Each row shows one rule of binding. " JianKe " binds after trimming, "jianke" differs in case
// and only draws a warning, an empty or blank name binds nothing and is silent, and of two equal
// names the later row takes the accessor.
TEST_F(ProfessionTables, NamesBindTrimmedAndExactlyAndTheLaterTwinWins) {
    const Strs texts =
        LoadRows<DataProfession>(errors, std::vector<ProfessionRow>{{.id = 1, .ename = " JianKe "},
                                                                    {.id = 2, .ename = "jianke"},
                                                                    {.id = 3, .ename = ""},
                                                                    {.id = 4, .ename = " \t "},
                                                                    {.id = 5, .ename = "QiangHao"},
                                                                    {.id = 6, .ename = "QiangHao"}});
    EXPECT_EQ(DataProfession::JianKe(), DataProfession::Get(1));
    // Trimming applies to the lookup only; the stored field keeps its spaces.
    EXPECT_EQ(DataProfession::JianKe()->Ename, " JianKe ");
    EXPECT_EQ(DataProfession::QiangHao(), DataProfession::Get(6));
    // The first twin loses its name binding but stays in the table under its id, which is why
    // All() still counts six rows.
    EXPECT_NE(DataProfession::Get(5), nullptr);
    EXPECT_EQ(DataProfession::All().size(), 6u);
    EXPECT_EQ(Texts(errors.Warns), Strs{"EnumDataAdd, profession.profession, " + texts[1] + ", , "});
    // The duplicate error carries the text of the second twin, row 6. It precedes the EnumNull
    // messages, since a missing name is known only once all the rows have been read.
    Strs expected = {"EnumDup, profession.profession, " + texts[5] + ", , "};
    const Strs nulls = EnumNulls<DataProfession>({"JianKe", "QiangHao"});
    expected.insert(expected.end(), nulls.begin(), nulls.end());
    EXPECT_EQ(Texts(errors.Errors), expected);
}

// One row misses on nearly every column, so the expected list spells out the whole order in which
// Resolve walks them. Adding or moving a reference column means changing this list at the same
// place.
TEST_F(ProfessionTables, EveryMissingTargetIsReportedInColumnOrder) {
    LoadProfessionTargets(setup);
    // The prefix "x/" makes all the asset paths miss. The lists mix hits and misses: exterior 1
    // and skills 11 and 12 exist, while exteriors 9 and 8 and skill 13 do not. NPC 9 is missing
    // too, but its link is nullable.
    const Strs texts = LoadRows<DataProfession>(errors, std::vector<ProfessionRow>{{.id = 1,
                                                                                    .assets = "x/",
                                                                                    .weapon = 9,
                                                                                    .superExteriors = {1, 9},
                                                                                    .defaultExteriors = {8},
                                                                                    .charModel = 9,
                                                                                    .qinggong = 9,
                                                                                    .npc = 9,
                                                                                    .skills = {11, 12, 13}}});
    // Loading a single row leaves names of the table unbound, and each is an EnumNull error.
    // Clearing them lets the comparison below hold nothing but what Resolve adds.
    errors = {};  // the names missing from the table
    DataProfession::Resolve(errors);
    Strs expected;
    // Appends to `expected` by reference, so the order of the calls below is the order of the
    // messages compared.
    const auto miss = [&](const char* field, const std::string& value) {
        expected.push_back(RefNull("profession.profession", texts[0], field, value));
    };
    for (const auto& [field, path] :
         std::vector<std::pair<const char*, const char*>>{{"OperationIcon", "op"},
                                                          {"ProfessionIconFriend", "friend"},
                                                          {"NameIcon", "name"},
                                                          {"ProfessionIconBig", "big"},
                                                          {"ProfessionIconSmall", "small"},
                                                          {"MaleIcon", "male"},
                                                          {"FemaleIcon", "female"}})
        miss(field, std::string("x/") + path);
    // The fixture's one weapon value fills both weapon columns, so the id 9 is reported twice,
    // once under each field name.
    miss("DefaultWeaponID", "9");
    miss("ShowWeaponID", "9");
    // A list column reports its missing elements, not the whole list: {1, 9} gives a single error
    // with the value 9.
    miss("SuperExteriors", "9");
    miss("DefaultExteriors", "8");
    for (const auto& [field, path] :
         std::vector<std::pair<const char*, const char*>>{{"ProfessionAbility", "ability"},
                                                          {"ProfessionTitle", "title"},
                                                          {"ProfessionTitleSelect", "select"},
                                                          {"ProfessionStorybk", "story"},
                                                          {"ProfessionIcon", "icon"},
                                                          {"ProfessionNpc", "npc"},
                                                          {"Professionskillicon", "skillicon"}})
        miss(field, std::string("x/") + path);
    // The single model and light-foot values fill a male and a female column each, hence four
    // errors from two fixture values.
    for (const char* field : {"MaleCharModelId", "FemaleCharModelId", "qinggong_nan", "qinggong_nv"})
        miss(field, "9");
    miss("skilids", "13");
    EXPECT_EQ(Texts(errors.Errors), expected);
    const DataProfession* p = DataProfession::Get(1);
    // A missing element leaves a null in its place, so the links stay in step with the ids: {1, 9}
    // becomes row 1 and then null. Code that walks such a list has to expect nulls.
    EXPECT_EQ(p->RefSuperExteriors,
              (std::vector<const DataCreateroleexterior*>{DataCreateroleexterior::Get(1), nullptr}));
    EXPECT_EQ(p->RefDefaultExteriors, (std::vector<const DataCreateroleexterior*>{nullptr}));
    EXPECT_EQ(p->RefSkilids.size(), 3u);
    // The missing NPC shows up only as this null; the list above has no message for it.
    EXPECT_EQ(p->NullableRefNpcid, nullptr);
}

// The id of these rows is itself a reference to a profession. When that profession is missing the
// error names the field Id, and the row is kept.
TEST_F(ProfessionTables, SkeletonAndSkillRowsOfAMissingProfessionStay) {
    LoadRows<DataPart>(setup, std::vector<PartRow>{{.id = 1}});
    LoadRows<DataProfession>(setup, std::vector<ProfessionRow>{{.id = 1}});
    // These skills cover the 5 in the second column and both lists of the rows below. The 6 in the
    // third column is not among them, and no error is expected for it.
    tabletest::LoadSkills(setup, {1, 2, 3, 5});
    // Each row is an id and ten part ids. Row 1 uses part 1, which exists, and row 2 uses part 4,
    // which does not, so row 2 yields ten errors besides the one for its own id.
    const Strs skeletons = LoadWith<DataProfessionskeleton>(errors, 2, [](RowBuilder& b, std::size_t i) {
        b.I(static_cast<std::int32_t>(i + 1));
        for (int c = 0; c < 10; ++c)
            b.I(i == 0 ? 1 : 4);
    });
    // The ids are 1 and 3, and only profession 1 is loaded, so the second row fails on its id
    // alone.
    const Strs skills = LoadWith<DataProfessionskill>(errors, 2, [](RowBuilder& b, std::size_t i) {
        b.I(i == 0 ? 1 : 3).I(5).I(6).IL({1, 2}).IL({3});
    });
    // Both tables write to the same list, so the order of these two calls fixes the order of the
    // expected messages: skeletons first, then skills.
    DataProfessionskeleton::Resolve(errors);
    DataProfessionskill::Resolve(errors);
    Strs expected = {RefNull("profession.professionskeleton", skeletons[1], "Id", "2")};
    for (const char* field :
         {"maleSkeleton", "femaleSkeleton", "malepreviewSkeleton", "femalepreviewSkeleton",
          "malepinchfaceSkeleton", "femalepinchfaceSkeleton", "maleselectsexSkeleton",
          "femaleselectsexSkeleton", "maleskillshowSkeleton", "femaleskillshowSkeleton"})
        expected.push_back(RefNull("profession.professionskeleton", skeletons[1], field, "4"));
    expected.push_back(RefNull("profession.professionskill", skills[1], "Id", "3"));
    EXPECT_EQ(Texts(errors.Errors), expected);
    EXPECT_NE(DataProfessionskeleton::Get(2), nullptr);
    EXPECT_NE(DataProfessionskill::Get(3), nullptr);
    const DataProfessionskeleton* one = DataProfessionskeleton::Get(1);
    EXPECT_EQ(one->RefId, DataProfession::Get(1));
    EXPECT_EQ(one->RefMaleSkeleton, DataPart::Get(1));
    EXPECT_EQ(one->RefFemaleskillshowSkeleton, DataPart::Get(1));
    EXPECT_EQ(DataProfessionskill::Get(1)->RefId, DataProfession::Get(1));
    EXPECT_EQ(DataProfessionskill::Get(1)->RefAttackList.size(), 2u);
    EXPECT_EQ(DataProfessionskill::Get(1)->RefSkillIDList.size(), 1u);
}

// Three rows give the three outcomes of a nullable path: row 1 names a loaded asset, row 2 has an
// empty path, and row 3 names an asset that is not there. The last two both end as null links
// without a message.
TEST_F(ProfessionTables, LightFootSoundsAreLookedUpSilently) {
    LoadAssets(setup, {"a/op"});
    LoadWith<DataQinggongsfxsound>(errors, 3, [](RowBuilder& b, std::size_t i) {
        Qinggong(b, static_cast<std::int32_t>(i + 1), i == 0 ? "a/op" : i == 1 ? "" : "nope");
    });
    DataQinggongsfxsound::Resolve(errors);
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
    EXPECT_EQ(DataQinggongsfxsound::Get(1)->NullableRefSoundpath1, DataAssets::Get("a/op"));
    EXPECT_EQ(DataQinggongsfxsound::Get(1)->NullableRefOngroundsoundpath, DataAssets::Get("a/op"));
    EXPECT_EQ(DataQinggongsfxsound::Get(2)->NullableRefSoundpath4, nullptr);
    EXPECT_EQ(DataQinggongsfxsound::Get(3)->NullableRefSoundpath2, nullptr);
}

// ---- model

TEST_F(ModelTables, PartTypesBindTheirSeventeenNames) {
    // The names are taken from the table itself, so every accessor gets a row and the load must
    // stay silent.
    Strs all;
    for (std::size_t i = 0; i < DataParttype::kNamedRowCount; ++i)
        all.push_back(DataParttype::NamedRowNames()[i]);
    // The callback leaves out the id and the name, which LoadNamed supplies; ids count up from 1
    // in the order of the names, so Hair is 1 and WholeSfx is 17.
    LoadNamed<DataParttype>(errors, all, [](RowBuilder& b, std::size_t) {
        b.S("key").S("the part").S("a/op").B(true).B(false).B(true).I(7).I(7).S("idle");
    });
    EXPECT_TRUE(errors.Errors.empty() && errors.Warns.empty());
    EXPECT_EQ(DataParttype::Hair(), DataParttype::Get(1));
    EXPECT_EQ(DataParttype::Entire()->Ename, "Entire");
    EXPECT_EQ(DataParttype::WholeSfx(), DataParttype::Get(17));

    // The second half checks the binding rules on hand-chosen names, so the full set bound above
    // must be gone first.
    Config::ResetAllTables();
    Config::LoadErrors names;
    // The cases match those of the profession names: padded, wrong case, empty, blank and a pair
    // of twins. Only Hair and Face end up bound, Face to the later row 6.
    const Strs texts = LoadRows<DataParttype>(names, std::vector<ParttypeRow>{{.id = 1, .ename = "  Hair  "},
                                                                              {.id = 2, .ename = "hair"},
                                                                              {.id = 3, .ename = ""},
                                                                              {.id = 4, .ename = "   "},
                                                                              {.id = 5, .ename = "Face"},
                                                                              {.id = 6, .ename = "Face"}});
    EXPECT_EQ(DataParttype::Hair(), DataParttype::Get(1));
    EXPECT_EQ(DataParttype::Face(), DataParttype::Get(6));
    EXPECT_EQ(Texts(names.Warns), Strs{"EnumDataAdd, model.parttype, " + texts[1] + ", , "});
    Strs expected = {"EnumDup, model.parttype, " + texts[5] + ", , "};
    const Strs nulls = EnumNulls<DataParttype>({"Hair", "Face"});
    expected.insert(expected.end(), nulls.begin(), nulls.end());
    EXPECT_EQ(Texts(names.Errors), expected);
    // WholeSfx is the last of the names, so its message closes the list. This checks the list that
    // EnumNulls built against a literal.
    EXPECT_EQ(expected.back(), "EnumNull, model.parttype, WholeSfx, , ");
    EXPECT_EQ(DataParttype::WholeSfx(), nullptr);
}

TEST_F(ModelTables, PartTypesReportTheirCameraViewsAndCompareByKey) {
    LoadCameras(setup, {7});
    // Only camera 7 is loaded, and it is the view a row has by default. Row 1 changes just its
    // icon, whose link is silent, row 2 breaks the female view, and row 3 breaks both.
    const Strs texts = LoadRows<DataParttype>(
        errors, std::vector<ParttypeRow>{
                    {.id = 1, .icon = "nope"}, {.id = 2, .female = 9}, {.id = 3, .male = 8, .female = 9}});
    // Drops what loading recorded about unbound names, so that only the messages of Resolve are
    // compared.
    errors = {};
    DataParttype::Resolve(errors);
    // Within row 3 the male view comes before the female one, following the columns and not the
    // size of the ids.
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("model.parttype", texts[1], "femalecameraview", "9"),
                                          RefNull("model.parttype", texts[2], "malecameraview", "8"),
                                          RefNull("model.parttype", texts[2], "femalecameraview", "9")}));
    EXPECT_EQ(DataParttype::Get(1)->RefMalecameraview, DataCameraview::Get(7));
    EXPECT_EQ(DataParttype::Get(1)->NullableRefNameIcon, nullptr);

    // The world tools key hash maps by part type: equal keys are equal rows.
    StreamWriter w;
    // The three rows go one after another into a single stream. The first two share id 3 but
    // differ in name and icon; the third has the first one's name under id 4. Equality can then
    // follow only the id.
    Write(w, ParttypeRow{.id = 3, .ename = "Hair"});
    Write(w, ParttypeRow{.id = 3, .ename = "Face", .icon = "x"});
    Write(w, ParttypeRow{.id = 4, .ename = "Hair"});
    auto s = StreamOver(w);
    // Declarators in one declaration are initialised from left to right, so a, b and c receive the
    // rows in the order they were written. Reordering them would change which rows are compared.
    const auto a = DataParttype::_create(*s), b = DataParttype::_create(*s), c = DataParttype::_create(*s);
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(c.get()));
}

// Covers both kinds of miss together: a single reference becomes null, and a list keeps a null
// where the missing element stood.
TEST_F(ModelTables, PartsAndCharacterModelsKeepASlotPerMissingElement) {
    LoadAssets(setup, {"a/op", "dead 1"});
    // One named row is enough here: Hair gets id 1, which is the part type a default part row
    // refers to. The messages about the other names go to `setup` and so stay out of the
    // comparison.
    LoadNamed<DataParttype>(setup, {"Hair"}, [](RowBuilder& b, std::size_t) {
        b.S("k").S("n").S("").B(false).B(false).B(false).I(0).I(0).S("");
    });
    // Part 3 resolves fully, part 4 misses both its model path and its part type, and part 5 has
    // an empty model path.
    const Strs parts = LoadRows<DataPart>(
        errors,
        std::vector<PartRow>{{.id = 3}, {.id = 4, .model = "nope", .partType = 5}, {.id = 5, .model = ""}});
    LoadWith<DataOnrideoffset>(setup, 1, [](RowBuilder& b, std::size_t) {
        b.I(4).F(0, "0").F(0, "0").F(0, "0").F(0, "0").F(0, "0").F(0, "0");
    });
    const Strs models = LoadRows<DataCharmodel>(
        errors, std::vector<CharmodelRow>{
                    {.id = 1, .parts = {3, 7}, .deadSounds = {"gone", "dead 1"}, .hitSounds = {"x"}},
                    {.id = 2, .rideOffset = 4}});
    // Parts are resolved before character models, so their three errors come first in the shared
    // list.
    DataPart::Resolve(errors);
    DataCharmodel::Resolve(errors);
    // For a required path an empty string is a miss like any other, so part 5 is reported with an
    // empty value. Compare the nullable skeleton path of the mixed models, which stays silent.
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("model.part", parts[1], "model", "nope"),
                                          RefNull("model.part", parts[1], "partType", "5"),
                                          RefNull("model.part", parts[2], "model", ""),
                                          RefNull("model.charmodel", models[0], "PartList", "7"),
                                          RefNull("model.charmodel", models[0], "DeadSoundList", "gone"),
                                          RefNull("model.charmodel", models[0], "HitSoundList", "x")}));
    EXPECT_EQ(DataPart::Get(3)->RefPartType, DataParttype::Hair());
    EXPECT_EQ(DataPart::Get(3)->RefModel, DataAssets::Get("a/op"));
    EXPECT_EQ(DataPart::Get(4)->RefPartType, nullptr);
    const DataCharmodel* one = DataCharmodel::Get(1);
    EXPECT_EQ(one->RefPartList, (std::vector<const DataPart*>{DataPart::Get(3), nullptr}));
    // The null comes first because "gone" is the first path of the list; the order of the ids is
    // kept, not the order of success.
    EXPECT_EQ(one->RefDeadSoundList, (std::vector<const DataAssets*>{nullptr, DataAssets::Get("dead 1")}));
    EXPECT_EQ(one->NullableRefRideOffset, nullptr);  // 0 names nothing, silently
    EXPECT_EQ(one->AnimDir, "anim/wolf");
    EXPECT_TRUE(DataCharmodel::Get(2)->RefPartList.empty());
    EXPECT_EQ(DataCharmodel::Get(2)->NullableRefRideOffset, DataOnrideoffset::Get(4));
}

TEST_F(ModelTables, MixedModelsReportProfessionThenEachFashionThenEachEquipment) {
    LoadAssets(setup, {"a/op"});
    LoadRows<DataFashioncloth>(setup, std::vector<FashionclothRow>{{.id = 1}});
    LoadRows<DataEquipattr>(setup, std::vector<EquipattrRow>{{.id = 2}});
    LoadRows<DataProfession>(setup, std::vector<ProfessionRow>{{.id = 1}});
    // Row 1 misses only fashion 9. Row 2 misses its profession 4, its one fashion 8, and the first
    // of its two equipment ids, while equipment 2 exists for both rows.
    const Strs texts = LoadRows<DataMixedmodel>(
        errors, std::vector<MixedmodelRow>{{.id = 1, .fashions = {1, 9}, .equips = {2}, .skeleton = "a/op"},
                                           {.id = 2, .profession = 4, .fashions = {8}, .equips = {7, 2}}});
    DataMixedmodel::Resolve(errors);
    // All the messages of row 1 come before those of row 2, and within a row they run profession,
    // fashions, equips.
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("model.mixedmodel", texts[0], "fashions", "9"),
                                          RefNull("model.mixedmodel", texts[1], "profession", "4"),
                                          RefNull("model.mixedmodel", texts[1], "fashions", "8"),
                                          RefNull("model.mixedmodel", texts[1], "equips", "7")}));
    const DataMixedmodel* one = DataMixedmodel::Get(1);
    EXPECT_EQ(one->RefProfession, DataProfession::Get(1));
    EXPECT_EQ(one->RefFashions, (std::vector<const DataFashioncloth*>{DataFashioncloth::Get(1), nullptr}));
    EXPECT_EQ(one->NullableRefNpcSkeleton, DataAssets::Get("a/op"));
    EXPECT_EQ(DataMixedmodel::Get(2)->RefEquips,
              (std::vector<const DataEquipattr*>{nullptr, DataEquipattr::Get(2)}));
    // An empty skeleton path finds a row only when the assets have an empty path.
    EXPECT_EQ(DataMixedmodel::Get(2)->NullableRefNpcSkeleton, nullptr);
    LoadAssets(setup, {""});
    // The rows that were missing are still missing, so a second Resolve has errors of its own;
    // they go to a separate list that is not checked.
    Config::LoadErrors again;
    // Links are looked up at the time of the call and not kept up to date by later loads, so the
    // new asset is seen only after resolving again.
    DataMixedmodel::Resolve(again);
    EXPECT_EQ(DataMixedmodel::Get(2)->NullableRefNpcSkeleton, DataAssets::Get(""));
}

// ---- equip and fashioncloth

TEST_F(EquipTables, SlotsBindByTypeNameAndComponentsLinkAnySlot) {
    // The accessor is bound by typeName, not by name: row 2 carries "WEAPON" as its name and still
    // stays a plain row. "  RING " binds once trimmed, and "Ring" differs in case and only warns.
    const Strs slots =
        LoadRows<DataEquiptype>(errors, std::vector<EquiptypeRow>{{.id = 1, .typeName = "WEAPON"},
                                                                  {.id = 2, .name = "WEAPON"},
                                                                  {.id = 3, .typeName = "  RING "},
                                                                  {.id = 4, .typeName = "Ring"}});
    EXPECT_EQ(DataEquiptype::WEAPON(), DataEquiptype::Get(1));
    EXPECT_EQ(DataEquiptype::RING(), DataEquiptype::Get(3));
    EXPECT_EQ(Texts(errors.Warns), Strs{"EnumDataAdd, equip.equiptype, " + slots[3] + ", , "});
    EXPECT_EQ(Texts(errors.Errors), EnumNulls<DataEquiptype>({"WEAPON", "RING"}));

    LoadRows<DataPart>(setup, std::vector<PartRow>{{.id = 1}});
    // `errors` still holds the EnumNull messages of the slot table, so the equipment uses a list
    // of its own.
    Config::LoadErrors resolved;
    // Item 1 has a part that does not exist, which is silent, and one bad effect id out of two.
    // Item 2 has a good part and a component that does not exist.
    const Strs items = LoadRows<DataEquipattr>(
        resolved, std::vector<EquipattrRow>{{.id = 1, .part = 9, .component = 2, .sfx = {1, 8}},
                                            {.id = 2, .part = 1, .component = 9}});
    DataEquipattr::Resolve(resolved);
    EXPECT_EQ(Texts(resolved.Errors), (Strs{RefNull("equip.equipattr", items[0], "sfxList", "8"),
                                            RefNull("equip.equipattr", items[1], "Component", "9")}));
    const DataEquipattr* one = DataEquipattr::Get(1);
    // Any row of the slot table can be a component, whether or not a name is bound to it.
    EXPECT_EQ(one->RefComponent, DataEquiptype::Get(2));  // a plain row of the slot table
    EXPECT_EQ(one->RefSfxList, (std::vector<const DataPart*>{DataPart::Get(1), nullptr}));
    EXPECT_EQ(one->NullableRefMalePart, nullptr);
    EXPECT_EQ(DataEquipattr::Get(2)->NullableRefFemalePart, DataPart::Get(1));
    // Only the first eight characters are compared: 10, 20 and the first digit of the third
    // attribute.
    EXPECT_EQ(one->Attr->ToString().substr(0, 8), "(10,20,3");
}

TEST_F(EquipTables, FashionClothsListEachOtherAndThemselves) {
    LoadAssets(setup, {"a/op"});
    LoadRows<DataPart>(setup, std::vector<PartRow>{{.id = 1}});
    LoadWith<DataQinggongsfxsound>(setup, 1, [](RowBuilder& b, std::size_t) { Qinggong(b, 1, ""); });
    // The rows refer to each other in all directions: 1 lists itself and the later row 5, 5 lists
    // the earlier row 1, and 6 lists itself and 5. Id 99 is the one that does not exist.
    const Strs texts = LoadRows<DataFashioncloth>(
        errors, std::vector<FashionclothRow>{{.id = 1, .black = {1}, .white = {5, 99}, .sfx = 1},
                                             {.id = 5, .icon = "", .white = {1}},
                                             {.id = 6, .part = 9, .black = {6, 5}}});
    // Resolving after all the rows are loaded is what lets row 1 find row 5 and itself; a lookup
    // made while reading would depend on the order of the rows.
    DataFashioncloth::Resolve(errors);
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("fashioncloth.fashioncloth", texts[0], "whitelist", "99"),
                                          RefNull("fashioncloth.fashioncloth", texts[1], "icon", ""),
                                          RefNull("fashioncloth.fashioncloth", texts[2], "part", "9")}));
    EXPECT_TRUE(errors.Warns.empty());
    const DataFashioncloth* one = DataFashioncloth::Get(1);
    EXPECT_EQ(one->ToString(), texts[0]);
    EXPECT_EQ(one->RefBlacklist, (std::vector<const DataFashioncloth*>{one}));
    EXPECT_EQ(one->RefWhitelist, (std::vector<const DataFashioncloth*>{DataFashioncloth::Get(5), nullptr}));
    EXPECT_EQ(one->RefPart, DataPart::Get(1));
    EXPECT_EQ(one->NullableRefEquipWeapon, nullptr);  // 0, and silent
    // One effect value in the fixture fills several columns, and three of them are sampled here.
    // Row 5 leaves the value at its default, which finds no row and gives a silent null.
    for (const auto* sfx :
         {one->NullableRefSingleflysfx, one->NullableRefMminviter, one->NullableRefFfinvitee})
        EXPECT_EQ(sfx, DataQinggongsfxsound::Get(1));
    EXPECT_EQ(DataFashioncloth::Get(5)->NullableRefMfinvitee, nullptr);
    // The links follow the order of the list, 6 and then 5, not the order of the ids in the table.
    EXPECT_EQ(DataFashioncloth::Get(6)->RefBlacklist,
              (std::vector<const DataFashioncloth*>{DataFashioncloth::Get(6), DataFashioncloth::Get(5)}));
}

// ---- ride, pet and role creation

TEST_F(RideTables, RidesAndPetsReportTheirOwnColumns) {
    LoadAssets(setup, {"a/op"});
    LoadRows<DataCharmodel>(setup, std::vector<CharmodelRow>{{.id = 1}});
    LoadRows<DataNpc>(setup, std::vector<NpcRow>{{.id = 1}});
    // Ride 1 has a bad icon and a bad model but a valid NPC. Ride 2 keeps the defaults, which
    // resolve for icon and model and name no NPC, so it adds no message.
    const Strs rides = LoadRows<DataRide>(
        errors, std::vector<RideRow>{{.id = 1, .icon = "nope", .charModel = 9, .npc = 1}, {.id = 2}});
    // The model column is 9 for the first pet and 1 for the second, so only the first pet is
    // reported.
    const Strs pets = LoadWith<DataPetappearance>(errors, 2, [](RowBuilder& b, std::size_t i) {
        b.I(static_cast<std::int32_t>(i + 1)).I(i == 0 ? 9 : 1).I(5);
    });
    DataRide::Resolve(errors);
    DataPetappearance::Resolve(errors);
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("ride.ride", rides[0], "IconPath", "nope"),
                                          RefNull("ride.ride", rides[0], "CharModelId", "9"),
                                          RefNull("pet.petappearance", pets[0], "charModel", "9")}));
    EXPECT_EQ(DataRide::Get(1)->NullableRefBindnpc, DataNpc::Get(1));
    EXPECT_EQ(DataRide::Get(2)->NullableRefBindnpc, nullptr);
    EXPECT_EQ(DataRide::Get(2)->RefIconPath, DataAssets::Get("a/op"));
    EXPECT_EQ(DataRide::Get(2)->RefCharModelId, DataCharmodel::Get(1));
    EXPECT_EQ(DataPetappearance::Get(2)->RefCharModel, DataCharmodel::Get(1));
    // The id read from the row stays available next to the link that was resolved from it.
    EXPECT_EQ(DataPetappearance::Get(2)->CharModel, 1);
}

TEST_F(RideTables, RoleExteriorsKeepAPlacePerProfession) {
    LoadAssets(setup, {"a/male", "a/female"});
    LoadRows<DataProfession>(setup, std::vector<ProfessionRow>{{.id = 1}, {.id = 2}});
    LoadRows<DataFashioncloth>(setup, std::vector<FashionclothRow>{{.id = 3}});
    // Row 1 has a missing profession in the middle of its list, row 2 has no professions at all,
    // and row 3 has two bad paths, one of them empty. Equipment 4 of row 3 is missing too, but its
    // link is nullable.
    const Strs texts = LoadRows<DataCreateroleexterior>(
        errors, std::vector<CreateroleexteriorRow>{{.id = 1, .fashion = 3, .professions = {1, 9, 2}},
                                                   {.id = 2},
                                                   {.id = 3, .man = "nope", .woman = "", .equip = 4}});
    DataCreateroleexterior::Resolve(errors);
    EXPECT_EQ(Texts(errors.Errors), (Strs{RefNull("setting.createroleexterior", texts[0], "professions", "9"),
                                          RefNull("setting.createroleexterior", texts[2], "manpath", "nope"),
                                          RefNull("setting.createroleexterior", texts[2], "womanpath", "")}));
    const DataCreateroleexterior* one = DataCreateroleexterior::Get(1);
    // The null stays between the two hits, so position i of the links still belongs to position i
    // of the ids {1, 9, 2}.
    EXPECT_EQ(one->RefProfessions,
              (std::vector<const DataProfession*>{DataProfession::Get(1), nullptr, DataProfession::Get(2)}));
    EXPECT_EQ(one->NullableRefWomanfashionid, DataFashioncloth::Get(3));
    EXPECT_EQ(one->RefManpath, DataAssets::Get("a/male"));
    EXPECT_TRUE(DataCreateroleexterior::Get(2)->RefProfessions.empty());
    EXPECT_EQ(DataCreateroleexterior::Get(3)->NullableRefEquip, nullptr);
}

}  // namespace
