// The animation, audio and marker nodes: baking and scrubbing an animation,
// the frozen windows, drawing and playing a clip, the clip lists, and the
// attributes of each kind both ways.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "engine/xml/Xml.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/actions/AnimActions.h"
#include "tools/effects/actions/AudioAction.h"
#include "tools/effects/actions/MarkerActions.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/tree/PauseHelper.h"

namespace {

using namespace Effector;

// Gives each test an attacker with an Animator and an effect to hang nodes on. Written and Read
// call Marshal and Unmarshal directly, so the markup in these tests holds a kind's own attributes,
// without its time and duration.
class AnimAudioTest : public effecttest::EffectTest {
protected:
    AnimAudioTest() {
        attackerTemplate = Template("Assets/Models/Hero.prefab", "hero");
        // The Animator has to be on the template before MakeEffect, because the attacker is made
        // from it. Setting attackerTemplate also keeps MakeEffect from making a plain one.
        attackerTemplate->AddComponent<engine::Animator>();
        MakeEffect();
    }
    // Scripted draws are shared state, so leftovers are dropped here before they can reach the
    // next test.
    ~AnimAudioTest() override { engine::Random::ClearScript(); }
    engine::Animator* AttackerAnimator() { return Attacker()->GetComponent<engine::Animator>(); }
    engine::Cutscene* cutscene() { return group->cutscene(); }
    // The node's own attributes as one element's markup.
    std::string Written(EffectorAction& node) {
        pugi::xml_document doc;
        Attrs attrs(doc.append_child("e"), "");
        node.Marshal(attrs);
        return engine::OuterXml(doc.first_child());
    }
    // Reads into an existing node, so a test can pass no attributes and see whether old values
    // fall back to their defaults. A markup error ends only this helper, not the calling test.
    template <class T>
    void Read(T& node, const std::string& attributes) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(("<e " + attributes + "/>").c_str()));
        Attrs attrs(doc.first_child(), "");
        node.Unmarshal(attrs);
    }
    std::shared_ptr<engine::AudioClip> Clip(const std::string& path, float length) {
        auto clip = std::make_shared<engine::AudioClip>(path, length);
        // The store knows the clip under "Assets/" plus the path, while the clip and the effect
        // markup carry the path without that prefix.
        Store().RegisterAsset("Assets/" + path, clip);
        return clip;
    }
};

TEST_F(AnimAudioTest, BakingRecordsTheAnimationInThirtiethsOfASecond) {
    const struct {
        float length;
        // The step count is the length in thirtieths plus one: 2.5 s gives 75 + 1 = 76, and a
        // length of 0 still gives one step.
        int steps;
    } cases[] = {{0.0f, 1}, {1.0f, 31}, {2.5f, 76}};
    for (const auto& c : cases) {
        // Each case needs a new node, since one that has baked ignores a second Trigger. The
        // attacker is shared, so its triggers add up to two per case, six in all, while the frame
        // count starts again with each bake.
        auto* anim = Add<PlayAnim>(top);
        anim->animname = "attack";
        anim->orianimlength = c.length;
        anim->Trigger(Attacker());
        EXPECT_TRUE(anim->hasbaked);
        // One advance of 0 s, then the steps.
        EXPECT_EQ(AttackerAnimator()->recordedFrameCount(), c.steps + 1) << c.length;
        // The advance of 0 s adds a frame but no time. For a length of 1 s the recording therefore
        // has 32 frames and stops at 31/30 s, slightly past the clip's end.
        EXPECT_NEAR(AttackerAnimator()->recorderStopTime(), c.steps * PlayAnim::kFrameStep, 1e-4f);
    }
    // "stand" is recorded first, then the node's trigger replaces it.
    EXPECT_EQ(AttackerAnimator()->triggers().size(), 6u);
    EXPECT_EQ(AttackerAnimator()->triggers()[0], "stand");
    EXPECT_EQ(AttackerAnimator()->triggers()[1], "attack");
    EXPECT_TRUE(AttackerAnimator()->isInitialized());
    EXPECT_EQ(AttackerAnimator()->cullingMode(), engine::AnimatorCullingMode::AlwaysAnimate);
}

TEST_F(AnimAudioTest, AWindowBakesOnceAndScrubsTheRecording) {
    auto* anim = Add<PlayAnim>(top, 0.0f, 3.0f);
    anim->animname = "attack";
    anim->orianimlength = 1.0f;
    anim->Trigger(Attacker());
    anim->Trigger(Attacker());  // already baked
    EXPECT_EQ(AttackerAnimator()->triggers().size(), 2u);

    // The window lasts 3 s but the recording only 1 s, so 2.25 s lies in the third pass, a quarter
    // of a second in.
    anim->UpdateTime(Attacker(), 2.25f, 0.0f);
    EXPECT_EQ(AttackerAnimator()->recorderMode(), engine::AnimatorRecorderMode::Playback);
    EXPECT_FLOAT_EQ(AttackerAnimator()->playbackTime(), 0.25f);  // wrapped over the length
    anim->End(Attacker());
    EXPECT_FALSE(anim->hasbaked);

    // A jump into the window bakes again; out of it backwards stops playback.
    anim->SetTime(Attacker(), 0.5f, 0.0f);
    EXPECT_TRUE(anim->hasbaked);
    // End cleared the baked flag, so this entry records "stand" and "attack" once more, taking the
    // count from two to four.
    EXPECT_EQ(AttackerAnimator()->triggers().size(), 4u);
    EXPECT_FLOAT_EQ(AttackerAnimator()->playbackTime(), 0.5f);
    anim->SetTime(Attacker(), -0.1f, 0.0f);
    EXPECT_FALSE(anim->hasbaked);
    EXPECT_EQ(AttackerAnimator()->recorderMode(), engine::AnimatorRecorderMode::Offline);
    // Played backwards, the window is entered at its end and left at its start. ReverseEnd
    // therefore bakes as Trigger does, and ReverseTrigger closes the window as End does.
    anim->ReverseEnd(Attacker());
    EXPECT_TRUE(anim->hasbaked);
    // The window runs from 0 to 3 s, so 3.5 lies past its end and closes it, just as -0.1 did
    // before its start.
    anim->SetTime(Attacker(), 3.5f, 0.0f);
    EXPECT_FALSE(anim->hasbaked);
    anim->ReverseEnd(Attacker());
    anim->ReverseTrigger(Attacker());
    EXPECT_FALSE(anim->hasbaked);

    // No clip name: the "stand" recording is made but nothing is baked.
    anim->animname.clear();
    anim->Trigger(Attacker());
    EXPECT_FALSE(anim->hasbaked);
}

TEST_F(AnimAudioTest, APlayerModelFiresItsTypesTrigger) {
    auto controller = std::make_shared<engine::RuntimeAnimatorController>("player");
    controller->animationClips = {{"entry", 1.0f}, {"entryloop", 1.0f}};
    AttackerAnimator()->SetRuntimeAnimatorController(controller);
    auto* anim = Add<PlayAnim>(top);
    anim->animname = "attack";
    EXPECT_TRUE(anim->isPlayerModel());
    anim->Trigger(Attacker());
    // Without this End the second Trigger would find the node still baked and fire nothing.
    anim->End(Attacker());
    anim->animtype = AnimType::entryloop;
    anim->Trigger(Attacker());
    // Each bake fires two triggers, and for a player model both take the name of animtype. Neither
    // "stand" nor the node's "attack" appears, and two bakes give four entries.
    EXPECT_EQ(AttackerAnimator()->triggers(), (std::vector<std::string>{"entry", "entry", "entryloop", "entryloop"}));

    group->SetActor(nullptr);  // no context source
    EXPECT_FALSE(anim->isPlayerModel());
    EXPECT_FALSE(anim->updateTrigger());
}

TEST_F(AnimAudioTest, AnimationTypesAreReadByNameWithTwoOldSpellings) {
    auto* anim = Add<PlayAnim>(top);
    const struct {
        const char* attributes;
        AnimType type;
        const char* written;
    } cases[] = {
        {"clip='run' animtype='animloop'", AnimType::entryloop, "<e clip=\"run\" animtype=\"entryloop\"/>"},
        {"clip='run' animtype='animend'", AnimType::entry, "<e clip=\"run\" animtype=\"entry\"/>"},
        {"animtype='entryloop'", AnimType::entryloop, "<e clip=\"\" animtype=\"entryloop\"/>"},
        {"", AnimType::entry, "<e clip=\"\" animtype=\"entry\"/>"},
    };
    // The same node is read in every pass, so values left from the previous case must be reset.
    // The third case has to clear the clip "run", and the last has to turn entryloop back into
    // entry.
    for (const auto& c : cases) {
        Read(*anim, c.attributes);
        EXPECT_EQ(anim->animtype, c.type) << c.attributes;
        EXPECT_EQ(Written(*anim), c.written);
    }
    // Names must match exactly: other capitals, a number and an empty value all throw. Only a
    // missing attribute falls back to entry.
    for (const char* bad : {"animtype='Entry'", "animtype='1'", "animtype=''"})
        EXPECT_THROW(Read(*anim, bad), AttrFormatError) << bad;
    EXPECT_FLOAT_EQ(anim->GetAnimTime(), 0.0f);
    EXPECT_TRUE(anim->RefreshAnimClip());
}

TEST_F(AnimAudioTest, FrozenWindowsMultiplyAndTheFirstSpeedComesBackInAnyOrder) {
    auto* slow = Add<PlayAnimFrozen>(top);
    auto* slower = Add<PlayAnimFrozen>(top);
    slower->speed = 0.5f;
    cutscene()->playbackSpeed = 2.0f;
    slow->Trigger(Attacker());
    // The window multiplies the current speed by its own default of 0.1, so 2.0 becomes 0.2, and
    // oriSpeed keeps the 2.0 found on opening.
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 0.2f);
    EXPECT_FLOAT_EQ(slow->oriSpeed, 2.0f);
    slow->End(Attacker());
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 2.0f);

    for (bool firstEndsFirst : {true, false}) {
        slow->Trigger(Attacker());
        slower->Trigger(Attacker());
        slower->Trigger(Attacker());  // once open, a window does not slow again
        // Both windows are open: 2.0 * 0.1 * 0.5 = 0.1.
        EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 0.1f);
        (firstEndsFirst ? slow : slower)->End(Attacker());
        // Closing one window takes out its own factor only. With slow closed, 2.0 * 0.5 = 1.0
        // remains; with slower closed, 2.0 * 0.1 = 0.2. The starting speed returns once both are
        // closed, whichever goes first.
        EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, firstEndsFirst ? 1.0f : 0.2f);
        (firstEndsFirst ? slower : slow)->ReverseEnd(Attacker());
        EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 2.0f);
    }
    // Ending a window that is not open changes nothing; stopping or removing
    // a node closes its window.
    slow->End(Attacker());
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 2.0f);
    slow->Trigger(Attacker());
    slow->Stop(Attacker());
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 2.0f);
    slower->Trigger(Attacker());
    // This destroys the node along with its object, so slower must not be used from here on and
    // the result is read from the cutscene.
    engine::Object::DestroyImmediate(slower->gameObject());
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 2.0f);

    Read(*slow, "");
    EXPECT_FLOAT_EQ(slow->speed, 0.1f);
    Read(*slow, "speed='0.25'");
    EXPECT_EQ(Written(*slow), "<e speed=\"0.25\"/>");
}

TEST_F(AnimAudioTest, AudioPlaysADrawnClipWithTheRateAndTakesItsLength) {
    auto* audio = Add<PlayAudio>(top, 0.0f, 1.0f);
    PauseHelper::FillOriginalForNew(cutscene());
    auto whoosh = Clip("res/audio/whoosh.wav", 0.75f);
    auto silent = Clip("res/audio/silent.wav", 0.0f);
    audio->listClip = {{whoosh, ""}, {silent, ""}};
    audio->volumeFactor = 0.5f;

    // The clip plays when the rate draw is not above activeRate, so even a draw of 1 passes at the
    // default rate of 1. The index draw of 0 then picks whoosh.
    engine::Random::Script({1.0f, 0.0f});  // the rate draw, then the index draw
    audio->Trigger(Attacker());
    auto* source = Attacker()->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake());
    ASSERT_EQ(source->oneShots().size(), 1u);
    EXPECT_EQ(source->oneShots()[0].clip, "res/audio/whoosh.wav");
    EXPECT_FLOAT_EQ(source->oneShots()[0].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(audio->Duration(), 0.75f);
    EXPECT_FLOAT_EQ(audio->detail.originalDuration, 0.75f);

    // A clip of unknown length (0) keeps the duration; the source is made once.
    engine::Random::Script({0.3f, 0.9f});
    audio->Trigger(Attacker());
    EXPECT_EQ(source->oneShots().size(), 2u);
    EXPECT_FLOAT_EQ(audio->Duration(), 0.75f);
    EXPECT_EQ(Attacker()->GetComponents<engine::AudioSource>().size(), 1u);

    // Rate 0 plays only on a draw of exactly 0.
    audio->activeRate = 0.0f;
    // Three values serve two triggers. The draw of 0.01 is above rate 0 and stops the first
    // trigger before it draws an index; the second passes with 0 and uses the last value as its
    // index.
    engine::Random::Script({0.01f, 0.0f, 0.0f});
    audio->Trigger(Attacker());
    EXPECT_EQ(source->oneShots().size(), 2u);
    audio->Trigger(Attacker());
    EXPECT_EQ(source->oneShots().size(), 3u);

    // A drawn entry without a clip plays nothing.
    audio->activeRate = 1.0f;
    audio->listClip = {{nullptr, "res/audio/missing.wav"}};
    engine::Random::Script({0.0f, 0.0f});
    // The entry names a path but holds no clip, so the count stays at three although the rate draw
    // passes.
    audio->Trigger(Attacker());
    EXPECT_EQ(source->oneShots().size(), 3u);
}

TEST_F(AnimAudioTest, ClipListsKeepTheirPlacesAndPaths) {
    auto a = Clip("res/audio/a.wav", 1.0f);
    auto b = Clip("res/audio/B.wav", 1.0f);
    auto* audio = Add<PlayAudio>(top);
    audio->listClip = {{nullptr, ""}, {a, ""}, {b, ""}};
    {
        engine::LogCapture log;
        // The empty entry leaves its place as a leading comma and is logged as an error. Paths are
        // written in lower case, so B.wav comes out as b.wav.
        EXPECT_EQ(Written(*audio),
                  "<e rate=\"1\" path=\",res/audio/a.wav,res/audio/b.wav\" femalepath=\"\" lifeRelyEffectBuff=\"False\" "
                  "volumeFactor=\"1\"/>");
        EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>{"listClip, size: 3, but Element0 is null !!!"}));
    }
    Read(*audio, "path=',res/audio/a.wav,res/audio/b.wav'");
    // Reading drops the empty place, so three entries written come back as two. The lower-case
    // b.wav still finds the clip registered as B.wav.
    ASSERT_EQ(audio->listClip.size(), 2u);
    EXPECT_EQ(audio->listClip[0].clip, a);
    EXPECT_EQ(audio->listClip[1].clip, b);

    // A path that does not resolve keeps its place and is written back.
    {
        engine::LogCapture log;
        Read(*audio, "rate='0.5' path='res/audio/a.wav,res/audio/lost.wav' femalepath='res/audio/gone.wav' "
                     "lifeRelyEffectBuff='True' volumeFactor='2'");
        // One warning comes from each list: lost.wav in the main one and gone.wav in the female
        // one.
        EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 2u);
    }
    EXPECT_FLOAT_EQ(audio->activeRate, 0.5f);
    EXPECT_TRUE(audio->lifeRelyEffectBuff);
    ASSERT_EQ(audio->listClip.size(), 2u);
    EXPECT_EQ(audio->listClip[1].clip, nullptr);
    EXPECT_EQ(audio->listClip[1].path, "res/audio/lost.wav");
    // An entry that has only its path does not make the node invalid.
    EXPECT_TRUE(audio->checkValid());
    EXPECT_EQ(Written(*audio),
              "<e rate=\"0.5\" path=\"res/audio/a.wav,res/audio/lost.wav\" femalepath=\"res/audio/gone.wav\" "
              "lifeRelyEffectBuff=\"True\" volumeFactor=\"2\"/>");

    // The female list is checked after the main one; an empty main list is reported after writing.
    audio->listClip.clear();
    audio->femaleListClip = {{a, ""}, {nullptr, ""}};
    engine::LogCapture log;
    Written(*audio);
    // The order of the messages is part of the check. The second one says in Chinese that some
    // audio has no sound clip specified.
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"femaleListClip, size: 2, but Element1 is null !!!", "某个audio 没有指定声音clip！！！！！"}));
    Read(*audio, "");
    EXPECT_TRUE(audio->listClip.empty());
    EXPECT_FLOAT_EQ(audio->volumeFactor, 1.0f);
}

TEST_F(AnimAudioTest, MarkerNodesStoreAndSaveTheirValues) {
    auto* add = Add<PlayAddBuff>(top);
    add->slot = {3, 4};
    add->isOneByOne = true;
    EXPECT_EQ(Written(*add), "<e slot=\"3,4\" isOneByOne=\"True\"/>");
    add->slot = {3, -1};
    {
        engine::LogCapture log;
        // One negative slot drops the whole element's content: the valid 3 and isOneByOne, still
        // true here, are left out too. The Chinese error says that a slot id is below 0.
        EXPECT_EQ(Written(*add), "<e/>");
        EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>{"某个AddBuf 指定slotid 居然小于0！！！！！"}));
    }
    Read(*add, "");
    EXPECT_TRUE(add->slot.empty());
    EXPECT_FALSE(add->isOneByOne);
    // An empty item between commas throws here, whereas a clip list accepts an empty place.
    EXPECT_THROW(Read(*add, "slot='1,,2'"), AttrFormatError);

    EXPECT_EQ(Written(*top), "<e isNotForSkill=\"False\"/>");
    // Booleans are written with a capital, as "False", but the lower-case "true" is read as well.
    Read(*top, "isNotForSkill='true'");
    EXPECT_TRUE(top->isNotForSkill);

    // This marker is made as an event, not as an action, so it is marshalled by hand here. It has
    // no attributes of its own.
    auto* canAct = ItemFactory::CreateEvent<PlayCanAct>(top);
    pugi::xml_document doc;
    Attrs attrs(doc.append_child("e"), "");
    canAct->Marshal(attrs);
    EXPECT_EQ(engine::OuterXml(doc.first_child()), "<e/>");
}

TEST_F(AnimAudioTest, TheSequencerDrivesTheNodesAlongTheTimeline) {
    auto* anim = Add<PlayAnim>(top, 0.0f, 1.0f);
    anim->animname = "attack";
    anim->orianimlength = 1.0f;
    auto* frozen = Add<PlayAnimFrozen>(top, 0.5f, 0.5f);
    // Two seconds for the top node and the cutscene leave room for a sample at 1.5 s, after both
    // windows have ended at 1.0 s.
    top->SetDuration(2.0f);
    PauseHelper::FillOriginalForNew(cutscene());
    cutscene()->duration = 2.0f;

    cutscene()->Sample(0.25);
    EXPECT_TRUE(anim->hasbaked);
    EXPECT_FLOAT_EQ(AttackerAnimator()->playbackTime(), 0.25f);
    cutscene()->Sample(0.75);
    // The frozen window covers 0.5 to 1.0 s, so at 0.75 s it is open and the cutscene's speed of 1
    // is cut to 0.1.
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 0.1f);
    cutscene()->Sample(1.5);
    EXPECT_FALSE(anim->hasbaked);
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 1.0f);
    // Scrubbing back into the window bakes again; the frozen window is not reopened.
    cutscene()->Scrub(0.75);
    EXPECT_TRUE(anim->hasbaked);
    EXPECT_FLOAT_EQ(cutscene()->playbackSpeed, 1.0f);
    EXPECT_NE(frozen, nullptr);
}

}  // namespace
