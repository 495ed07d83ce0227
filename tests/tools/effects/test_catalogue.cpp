// The effect catalogue over a project folder: the effect files by id, the
// entries that professions and monsters use from the tool's table pack, the
// client effect files, the shown names and keyword hits, and the two entry
// points that make a new effect or open one of the catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "tests/tools/effects/CatalogueFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/AudioAction.h"
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/actions/SfxActions.h"
#include "tools/effects/catalogue/CharInfo.h"
#include "tools/effects/catalogue/CreateEffectParam.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/ItemFactory.h"

namespace {

using Effector::CatalogueError;
using Effector::DataEffect;
using Effector::DataEffectBuffList;
using Effector::DataEffectClient;
using Effector::EffectorTrackGroup;
using Effector::OneEffectBuff;
using effecttest::CataloguePack;
using effecttest::CatalogueTest;
using Strings = std::vector<std::string>;

// A comparable copy of what a catalogue entry shows, so that a whole catalogue can be checked with
// one EXPECT_EQ. The defaulted comparison covers the three strings; a new member joins it by
// itself but has to be added to the stream operator by hand.
struct Entry {
    std::string name;
    std::string animDir;
    std::string avatar;
    bool operator==(const Entry&) const = default;
};
// GoogleTest finds this operator by argument-dependent lookup and prints both lists with it when
// they differ, so it has to stay in the namespace of Entry. The quotes make an empty directory or
// avatar visible.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.name << ", \"" << e.animDir << "\", \"" << e.avatar << "\"}";
}

// Copies the static list in its stored order. Comparing the result therefore checks the order and
// the absence of repeats as well as the content.
std::vector<Entry> Catalogue() {
    std::vector<Entry> out;
    for (const OneEffectBuff& e : DataEffectBuffList::All)
        out.push_back({e.ShowName(), e.defAnimDir, e.defAvatarPath});
    return out;
}

// The tests share one table pack whose rows each stand for one rule of the catalogue. Expected
// lists further down are traced from these rows, so changing a row changes several tests at once.
class EffectCatalogue : public CatalogueTest {
protected:
    // Profession 1 (male model 500) attacks with the inactive skill 11 and
    // the active 10, and has the active 12 and 13 and a missing 999;
    // profession 2 has no skill row. Monster 1 (model 600) has the normal
    // skill 20 chaining to 21 and 22, none of them active; monster 2 (a
    // missing model) has a chain 30 -> 31 -> 30.
    static CataloguePack Pack() {
        CataloguePack pack;
        pack.Model(500, "prof/male").Model(501, "prof/female").Model(600, "mon/anim");
        // The inactive skill 11 stands before the active 10, so a loader that took inactive skills
        // of a profession would list 1003 first, with the directory of profession 1.
        pack.Profession(1, 500, 501).Profession(2, 500, 501).ProfessionSkills(1, {11, 10}, {12, 13, 999});
        // The buff ids in braces are listed per level. Skill 10 names buff 100 twice, which must
        // not list its templates twice.
        pack.Skill(10, true, {100, 100})  // Both levels add the buff of 7, 8, 5.
            .Skill(11, false, {101})
            .Skill(12, true, {102})
            .Skill(13, true, {103})
            .Skill(20, false, {200}, 21)
            .Skill(21, false, {201}, 22)
            .Skill(22, false, {202})
            .Skill(30, false, {203}, 31)
            .Skill(31, false, {}, 30);
        // The ids in braces come out before the second argument: buff 100 gives 7, 8 and then 5.
        // Buff 103 is of another kind and gives no template, although the active skill 13 names
        // it.
        pack.EffectBuff(100, 5, {7, 8})
            .EffectBuff(101, 1003, {})
            .EffectBuff(102, 1002, {4242})  // 4242 has no effect file.
            .OtherBuff(103)
            .EffectBuff(200, 2001, {})
            .EffectBuff(201, 2002, {})
            .EffectBuff(202, 2003, {1002})  // 1002 is the profession's already.
            .EffectBuff(203, 1003, {});
        // Monster 1 walks 20 -> 21 -> 22 and stops where no further skill is named. Monster 2
        // combines two faults in the data, a model row that does not exist and a chain that
        // returns to its start, and must still contribute template 1003.
        pack.Monster(1, 600, 20, {}).Monster(2, 999, 30, {});
        return pack;
    }
    // Writes the pack and the effect files but does not load them, so a test can start its log
    // capture or change the folder first.
    void Project() {
        Pack().WriteTo(Effector::Settings::projectDir);
        // Eleven files but ten ids, as 1001 comes twice. 9000 is named by no table row and 4242 by
        // a row without a file, which covers both directions of a mismatch.
        EffectFiles({"1001_a.xml", "1001_b.xml", "1002_p.xml", "1003_q.xml", "2001_m1.xml", "2002_m2.xml", "2003_m3.xml",
                     "5_five.xml", "7_seven.xml", "8_eight.xml", "9000_unused.xml"});
        // A file that is not XML must be passed over. Read as an effect, it would have no id in
        // its name and would add an entry with id 0.
        effecttest::WriteText(EffectDir() / "notes.txt", "not an effect");
    }
};

// Traces the whole load. Profession 1 gives 7, 8, 5 by skill 10 and 1002 by skill 12; monster 1
// gives 2001, 2002 and 2003; monster 2 gives 1003. What nobody uses follows without a directory.
TEST_F(EffectCatalogue, ListsProfessionsThenMonstersThenTheUnusedEffectsOnce) {
    Project();
    // The capture has to exist before the load, as the messages checked below are logged during
    // it.
    engine::LogCapture log;
    DataEffectBuffList::LoadAll();

    // 1002 is also reached by monster 1 through buff 202 but keeps the place and directory of the
    // profession, which came first. 1003 has an empty directory because monster 2 has no model
    // row, not because it is unused.
    const std::vector<Entry> want = {
        {"7_seven", "prof/male", ""}, {"8_eight", "prof/male", ""}, {"5_five", "prof/male", ""},
        {"1002_p", "prof/male", ""},  {"2001_m1", "mon/anim", ""},  {"2002_m2", "mon/anim", ""},
        {"2003_m3", "mon/anim", ""},  {"1003_q", "", ""},           {"1001_a", "", ""},
        {"9000_unused", "", ""}};
    EXPECT_EQ(Catalogue(), want);

    const std::string dir = ListedDir();
    // The text says that the loaded file repeats an effect id. It is compared in full, so the path
    // has to be written just as ListedDir gives it, with forward slashes before the file name.
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              Strings{"加载文件=" + dir + "/1001_b.xml，重复的EffectBuffTemplateID=1001"});
    // The comparison includes the order: the chain 30 -> 31 -> 30 is reported before the missing
    // model. The entry for 1003 in the list above shows that neither warning ends the load.
    EXPECT_EQ(log.Texts(engine::LogType::Warning),
              (Strings{"effect catalogue: the skill chain of monster 2 comes back to skill 30; it ends there",
                       "effect catalogue: monster 2 has no model.charmodel row 999; its effects get no animation "
                       "directory"}));
    // The first file listed keeps the id.
    EXPECT_EQ(DataEffect::All.Find(1001)->FileName, dir + "/1001_a.xml");
    // Eleven effect files less the second 1001 leave ten.
    EXPECT_EQ(DataEffect::All.size(), 10u);
}

// Looks at the step from skills to templates on its own: order of the skills passed, then order
// within each skill, with repeats dropped.
TEST_F(EffectCatalogue, TemplatesOfSkillsComeInLevelOrderOnceEach) {
    CataloguePack pack = Pack();
    // A level count far beyond the table's rows is not walked level by level.
    pack.Skill(40, true, {100}, 0, 2147483647);
    // The pack is written after skill 40 was added; rows added later would not reach the folder
    // that LoadAll reads.
    pack.WriteTo(Effector::Settings::projectDir);
    EffectFiles({"5_five.xml", "7_seven.xml", "8_eight.xml", "1002_p.xml"});
    DataEffectBuffList::LoadAll();

    using Ids = std::vector<std::int32_t>;
    // Levels one and two both name buff 100. The first gives 7, 8, 5 and the second adds nothing
    // new.
    EXPECT_EQ(DataEffectBuffList::getEffectBuffTemplateIds({10}), (Ids{7, 8, 5}));
    // The result follows the order of the argument, not the order of ids: 12 comes first and so
    // does its 1002. The second 10 is ignored.
    EXPECT_EQ(DataEffectBuffList::getEffectBuffTemplateIds({12, 10, 10}), (Ids{1002, 7, 8, 5}));
    // The skill claims 2147483647 levels but has one buff listed. A loop over the claimed count
    // would keep this test running for a very long time.
    EXPECT_EQ(DataEffectBuffList::getEffectBuffTemplateIds({40}), (Ids{7, 8, 5}));
    // Unknown skills, a buff of another kind, templates without a file.
    EXPECT_EQ(DataEffectBuffList::getEffectBuffTemplateIds({999, 13, 20}), Ids{});
}

TEST_F(EffectCatalogue, ReloadingStartsAfreshAndEmptiesTheModelCache) {
    Project();
    DataEffectBuffList::LoadAll();
    // The entry has null pointers and serves just to make the cache non-empty before the second
    // load.
    DataEffectBuffList::ModelCache.emplace("", Effector::ModelGenInfo(nullptr, nullptr, true));
    std::filesystem::remove(EffectDir() / "9000_unused.xml");
    DataEffectBuffList::LoadAll();
    // Ten entries less the removed file. A load that appended to the old list would leave 10 + 9 =
    // 19.
    EXPECT_EQ(DataEffectBuffList::All.size(), 9u);
    EXPECT_TRUE(DataEffectBuffList::ModelCache.empty());
}

// Takes away one of the two inputs at a time: first the effect files exist without a pack, then
// the pack without the effect directory.
TEST_F(EffectCatalogue, AMissingPackOrEffectDirectoryFailsTheLoad) {
    EffectFiles({"5_five.xml"});
    EXPECT_THROW(DataEffectBuffList::LoadAll(), std::exception);  // No pack folder.

    Pack().WriteTo(Effector::Settings::projectDir);
    // The pack is valid by now, so the failure below can be put down to the missing directory
    // alone.
    std::filesystem::remove_all(EffectDir());
    try {
        DataEffectBuffList::LoadAll();
        // FAIL returns from the test body. It is not an exception in the default configuration, so
        // the handler below does not swallow it.
        FAIL() << "loaded without an effect directory";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()), ListedDir() + ": the effect directory does not exist");
    }
    EXPECT_EQ(DataEffect::All.size(), 0u);
}

TEST_F(EffectCatalogue, EffectFileNamesGiveTheIdAndTheName) {
    // The name splits at the first underscore after leading digits, so "fire_big" keeps its own
    // underscore. Leading zeros are decimal: "0012" gives 12, not the octal 10.
    struct Case {
        const char* file;
        std::int32_t id;
        const char* name;
    } cases[] = {
        {"1001_fire_big.xml", 1001, "fire_big"},
        {"2147483647_max.xml", 2147483647, "max"},
        {"0012_lead.xml", 12, "lead"},
        {"7_.xml", 7, ""},
        {"fire.xml", 0, ""},     // No id: id 0, no name.
        {"12-fire.xml", 0, ""},  // No "_".
        {"12_fire.XML", 0, ""},  // The extension as written.
    };
    for (const Case& c : cases) {
        // This test writes none of these files: the constructor takes id and name from the path
        // text alone, and the contents matter first in LoadXml.
        const DataEffect effect(std::string("../effectconfig/") + c.file);
        EXPECT_EQ(effect.effectId, c.id) << c.file;
        EXPECT_EQ(effect.effectBuffTemplateName, c.name) << c.file;
        EXPECT_EQ(effect.FileName, std::string("../effectconfig/") + c.file);
    }
    try {
        // One more than the largest int32. It has the form of an id, so it is refused with an
        // error and does not fall back to id 0 like a name without digits.
        DataEffect("dir/2147483648_big.xml");
        FAIL() << "an id beyond the int32 range was taken";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()), "dir/2147483648_big.xml: the effect id \"2147483648\" is beyond the int32 range");
    }

    // Two files without an id are duplicates of id 0.
    EffectFiles({"a.xml", "b.xml"});
    engine::LogCapture log;
    DataEffect::LoadAll();
    // Both files get id 0. The first one listed, a.xml, keeps it and b.xml is reported, by the
    // same rule as for real ids.
    EXPECT_EQ(DataEffect::All.size(), 1u);
    EXPECT_TRUE(log.Contains("/b.xml，重复的EffectBuffTemplateID=0"));
}

TEST_F(EffectCatalogue, OpeningAnEffectFileReadsItsRoot) {
    // The root disagrees with the file name on purpose, 77 and "renamed" against 1001 and "fire",
    // to show which one wins after LoadXml.
    effecttest::WriteText(EffectDir() / "1001_fire.xml",
                          "<EffectBuff effectId=\"77\" effectBuffTemplateName=\"renamed\"><!-- note -->"
                          "<EffectBuffTemplate time=\"0\" duration=\"1\"/></EffectBuff>");
    DataEffect effect((EffectDir() / "1001_fire.xml").string());
    const pugi::xml_node top = effect.LoadXml();
    EXPECT_STREQ(top.name(), "EffectBuffTemplate");  // The comment before it is passed over.
    // The attributes of the root replace what the constructor took from the file name.
    EXPECT_EQ(effect.effectId, 77);
    EXPECT_EQ(effect.effectBuffTemplateName, "renamed");

    effecttest::WriteText(EffectDir() / "2_empty.xml", "<EffectBuff effectId=\"2\"/>");
    DataEffect empty((EffectDir() / "2_empty.xml").string());
    // A root without children is not an error here; the caller gets an empty node and has to test
    // for it.
    EXPECT_FALSE(empty.LoadXml());
    // The missing name attribute clears the "empty" taken from the file name. The old value is not
    // kept.
    EXPECT_EQ(empty.effectBuffTemplateName, "");

    effecttest::WriteText(EffectDir() / "3_noid.xml", "<EffectBuff effectBuffTemplateName=\"x\"/>");
    DataEffect noId((EffectDir() / "3_noid.xml").string());
    // Unlike the name, effectId is required. The error carries the file and the attribute, so a
    // bad file can be found in a large folder.
    try {
        noId.LoadXml();
        FAIL() << "read without effectId";
    } catch (const Effector::AttrFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("3_noid.xml"), std::string::npos) << e.what();
        EXPECT_EQ(e.attribute(), "effectId");
    }
    effecttest::WriteText(EffectDir() / "4_bad.xml", "<EffectBuff effectId=\"4\">");
    DataEffect bad((EffectDir() / "4_bad.xml").string());
    // The root is never closed, so the parser itself refuses the file, with another exception type
    // than for a missing attribute.
    EXPECT_THROW(bad.LoadXml(), engine::XmlError);
}

TEST_F(EffectCatalogue, ClientFilesAreKeyedByModelPathWithoutRegardToCase) {
    const std::filesystem::path client = EffectDir() / "client";
    effecttest::WriteText(client / "a/hero.xml",
                          "<Client modelPath=\"Models/Hero\"><Die/>text<BeHit/></Client>");
    // Its path differs from the first file's in case alone, which makes it a duplicate. a/hero.xml
    // is listed before it and therefore keeps the key.
    effecttest::WriteText(client / "b_hero.xml", "<Client modelPath=\"models/HERO\"><FlyLoop/></Client>");
    effecttest::WriteText(client / "c/d/monster.xml", "<Client modelPath=\"models/wolf\">text</Client>");
    // The content would make a valid client file, so it is the extension that keeps it out of the
    // map.
    effecttest::WriteText(client / "notes.txt", "<Client modelPath=\"x\"/>");
    engine::LogCapture log;
    DataEffectClient::LoadAll();

    ASSERT_EQ(DataEffectClient::All.size(), 2u);
    // Keys are stored in lower case, while modelPath keeps the spelling of the file.
    const auto& hero = *DataEffectClient::All.at("models/hero");
    EXPECT_EQ(hero.modelPath, "Models/Hero");
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              Strings{"加载文件=" + ListedDir() + "/client/b_hero.xml，重复的模型路径=models/HERO"});
    // Text nodes count. The children are Die, the text and BeHit, so an element's index is its
    // position among all nodes.
    EXPECT_EQ(hero.GetChildCount(), 3);
    EXPECT_STREQ(hero.GetChild(0).name(), "Die");
    EXPECT_FALSE(hero.GetChild(1));  // Text, no element.
    EXPECT_STREQ(hero.GetChild(2).name(), "BeHit");
    EXPECT_FALSE(hero.GetChild(3));
    EXPECT_FALSE(hero.GetChild(-1));
    EXPECT_FALSE(DataEffectClient::All.at("models/wolf")->LoadXml());  // Its first child is text.

    // Shown by the element at its index; the bare index without one. The
    // model path is looked up as passed.
    EXPECT_EQ(Effector::OneEffectClient(2, "models/hero").ShowName(), "  BeHit");
    EXPECT_EQ(Effector::OneEffectClient(1, "models/hero").ShowName(), "1");
    // The keys are lower case and this path is not changed before the lookup, so no file is found
    // and the index is shown.
    EXPECT_EQ(Effector::OneEffectClient(0, "Models/Hero").ShowName(), "0");
    EXPECT_TRUE(Effector::OneEffectClient(0, "models/hero").Hit("Die"));

    effecttest::WriteText(client / "z.xml", "<Client modelPath=");
    EXPECT_THROW(DataEffectClient::LoadAll(), engine::XmlError);
    // After a failed load the map is empty: neither the two models of the earlier load nor those
    // of the well-formed files remain.
    EXPECT_TRUE(DataEffectClient::All.empty());
}

TEST_F(EffectCatalogue, NamesAndKeywordHits) {
    EffectFiles({"1001_fire.xml", "2002_Fire.xml"});
    DataEffect::LoadAll();
    EXPECT_EQ(Effector::OneEffect(3, 12, 1001).ShowName(), "3_12_1001_fire");
    // No file has id 5, so the name shrinks to the first number alone, without the other two.
    EXPECT_EQ(Effector::OneEffect(3, 12, 5).ShowName(), "3");

    const OneEffectBuff upper("", "", 2002);
    EXPECT_EQ(upper.ShowName(), "2002_Fire");
    EXPECT_FALSE(upper.Hit("fire"));
    // The keyword crosses the join between id and name, so the search runs over the shown
    // "2002_Fire" and is sensitive to case.
    EXPECT_TRUE(upper.Hit("2_F"));
    EXPECT_EQ(OneEffectBuff("", "", 6).ShowName(), "6");

    Effector::CharInfo hero;
    hero.modelId = 9;
    hero.modelName = "hero";
    hero.modelTemplate = "models/hero.prefab";
    EXPECT_EQ(hero.ShowName(), "9_hero_models/hero.prefab");
    EXPECT_FALSE(hero.Hit("fire"));
    // The character's own name does not contain "fire". The hit comes from the shown name of its
    // effect, "3_12_1001_fire".
    hero.effects.push_back(std::make_shared<Effector::OneEffect>(3, 12, 1001));
    EXPECT_TRUE(hero.Hit("fire"));
    EXPECT_TRUE(hero.Hit("hero.prefab"));
    EXPECT_FALSE(hero.Hit("Hero"));
}

TEST_F(EffectCatalogue, ANewEffectHasTheCountedNodesBelowItsTop) {
    Effector::CreateEffectParam param;
    param.effectBuffTemplateId = 1001;
    param.effectBuffTemplateName = "fire";
    // The counts of the parameter stay as constructed here; the test below finds that they give
    // one node of each of four kinds.
    param.attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
    EffectorTrackGroup* group = EffectorTrackGroup::CreateNewEffect(param);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->effectId, 1001);
    // The actor is an instance made from the template and carries the "(Clone)" suffix. The
    // group's own object has the plain name.
    EXPECT_EQ(group->Actor()->gameObject()->name(), "hero(Clone)");
    EXPECT_EQ(group->gameObject()->name(), "hero");

    std::vector<Effector::EffectorAction*> tops;
    // Nodes below another node have a parent set, so the filter leaves just the top ones.
    for (auto* a : group->gameObject()->GetComponentsInChildren<Effector::EffectorAction>(false))
        if (!a->parent) tops.push_back(a);
    ASSERT_EQ(tops.size(), 1u);
    ASSERT_NE(dynamic_cast<Effector::PlayEffectBuffTemplate*>(tops[0]), nullptr);
    const auto children = tops[0]->ActionChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NE(dynamic_cast<Effector::PlayAnim*>(children[0]), nullptr);
    // A cast to a base class also succeeds for an object derived from it. The second half makes
    // sure that the plain effect node is here and the bound one comes after it.
    EXPECT_TRUE(dynamic_cast<Effector::PlaySfx*>(children[1]) && !dynamic_cast<Effector::PlaySfxBind*>(children[1]));
    EXPECT_NE(dynamic_cast<Effector::PlaySfxBind*>(children[2]), nullptr);
    EXPECT_NE(dynamic_cast<Effector::PlayAudio*>(children[3]), nullptr);
    const int ordinals[] = {10001, 20001, 30001, 40001};
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->track()->ordinal, ordinals[i]);
        EXPECT_FLOAT_EQ(children[i]->Firetime(), 0.0f);
        EXPECT_FLOAT_EQ(children[i]->Duration(), 0.2f);
    }
    EXPECT_TRUE(group->SaveEffect());
    EXPECT_TRUE(std::filesystem::exists(EffectDir() / "1001_fire.xml"));

    // Counts beyond what an effect file may hold make nothing.
    param.effectBuffTemplateId = 1002;
    // With the other nodes added to this count the total is over the limit.
    param.sfx = EffectorTrackGroup::kMaxNodes;
    EXPECT_THROW(EffectorTrackGroup::CreateNewEffect(param), std::invalid_argument);
    // The object name is built from id and name. Its absence shows that the counts are checked
    // before anything is put into the scene, and the next line that the earlier effect is
    // untouched.
    EXPECT_EQ(engine::GameObject::Find("effecteditor_1002_fire"), nullptr);
    EXPECT_NE(engine::GameObject::Find("effecteditor_1001_fire"), nullptr);
}

TEST_F(EffectCatalogue, OpeningAnEntryBuildsItsTreeOnTheCachedModel) {
    Effector::Settings::ActiveKartunEffect = false;
    effecttest::WriteText(EffectDir() / "1001_fire.xml",
                          "<EffectBuff effectId=\"1001\" effectBuffTemplateName=\"fire\">"
                          "<EffectBuffTemplate time=\"0\" duration=\"2\" isNotForSkill=\"False\">"
                          "<CanAct time=\"0.5\"/>"
                          "<Anim time=\"0.2\" duration=\"1\" clip=\"attack\" animtype=\"entry\"/>"
                          "</EffectBuffTemplate></EffectBuff>");
    EffectFiles({"2_other.xml"});
    // An entry holds an id, not a path. CreateEffect needs this index to get from 1001 to the
    // file.
    DataEffect::LoadAll();

    // Not in the model cache: nothing is made.
    const OneEffectBuff entry("", "", 1001);
    // A model that is not cached is an expected case and gives null, while a missing file or top
    // node throws.
    EXPECT_EQ(EffectorTrackGroup::CreateEffect(entry), nullptr);
    EXPECT_EQ(engine::GameObject::Find("effecteditor_1001_fire"), nullptr);

    Effector::ModelGenInfo model(nullptr, nullptr, true);
    model.go = Template("Assets/Models/Hero.prefab", "hero");
    DataEffectBuffList::ModelCache.emplace("", model);
    EffectorTrackGroup* group = EffectorTrackGroup::CreateEffect(entry);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->cutscene()->gameObject()->name(), "effecteditor_1001_fire");
    EXPECT_EQ(group->Actor()->gameObject()->name(), "hero(Clone)");
    auto* top = group->gameObject()->GetComponentInChildren<Effector::PlayEffectBuffTemplate>(false);
    ASSERT_NE(top, nullptr);
    // CanAct and Anim are siblings in the file but end up in two lists, events and actions, so
    // each list has one member.
    ASSERT_EQ(top->EventChildren().size(), 1u);
    EXPECT_FLOAT_EQ(top->EventChildren()[0]->Firetime(), 0.5f);  // The switch gave the event its time.
    ASSERT_EQ(top->ActionChildren().size(), 1u);
    EXPECT_FLOAT_EQ(top->ActionChildren()[0]->Firetime(), 0.2f);

    // An entry without an effect file fails before anything is made; a
    // file without a top node fails after the empty effect is made.
    EXPECT_THROW(EffectorTrackGroup::CreateEffect(OneEffectBuff("", "", 3)), CatalogueError);
    EXPECT_NE(engine::GameObject::Find("effecteditor_1001_fire"), nullptr);
    // Rewritten after LoadAll without loading again: the index keeps the path, and the content is
    // read when the effect is opened.
    effecttest::WriteText(EffectDir() / "2_other.xml", "<EffectBuff effectId=\"2\"><!-- empty --></EffectBuff>");
    EXPECT_THROW(EffectorTrackGroup::CreateEffect(OneEffectBuff("", "", 2)), Effector::EffectReadError);
    EXPECT_NE(engine::GameObject::Find("effecteditor_2_other"), nullptr);
}

}  // namespace
