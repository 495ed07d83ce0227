// The effect tree: the scene layout of an effect, making nodes with their
// tracks and ordinals, the effect file both ways with its refusals and
// reports, the two sets of node times, the sequencer's shared calls and the
// zone objects.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/text/NumberText.h"
#include "engine/xml/Xml.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/AudioAction.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/settings/SelectWeapon.h"
#include "tools/effects/tree/EffectFileReader.h"
#include "tools/effects/tree/PauseHelper.h"

namespace {

using namespace Effector;

// Gives the tests a way to run an effect through text and back. ReadEffect builds a bare skeleton
// in `group`, reads the nodes into it and then switches their times, while SavedDocument parses
// what SaveEffect wrote, so that a test can compare the two. The helpers work on the current
// `group`, so they need MakeEffect, MakeEffectWithoutTop or a reader to have set it first.
class EffectTreeTest : public effecttest::EffectTest {
protected:
    // Parses the file from disk again on each call, so it shows the last successful save and not
    // the state of the nodes in memory.
    pugi::xml_document SavedDocument() {
        pugi::xml_document doc;
        engine::LoadXmlFile(doc, SavedFile().string());
        return doc;
    }
    // Reads an effect file's text into a new effect 1001 "fire".
    void ReadEffect(const std::string& text) {
        // The skeleton must exist first, because the nodes are made inside its group. Its id and
        // name are fixed here, so the root attributes of the text play no part in this path.
        MakeEffectWithoutTop();
        engine::ParseXml(readDoc, text, "test.xml");
        // Takes the first node inside the document's first node as the top node without checking
        // the root. The checks on the root are tested through ReadEffectText instead.
        EffectorAction::CreateFromXML(nullptr, group, readDoc.first_child().first_child());
        // Not reached when reading throws, so after a failed read the nodes keep the state the
        // reader left them in.
        PauseHelper::SetActive(cutscene(), Settings::ActiveKartunEffect);
    }
    // Replaces `group` with a new skeleton that has no top node. The attacker template is made
    // once and reused, so repeated reads in one test do not set it up again.
    void MakeEffectWithoutTop() {
        if (!attackerTemplate) attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
        group = EffectorTrackGroup::makeSkeleton(1001, "fire", attackerTemplate);
    }
    // The cutscene sits on the parent of the track group, as the scene layout test below checks.
    engine::Cutscene* cutscene() { return group->transform()->parent()->gameObject()->GetComponent<engine::Cutscene>(); }
    // Lists actions, the top node included. Events such as PlayCanAct are not counted, which
    // matters for the node counts in the reading tests.
    std::vector<EffectorAction*> Actions() { return group->gameObject()->GetComponentsInChildren<EffectorAction>(); }
    // Compares whole names. A leftover of a replaced effect shows up as 1 where 0 is expected, and
    // a doubled one as 2.
    int CountNamed(const std::string& name) {
        int n = 0;
        world.VisitObjects(
            [&](engine::GameObject* go) {
                n += go->name() == name;
                return true;
            },
            true);
        return n;
    }
    // A member and not a local, so the document that was read is still there after ReadEffect
    // returns, for the comparison with the saved file.
    pugi::xml_document readDoc;
};

TEST_F(EffectTreeTest, AnEffectCutsceneHoldsTheRuntimeContainerAndTheTrackGroupOnTheAttacker) {
    attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
    attackerTemplate->SetActive(false);  // the copy is activated
    MakeEffect();
    engine::Transform* root = group->transform()->parent();
    EXPECT_EQ(root->name(), "effecteditor_1001_fire");
    auto* cs = root->gameObject()->GetComponent<engine::Cutscene>();
    ASSERT_NE(cs, nullptr);
    EXPECT_FLOAT_EQ(cs->duration, 0.1f);
    EXPECT_FALSE(cs->optimizable);
    ASSERT_EQ(root->childCount(), 2);
    engine::Transform* container = root->GetChild(0);
    EXPECT_EQ(container->name(), "runtimeGOContainer");
    EXPECT_NE(container->gameObject()->GetComponent<SelectWeapon>(), nullptr);
    EXPECT_EQ(root->GetChild(1), group->transform());
    EXPECT_EQ(group->name(), "hero");
    EXPECT_FALSE(group->optimizable);
    EXPECT_EQ(group->effectId, 1001);
    EXPECT_EQ(group->effectBuffTemplateName, "fire");
    ASSERT_NE(Attacker(), nullptr);
    EXPECT_EQ(Attacker()->transform()->parent(), container);
    EXPECT_TRUE(Attacker()->activeInHierarchy());

    // Only one effect cutscene exists at a time.
    MakeEffect();
    MakeEffect(1002, "ice");
    EXPECT_EQ(CountNamed("effecteditor_1001_fire"), 0);
    EXPECT_EQ(CountNamed("effecteditor_1002_ice"), 1);
    // Going back to the first effect shows that a new effect removes the earlier one even when its
    // id and name differ.
    MakeEffect();
    EXPECT_EQ(CountNamed("effecteditor_1001_fire"), 1);
    EXPECT_EQ(CountNamed("effecteditor_1002_ice"), 0);
}

TEST_F(EffectTreeTest, AMissingAttackerTemplateGivesAnEffectWithoutActor) {
    engine::LogCapture log;
    // A missing template is logged but not fatal: the group is still made, and its actor stays
    // null.
    group = EffectorTrackGroup::makeSkeleton(7, "none", nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: the object to copy is missing"));
    EXPECT_EQ(group->Actor(), nullptr);
    // The top node is made by hand here because the skeleton has none. With a null parent, the
    // group argument tells the node where it belongs.
    top = ItemFactory::CreateAction<PlayEffectBuffTemplate>(nullptr, group);
    auto* anim = ItemFactory::CreateAction<PlayAnim>(top, nullptr);
    EXPECT_EQ(anim->GetContextSource(), nullptr);
    // An actor is not needed for saving; the tree alone is enough.
    EXPECT_TRUE(group->SaveEffect());
}

TEST_F(EffectTreeTest, NodesGetTracksNamedByDepthAndOrdinalsFromTheirParent) {
    MakeEffect();
    // Set before the children are made, because a new node copies its parent's fire time at
    // creation. A later change would leave the children at 0.
    top->SetFiretime(0.5f);
    EXPECT_EQ(top->track()->name(), "effectbufftemplate");
    EXPECT_EQ(top->track()->ordinal, 1);
    EXPECT_EQ(top->name(), "effectbufftemplate");
    EXPECT_EQ(top->TreeDepth(), 0);

    auto* a1 = ItemFactory::CreateAction<PlayAnim>(top, nullptr);
    auto* a2 = ItemFactory::CreateAction<PlayAudio>(top, nullptr);
    auto* a3 = ItemFactory::CreateAction<PlayAnim>(top, nullptr);
    // The track name is indented by four spaces for each level of depth, while the node's own name
    // stays plain.
    EXPECT_EQ(a1->track()->name(), "    anim");
    EXPECT_EQ(a2->track()->name(), "    audio");
    EXPECT_EQ(a1->name(), "anim");
    // A child's ordinal is its parent's plus its running number times a step that shrinks with
    // depth. Under the top node, which has 1, the step is 10000, so the three children get 10001,
    // 20001 and 30001.
    EXPECT_EQ(a1->track()->ordinal, 10001);
    EXPECT_EQ(a2->track()->ordinal, 20001);
    EXPECT_EQ(a3->track()->ordinal, 30001);
    EXPECT_FLOAT_EQ(a1->Firetime(), 0.5f);  // the parent's fire time
    EXPECT_FLOAT_EQ(a1->detail.originalFiretime, 0.5f);
    EXPECT_FLOAT_EQ(a1->Duration(), 0.2f);
    EXPECT_EQ(a1->track()->trackGroup(), group);

    // Takes number 1 under a3, so the next child is the second one: 30001 + 2 * 1000 = 32001.
    ItemFactory::CreateAction<PlayAnim>(a3, nullptr);
    auto* b2 = ItemFactory::CreateAction<PlayAnim>(a3, nullptr);
    EXPECT_EQ(b2->track()->ordinal, 32001);
    EXPECT_EQ(b2->track()->name(), "        anim");
    auto* c1 = ItemFactory::CreateAction<PlayAnim>(b2, nullptr);
    // At the third level the step is 100, so the first child of 32001 gets 32101. At the fourth it
    // is 10, which gives 32111.
    EXPECT_EQ(c1->track()->ordinal, 32101);
    auto* d1 = ItemFactory::CreateAction<PlayAnim>(c1, nullptr);
    EXPECT_EQ(d1->track()->ordinal, 32111);
    EXPECT_EQ(d1->TreeDepth(), 4);
    // Below the fourth level the step is 1, so the two children of 32111 get 32112 and 32113.
    EXPECT_EQ(ItemFactory::CreateAction<PlayAnim>(d1, nullptr)->track()->ordinal, 32112);
    EXPECT_EQ(ItemFactory::CreateAction<PlayAnim>(d1, nullptr)->track()->ordinal, 32113);

    // Events share the counter of their parent.
    auto* canAct = ItemFactory::CreateEvent<PlayCanAct>(top);
    // Three actions have already used the numbers 1 to 3 under the top node, so the event is the
    // fourth: 1 + 4 * 10000.
    EXPECT_EQ(canAct->track()->ordinal, 40001);
    EXPECT_EQ(canAct->track()->name(), "    canact");
    EXPECT_EQ(canAct->TreeDepth(), 1);
    EXPECT_FLOAT_EQ(canAct->Firetime(), 0.5f);
    // The shared counter does not mix the lists: actions and events are still returned apart, here
    // in the order they were made.
    EXPECT_EQ(top->ActionChildren(), (std::vector<EffectorAction*>{a1, a2, a3}));
    EXPECT_EQ(top->EventChildren(), (std::vector<EffectorEvent*>{canAct}));
    EXPECT_EQ(a1->ToString(), "anim (Effector.PlayAnim)");

    // An event needs a parent. The second call shows that asking through CreateAction, with a
    // group given, does not get round this.
    EXPECT_THROW(ItemFactory::CreateEvent<PlayCanAct>(nullptr), EffectReadError);
    EXPECT_THROW(ItemFactory::CreateAction(nullptr, ItemFactory::KindOf<PlayCanAct>(), group), EffectReadError);
}

TEST_F(EffectTreeTest, TimesAreWrittenRelativeToTheParentAndReadBack) {
    MakeEffect();
    top->SetDuration(2.0f);
    // Add takes times on the cutscene's timeline, not relative to the parent; the file holds the
    // relative ones.
    auto* child = Add<PlayAnim>(top, 0.3f, 1.0f);
    Add<PlayAnim>(child, 0.5f, 0.4f);
    ASSERT_TRUE(group->SaveEffect());
    pugi::xml_document doc = SavedDocument();
    pugi::xml_node e = doc.child("EffectBuff");
    EXPECT_STREQ(e.first_attribute().name(), "effectId");
    EXPECT_STREQ(e.attribute("effectId").value(), "1001");
    EXPECT_STREQ(e.attribute("effectBuffTemplateName").value(), "fire");
    pugi::xml_node t = e.child("EffectBuffTemplate");
    EXPECT_STREQ(t.attribute("time").value(), "0");
    EXPECT_STREQ(t.attribute("duration").value(), "2");
    pugi::xml_node c = t.child("Anim");
    EXPECT_STREQ(c.first_attribute().name(), "time");
    EXPECT_STREQ(c.attribute("time").value(), "0.3");
    EXPECT_STREQ(c.first_attribute().next_attribute().name(), "duration");
    // The inner node fires at 0.5 and its parent at 0.3, so 0.5 - 0.3 = 0.2 is written. Durations
    // are written as they are.
    EXPECT_STREQ(c.child("Anim").attribute("time").value(), "0.2");
    EXPECT_STREQ(c.child("Anim").attribute("duration").value(), "0.4");

    // No declaration; one element a line.
    const std::string text = testsupport::TempDir::Read(SavedFile());
    // The file begins with the UTF-8 byte order mark, directly followed by the root element.
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF<EffectBuff effectId=\"1001\" effectBuffTemplateName=\"fire\">\n"))
        << text;

    ReadEffect(text);
    std::vector<EffectorAction*> nodes = Actions();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_FLOAT_EQ(nodes[1]->Firetime(), 0.3f);
    EXPECT_FLOAT_EQ(nodes[1]->Duration(), 1.0f);
    // Reading adds the parent's fire time back: 0.3 + 0.2 = 0.5. The authored time in `detail` is
    // the absolute value too.
    EXPECT_FLOAT_EQ(nodes[2]->Firetime(), 0.5f);
    EXPECT_FLOAT_EQ(nodes[2]->detail.originalFiretime, 0.5f);
    EXPECT_EQ(nodes[2]->parent.Get(), nodes[1]);
    // First child of a first child: 1 + 10000 + 1000.
    EXPECT_EQ(nodes[2]->track()->ordinal, 11001);
}

TEST_F(EffectTreeTest, TimesOutsideTheParentsWindowAreReportedAndWritten) {
    MakeEffect();
    top->SetFiretime(1.0f);
    top->SetDuration(1.0f);
    // 0.9 lies before the parent's start at 1.0, giving -0.1. The next node gives 3.0 - 1.0 = 2,
    // which is past the parent's duration of 1.
    Add<PlayAnim>(top, 0.9f, 0.5f);
    Add<PlayAnim>(top, 3.0f, 0.5f);
    engine::LogCapture log;
    ASSERT_TRUE(group->SaveEffect());
    const std::vector<std::string> errors = log.Texts(engine::LogType::Error);
    // The second message ends with the relative time and the parent's duration, "2,1". Both are
    // logged as errors, yet SaveEffect returns true and writes the values unchanged.
    EXPECT_EQ(errors, (std::vector<std::string>{"Anim time < 0, -0.1", "Anim time > parent.Duration, 2,1"}));
    pugi::xml_document doc = SavedDocument();
    pugi::xml_node t = doc.child("EffectBuff").child("EffectBuffTemplate");
    EXPECT_STREQ(t.attribute("time").value(), "1");
    EXPECT_STREQ(t.first_child().attribute("time").value(), "-0.1");
    EXPECT_STREQ(t.last_child().attribute("time").value(), "2");
    EXPECT_TRUE(log.Contains("save to " + group->EffectFilePath()));
    EXPECT_TRUE(group->EffectFilePath().ends_with("project/../effectconfig/1001_fire.xml"));
}

TEST_F(EffectTreeTest, EventsComeBeforeActionsAndInactiveNodesAreLeftOut) {
    MakeEffect();
    Add<PlayAnim>(top);
    auto* hidden = Add<PlayAudio>(top);
    // Made after the actions on purpose: it must still come first in the file.
    auto* canAct = ItemFactory::CreateEvent<PlayCanAct>(top);
    canAct->SetFiretime(0.25f);
    Add<PlayAddBuff>(hidden);  // goes with its hidden parent
    hidden->gameObject()->SetActive(false);
    ASSERT_TRUE(group->SaveEffect());
    pugi::xml_document doc = SavedDocument();
    std::vector<std::string> names;
    for (pugi::xml_node c : doc.child("EffectBuff").child("EffectBuffTemplate").children())
        names.push_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{"CanAct", "Anim"}));
    pugi::xml_node e = doc.child("EffectBuff").child("EffectBuffTemplate").child("CanAct");
    // An event has no duration, so `time` is the single attribute expected here.
    EXPECT_EQ(engine::OuterXml(e), "<CanAct time=\"0.25\"/>");
}

TEST_F(EffectTreeTest, SaveRefusesTreesWithoutOneTemplateTopNode) {
    MakeEffectWithoutTop();
    {
        engine::LogCapture log;
        EXPECT_FALSE(group->SaveEffect());
        EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>{"no action parent = null"}));
    }
    // A single top node of the wrong kind gives a different message from having none at all.
    auto* anim = ItemFactory::CreateAction<PlayAnim>(nullptr, group);
    {
        engine::LogCapture log;
        EXPECT_FALSE(group->SaveEffect());
        EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>{"最上层节点必须是EffectBuffTemplate！！！"}));
    }
    // Switching off the track takes the wrong top node out of the count. Otherwise the two
    // templates made next would not be the sole cause of the refusal.
    anim->track()->gameObject()->SetActive(false);
    ItemFactory::CreateAction<PlayEffectBuffTemplate>(nullptr, group);
    // Renamed so that the message shows which of the two templates is reported: the second one.
    ItemFactory::CreateAction<PlayEffectBuffTemplate>(nullptr, group)->gameObject()->SetName("second");
    {
        engine::LogCapture log;
        EXPECT_FALSE(group->SaveEffect());
        EXPECT_EQ(log.Texts(engine::LogType::Error),
                  (std::vector<std::string>{"second (Effector.PlayEffectBuffTemplate) action parent = null"}));
    }
    // None of the three refusals may leave a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(EffectDir()));
}

TEST_F(EffectTreeTest, ATemplateNameMustBeOneHarmlessPartOfTheFileName) {
    // The template name becomes part of the file name, so separators, wildcards, quotes, control
    // characters and the bare names "." and ".." are refused.
    for (const char* name : {"a/b", "..", ".", "a\\b", "c:x", "*", "a?", "\"q\"", "<", ">", "|", "a\nb", "\x7f"}) {
        MakeEffect(1001, name);
        // Started after MakeEffect, so the count of exactly one error covers the save alone.
        engine::LogCapture log;
        EXPECT_FALSE(group->SaveEffect()) << name;
        ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << name;
        EXPECT_NE(log.Texts(engine::LogType::Error)[0].find(engine::QuotedForMessage(name)), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(EffectDir()));
    // The save path passes through the project folder ("project/../effectconfig"), so this would
    // catch a file that ended up there.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "project"));
    // Spaces, characters outside ASCII and two dots inside a longer name are accepted; ".." is
    // refused above where it is the whole name.
    MakeEffect(1001, "火 焰..big");
    EXPECT_TRUE(group->SaveEffect());
    EXPECT_TRUE(std::filesystem::exists(EffectDir() / "1001_火 焰..big.xml"));
}

TEST_F(EffectTreeTest, AMissingEffectDirectoryFailsTheSaveNamingIt) {
    // Saving must not create the directory by itself. Unlike the refusals above, which return
    // false, this failure is thrown.
    std::filesystem::remove_all(EffectDir());
    MakeEffect();
    try {
        group->SaveEffect();
        // Reached only when SaveEffect did not throw.
        ADD_FAILURE();
    } catch (const engine::FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("effectconfig does not exist"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(EffectDir()));
}

TEST_F(EffectTreeTest, SwitchingTimesPutsMovedNodesBackUnlessRecorded) {
    MakeEffect();
    auto* anim = Add<PlayAnim>(top, 0.3f, 1.0f);
    // Records the present times as the authored ones. Without this the switches below would have
    // no 0.3 and 1.0 to go back to.
    PauseHelper::FillOriginalForNew(cutscene());
    // Both directions are tried. No hit-stop shifts the node here, so the activated times equal
    // the authored ones and either switch must give 0.3 and 1.0.
    for (bool activate : {false, true}) {
        anim->SetFiretime(0.8f);
        anim->SetDuration(2.0f);
        PauseHelper::SetActive(cutscene(), activate);
        EXPECT_FLOAT_EQ(anim->Firetime(), 0.3f) << activate;
        EXPECT_FLOAT_EQ(anim->Duration(), 1.0f) << activate;
        EXPECT_FLOAT_EQ(anim->detail.activateFiretime, 0.3f);
        EXPECT_FLOAT_EQ(anim->detail.activateDuration, 1.0f);
    }
    // Recorded by FillOriginalForNew, by a save (actions always, events
    // while hit-stop is off).
    anim->SetFiretime(0.8f);
    // The node is not new any more, but its moved time is recorded all the same, so the switch
    // keeps 0.8.
    PauseHelper::FillOriginalForNew(cutscene());
    PauseHelper::Activate(cutscene());
    EXPECT_FLOAT_EQ(anim->Firetime(), 0.8f);
    auto* canAct = ItemFactory::CreateEvent<PlayCanAct>(top);
    anim->SetFiretime(0.9f);
    canAct->SetFiretime(0.4f);
    // Hit-stop is off at this point, so the save records the action's 0.9 as well as the event's
    // 0.4.
    ASSERT_TRUE(group->SaveEffect());
    PauseHelper::Deactivate(cutscene());
    EXPECT_FLOAT_EQ(anim->Firetime(), 0.9f);
    EXPECT_FLOAT_EQ(canAct->Firetime(), 0.4f);
    Settings::ActiveKartunEffect = true;
    // With hit-stop on, a save does not record an event's time. The 0.6 is therefore lost at the
    // next switch, which brings back 0.4 from the save before.
    canAct->SetFiretime(0.6f);
    ASSERT_TRUE(group->SaveEffect());
    PauseHelper::Deactivate(cutscene());
    EXPECT_FLOAT_EQ(canAct->Firetime(), 0.4f);
}

TEST_F(EffectTreeTest, ANewAuthoredDurationCountsBeyondAMillisecond) {
    MakeEffect();
    auto* anim = Add<PlayAnim>(top, 0.3f, 1.0f);
    PauseHelper::FillOriginalForNew(cutscene());
    anim->SetFiretime(0.7f);  // moved, not recorded
    // Differs from 1.0 by 0.0005, less than a millisecond, so nothing is stored and no switch
    // runs. That is why the unrecorded 0.7 survives.
    anim->SetOriginalDuration(1.0005f);
    EXPECT_FLOAT_EQ(anim->detail.originalDuration, 1.0f);
    EXPECT_FLOAT_EQ(anim->Firetime(), 0.7f);
    // A difference of 0.002 counts: the duration is stored and the times are switched again, which
    // also drops the unrecorded fire time.
    anim->SetOriginalDuration(1.002f);
    EXPECT_FLOAT_EQ(anim->detail.originalDuration, 1.002f);
    EXPECT_FLOAT_EQ(anim->Duration(), 1.002f);
    EXPECT_FLOAT_EQ(anim->Firetime(), 0.3f);  // the switch ran again
}

// Records the sequencer calls that reach it.
class ProbeAction : public EffectorAction {
public:
    // The calls in the order they arrived, as text, so one comparison checks both their order and
    // their number.
    std::vector<std::string> calls;
    void Trigger(engine::GameObject*) override { calls.push_back("trigger"); }
    void UpdateTime(engine::GameObject*, float t, float) override { calls.push_back("update " + engine::FloatText(t)); }
    void End(engine::GameObject*) override { calls.push_back("end"); }
    // The probe has no attributes of its own, so there is nothing to write or read.
    void Marshal(Attrs&) override {}
    void Unmarshal(Attrs&) override {}
};

TEST_F(EffectTreeTest, SetTimeUpdatesInsideTheWindowAndEndsOutsideIt) {
    // Added straight to an object, without a track, group or parent, so these calls must work
    // outside an effect tree.
    auto* probe = world.CreateGameObject("probe")->AddComponent<ProbeAction>();
    probe->SetDuration(1.0f);
    engine::GameObject* actor = world.CreateGameObject("actor");
    // The window leaves out its start and includes its end: 0 ends the action, 0.5 and 1.0 update
    // it, and 1.01 and -0.2 end it again.
    for (float t : {0.0f, 0.5f, 1.0f, 1.01f, -0.2f})
        probe->SetTime(actor, t, 0.0f);
    probe->SetTime(nullptr, 0.5f, 0.0f);
    probe->ReverseTrigger(actor);
    probe->ReverseEnd(actor);
    probe->Stop(actor);
    // The four calls after the loop add just "end" and "trigger", so two of them reach none of the
    // recorded methods.
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"end", "update 0.5", "update 1", "end", "end", "end", "trigger"}));
    std::string why;
    // An action that does not override the parameter check passes it.
    EXPECT_TRUE(probe->isParamValid(why));
}

TEST_F(EffectTreeTest, TheContextSourceIsTheFirstActor) {
    MakeEffect();
    auto* anim = Add<PlayAnim>(top);
    auto* inner = Add<PlayAnim>(anim);
    EXPECT_EQ(anim->GetContextSource(), Attacker());
    EXPECT_EQ(inner->GetContextSource(), Attacker());
    // The source is looked up at each call and not stored in the node, so taking the actor away
    // shows at once.
    group->SetActor(nullptr);
    EXPECT_EQ(anim->GetContextSource(), nullptr);
}

TEST_F(EffectTreeTest, ZoneModelsByTypeAndAngle) {
    // The angle is cut down to a multiple of ten and kept between 10 and 360: 95 gives 90, 359
    // gives 350, 5 and -30 give 10, and 400 gives 360. A cube has one model, whatever the angle.
    const struct {
        HitZoneType type;
        int angle;
        const char* file;
    } cases[] = {
        {HitZoneType::Cylinder, 5, "cylinder10.fbx"}, {HitZoneType::Ring, 95, "cylinder90.fbx"},
        {HitZoneType::Caster, 359, "cylinder350.fbx"}, {HitZoneType::FullScene, 400, "cylinder360.fbx"},
        {HitZoneType::Cylinder, -30, "cylinder10.fbx"}, {HitZoneType::Sender, 0, "cylinder10.fbx"},
        {HitZoneType::Cube, 90, "cube.prefab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectorTrackGroup::HitZoneTemplatePath(c.type, c.angle),
                  std::string("assets/tools/effecteditor/res/models/") + c.file)
            << c.angle;
}

TEST_F(EffectTreeTest, ZoneObjectsGetASolidColliderAndAKinematicBody) {
    MakeEffect();
    // The one cylinder model registered here. It has a renderer but no collider, so a collider on
    // the zone must come from CreateRuntimeHitZone.
    engine::GameObject* cylinder = Template("Assets/Tools/EffectEditor/res/models/cylinder90.fbx", "cylinder90");
    cylinder->AddComponent<engine::MeshRenderer>();
    auto lambert = std::make_shared<engine::Material>("lambert1");
    Store().RegisterAsset("Assets/Tools/EffectEditor/res/models/Materials/lambert1.mat", lambert);
    engine::GameObject* cube = Template("Assets/Tools/EffectEditor/res/models/cube.prefab", "cube");
    cube->AddComponent<engine::MeshCollider>();

    HitZoneParam param;
    // 95 is cut down to 90 and so picks cylinder90. The model is found although its registered
    // path differs in letter case from the one HitZoneTemplatePath returns.
    param.yAngle = 95;
    engine::GameObject* zone = group->CreateRuntimeHitZone(HitZoneType::Cylinder, param);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->transform()->parent()->name(), "runtimeGOContainer");
    EXPECT_EQ(zone->GetComponent<engine::MeshRenderer>()->sharedMaterial(), lambert);
    ASSERT_NE(zone->GetComponent<engine::MeshCollider>(), nullptr);
    // The collider has to be convex, since the physics engine does not pair a non-convex mesh with
    // a moving body.
    EXPECT_TRUE(zone->GetComponent<engine::MeshCollider>()->convex());
    ASSERT_NE(zone->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(zone->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(zone->GetComponent<engine::Rigidbody>()->useGravity());

    // A ring uses the same model without the material; a cube model with
    // its own collider gets no body.
    engine::GameObject* ring = group->CreateRuntimeHitZone(HitZoneType::Ring, param);
    // Also shows that the material was set on the first zone's copy and not on the shared model,
    // as this copy still has none.
    EXPECT_EQ(ring->GetComponent<engine::MeshRenderer>()->sharedMaterial(), nullptr);
    engine::GameObject* box = group->CreateRuntimeHitZone(HitZoneType::Cube, param);
    EXPECT_EQ(box->GetComponent<engine::Rigidbody>(), nullptr);

    // A missing model gives none; a missing container is made again.
    engine::Object::DestroyImmediate(zone->transform()->parent()->gameObject());
    // Asks for cylinder200, which is not registered.
    param.yAngle = 200;
    engine::LogCapture log;
    EXPECT_EQ(group->CreateRuntimeHitZone(HitZoneType::Cylinder, param), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: the object to copy is missing"));
    engine::GameObject* again = group->CreateRuntimeObject(cube);
    EXPECT_EQ(again->transform()->parent()->name(), "runtimeGOContainer");
    // The new container hangs under the cutscene root beside the track group, where the first one
    // was.
    EXPECT_EQ(again->transform()->parent()->parent(), group->transform()->parent());
}

TEST_F(EffectTreeTest, AnimationClipsComeFromTheAttackersFolder) {
    MakeEffect();
    auto clip = std::make_shared<engine::AnimationClip>("Run01");
    Store().RegisterAsset("Assets/Models/Hero/Hero/Run01.anim", clip);
    // Clips are looked up in the folder named like the prefab without its extension:
    // "Hero/Hero.prefab" leads to "Hero/Hero/Run01.anim".
    group->attackerAssetPath = "Assets/Models/Hero/Hero.prefab";
    EXPECT_EQ(group->LoadAnimationClip("Run01"), clip);
    // An unknown clip gives null, not an exception.
    EXPECT_EQ(group->LoadAnimationClip("Stand01"), nullptr);
}

TEST_F(EffectTreeTest, ReadingStopsAtTheFirstFailureAndKeepsWhatWasMade) {
    const struct {
        const char* body;
        const char* message;
        // How many actions exist after the failure, the top node included. In the first case these
        // are the top node and the first Anim; the Anim behind Foo is never made. A node is made
        // before its attributes are read, so one with a bad attribute still counts.
        std::size_t made;
    } cases[] = {
        {"<EffectBuffTemplate time='0' duration='1'><Anim time='0' duration='1'/><Foo/><Anim time='0' duration='1'/>"
         "</EffectBuffTemplate>",
         "Effector.PlayFoo: no such node kind (<Foo/>)", 2},
        {"<EffectBuffTemplate time='0' duration='1'><Anim duration='1'/></EffectBuffTemplate>",
         "the attribute \"time\" is missing (<Anim duration=\"1\"/>)", 2},
        {"<EffectBuffTemplate time='0' duration='x'/>", "the attribute \"duration\" is not a number", 1},
        {"<EffectBuffTemplate time='0' duration='1'><Anim time='0' duration='1' animtype='jump'/></EffectBuffTemplate>",
         "the attribute \"animtype\" is not an animation type: \"jump\"", 2},
        {"<CanAct time='0'/>", "Effector.PlayCanAct: an event cannot be the top node", 0},
        {"<EffectBuffTemplate time='3e38' duration='1'><Anim time='3e38' duration='1'/></EffectBuffTemplate>",
         "the attribute \"time\" puts the node beyond the timeline's range", 2},
    };
    // The last case adds 3e38 to the parent's 3e38. Each value fits a float, but the sum of 6e38
    // is above the largest one, about 3.4e38.
    for (const auto& c : cases) {
        try {
            ReadEffect(std::string("<EffectBuff effectId='1001'>") + c.body + "</EffectBuff>");
            ADD_FAILURE() << c.body;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The count starts afresh in each round, because ReadEffect replaces the whole effect
        // before it reads.
        EXPECT_EQ(Actions().size(), c.made) << c.body;
    }
}

TEST_F(EffectTreeTest, OpeningAFileNeedsAnEffectRootWithAnIdAndATopNode) {
    attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"<Effect effectId='1'/>", "t.xml: not an effect file (the root element is <Effect>)"},
        {"<!-- nothing -->", "t.xml: not an effect file (the root element is missing)"},
        {"<EffectBuff effectBuffTemplateName='x'><EffectBuffTemplate time='0' duration='1'/></EffectBuff>",
         "the attribute \"effectId\" is missing t.xml(<EffectBuff"},
        {"<EffectBuff effectId='1'><!-- c --></EffectBuff>", "t.xml: the effect has no top node"},
        {"<EffectBuff effectId='1'><EffectBuffTemplate time='0'/></EffectBuff>",
         "t.xml: the attribute \"duration\" is missing (<EffectBuffTemplate"},
        {"<EffectBuff effectId='1'", "t.xml: "},
    };
    for (const auto& c : bad) {
        try {
            // The entry for a whole file, which checks the root itself and puts the given file
            // name into its messages.
            ReadEffectText(c.text, "t.xml", attackerTemplate);
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The top node is the root's first element; the name may be absent.
    group = ReadEffectText("<EffectBuff effectId='5'><?pi x?><!-- c --><EffectBuffTemplate time='0' duration='1'>"
                           "<CanAct time='0.5'/></EffectBuffTemplate></EffectBuff>",
                           "t.xml", attackerTemplate);
    EXPECT_EQ(group->effectId, 5);
    EXPECT_EQ(group->effectBuffTemplateName, "");
    auto* canAct = group->gameObject()->GetComponentInChildren<PlayCanAct>();
    ASSERT_NE(canAct, nullptr);
    EXPECT_FLOAT_EQ(canAct->Firetime(), 0.5f);  // the switch after reading gave it its time
}

TEST_F(EffectTreeTest, ATreeOfTooManyNodesIsRefusedBeforeAnythingIsMade) {
    std::string text = "<EffectBuff effectId='1'><EffectBuffTemplate time='0' duration='1'>";
    // Together with the top node this makes kMaxNodes + 1 nodes, one more than the limit.
    for (int i = 0; i < EffectorTrackGroup::kMaxNodes; ++i) text += "<CanAct time='0'/>";
    text += "</EffectBuffTemplate></EffectBuff>";
    EXPECT_THROW(ReadEffect(text), EffectReadError);
    // Not even the top node exists, so the nodes are counted before the first is made. The
    // failures tested above keep what was read so far.
    EXPECT_TRUE(Actions().empty());
}

TEST_F(EffectTreeTest, SavingAReadFileKeepsItsAssetPathsAndExpandsNothing) {
    auto hit = std::make_shared<engine::AudioClip>("hit", 0.0f);
    Store().RegisterAsset("Assets/Res/Audio/Hit.wav", hit);
    // The times are relative and the event stands before the actions, just as SaveEffect writes
    // them, so an unchanged effect can come out with the same structure.
    const std::string text =
        "<!DOCTYPE EffectBuff [<!ENTITY boom \"BOOM\">]>\n"
        "<EffectBuff effectId=\"1001\" effectBuffTemplateName=\"fire\">\n"
        "  <EffectBuffTemplate time=\"0\" duration=\"2\" isNotForSkill=\"True\">\n"
        "    <CanAct time=\"0.5\" />\n"
        "    <Anim time=\"0.2\" duration=\"1\" clip=\"&boom;\" animtype=\"entryloop\">\n"
        "      <Audio time=\"0.1\" duration=\"0.3\" rate=\"0.5\" path=\"res/audio/missing.wav,res/audio/hit.wav\" "
        "femalepath=\"res/audio/gone.wav\" lifeRelyEffectBuff=\"False\" volumeFactor=\"0.8\" />\n"
        "    </Anim>\n"
        "    <AnimFrozen time=\"1\" duration=\"0.25\" speed=\"0.2\" />\n"
        "    <AddBuff time=\"0\" duration=\"0.2\" slot=\"3,4\" isOneByOne=\"True\" />\n"
        "  </EffectBuffTemplate>\n"
        "</EffectBuff>\n";
    engine::LogCapture log;
    ReadEffect(text);
    EXPECT_TRUE(log.Contains("Audio \"path\": the clip \"res/audio/missing.wav\" is not in the project; its path is kept"));
    EXPECT_TRUE(log.Contains("Audio \"femalepath\": the clip \"res/audio/gone.wav\""));
    ASSERT_TRUE(group->SaveEffect());
    pugi::xml_document saved = SavedDocument();
    // An empty string means no difference. Paths of clips that were not found must therefore be
    // written back as they were read, and not dropped.
    EXPECT_EQ(effecttest::StructureDiff(readDoc.child("EffectBuff"), saved.child("EffectBuff")), "");
    // The entity reference stays as literal text; neither reading nor saving may put "BOOM" in its
    // place.
    EXPECT_STREQ(saved.child("EffectBuff").child("EffectBuffTemplate").child("Anim").attribute("clip").value(),
                 "&boom;");
}

}  // namespace
