// The host's cutscene action clips as the sequencer plays them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "presentation/cutscene/ActionClips.h"
#include "presentation/cutscene/LuaPut.h"
#include "presentation/imageeffects/PyramidBlur.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// A ten second cutscene with one group, one actor and one track, to which each test adds its
// clips. The world is a member and therefore exists before the constructor body creates objects.
// LuaPut is one shared instance, so it is reset before and after, or role objects and words would
// reach the next test.
class CutsceneClips : public ::testing::Test {
protected:
    CutsceneClips() {
        LuaPut::ResetInstance();
        cutscene = GameObject::Create("cutscene")->AddComponent<engine::Cutscene>();
        cutscene->duration = 10.0f;
        actor = GameObject::Create("actor");
        group = cutscene->AddGroup("G");
        group->actor = actor;
        track = group->AddTrack();
    }
    ~CutsceneClips() override { LuaPut::ResetInstance(); }
    GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // Plays from 0 to `until` in steps of dt; `each` runs after every step.
    template <class F>
    void Run(double until, double dt, F&& each) {
        cutscene->Play();
        // The time is i * dt rather than a running sum, so rounding errors do not add up, and the
        // 1e-9 keeps the last step from being lost. No sample is taken at 0: Run(0.5, 0.5) samples
        // once, at 0.5.
        for (int i = 1; i * dt <= until + 1e-9; ++i) {
            cutscene->Sample(i * dt);
            each();
        }
    }

    engine::World world;
    engine::Cutscene* cutscene = nullptr;
    GameObject* actor = nullptr;
    engine::CutsceneGroup* group = nullptr;
    engine::CutsceneTrack* track = nullptr;
};

TEST_F(CutsceneClips, ShakeGoStepsAtMostFpsTimesASecond) {
    // At 10 fps one second allows about ten steps, give or take one. An fps of 0 means no limit,
    // so nearly all of the 60 samples move the actor.
    for (auto [fps, low, high] : {std::tuple{10.0f, 9, 11}, std::tuple{0.0f, 59, 60}}) {
        auto* shake = track->AddClip<ShakeGo>(0.0, 1.0f);
        shake->fps = fps;
        Vec3 last = actor->transform()->localPosition();
        int moves = 0;
        Run(1.0, 1.0 / 60.0, [&] {
            const Vec3 p = actor->transform()->localPosition();
            // Exact comparison is wanted here: a frame held back by the fps limit leaves the
            // position untouched.
            if (p != last) ++moves;
            last = p;
        });
        cutscene->Stop();
        EXPECT_GE(moves, low) << fps;
        EXPECT_LE(moves, high) << fps;
        EXPECT_EQ(Vec3(0.0f), actor->transform()->localPosition()) << "returns to the origin";
        // The second round gets a new cutscene, otherwise the first clip would shake the same
        // actor along with it. The fixture's members are replaced because Run and AddClip go
        // through them.
        cutscene = GameObject::Create("c2")->AddComponent<engine::Cutscene>();
        cutscene->duration = 10.0f;
        group = cutscene->AddGroup();
        group->actor = actor;
        track = group->AddTrack();
    }
}

// Drives the configuration directly, without a cutscene. Around the origin 2 with offset 1 the
// value goes 3, 2, 1, 2, and that round of four legs is made three times.
TEST_F(CutsceneClips, LerpShakeRunsTwelveLegsAndRestsAtTheOrigin) {
    LerpShakeConfig config;
    config.Init(Vec3(2, 0, 0), Vec3(1, 0, 0));
    std::vector<float> legEnds;
    int frames = 0;
    // The cap of 1000 frames keeps a shake that never ends from hanging the test.
    while (config.Shake(1.0f / 60.0f) && frames < 1000) {
        ++frames;
        // A finished leg shows as a proportion back at 0; the last one may show only as the shake
        // having stopped. With 24 frames for 12 legs, each leg takes two.
        if (config.proportion == 0.0f || !config.isPlaying) legEnds.push_back(config.currentValue.x);
    }
    const std::vector<float> want = {3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1, 2};
    EXPECT_EQ(want, legEnds);
    EXPECT_EQ(24, frames);  // 0.4 s at 60 Hz
    EXPECT_FALSE(config.isPlaying);
}

// The shake works on the local position, so a parent far from the world's origin must not leak
// into it.
TEST_F(CutsceneClips, AParentedActorShakesAndEndsWhereItStarted) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    actor->transform()->SetParent(parent->transform(), false);
    actor->transform()->SetLocalPosition({1, 0, 0});
    auto* shake = track->AddClip<ShakeGo>(0.0, 0.5f);
    shake->shakeType = ShakeGo::LerpShake;
    // No rate limit, so no sample is skipped and the peak of the swing is seen.
    shake->fps = 0;
    shake->offset = {1, 0, 0};
    float maxLocal = 0;
    // The clip of 0.5 s is longer than the shake of 0.4 s, so the actor is already at rest when
    // the clip ends.
    Run(0.5, 1.0 / 60.0, [&] { maxLocal = std::max(maxLocal, actor->transform()->localPosition().x); });
    EXPECT_NEAR(2.0f, maxLocal, 1e-4f);  // local 1 + offset, not world 10 + 1 + offset
    EXPECT_NEAR(1.0f, actor->transform()->localPosition().x, 1e-5f);
    EXPECT_NEAR(11.0f, actor->transform()->position().x, 1e-5f);
    cutscene->Sample(0.0);  // back out through the start: the world position at entry
    EXPECT_NEAR(11.0f, actor->transform()->position().x, 1e-5f);
}

// The search goes down each branch until a name matches and does not look below a match. Body does
// not match, so Eff_2 under it is found, while Eff_3 is left alone because its parent Eff_1 was
// the match.
TEST_F(CutsceneClips, SetChildActiveSwitchesTheFirstMatchOnEachBranch) {
    GameObject* eff1 = Child(actor, "Eff_1");
    GameObject* body = Child(actor, "Body");
    GameObject* eff2 = Child(body, "Eff_2");
    GameObject* eff3 = Child(eff1, "Eff_3");
    auto* clip = track->AddClip<SetChildActive>(0.0, 1.0f);
    clip->childPath = "Eff";
    Run(0.5, 0.5, [] {});
    EXPECT_FALSE(eff1->activeSelf());
    EXPECT_FALSE(eff2->activeSelf());
    EXPECT_TRUE(eff3->activeSelf());
    EXPECT_TRUE(body->activeSelf());

    clip->childPath = "Nope";
    engine::LogCapture log;
    // Capturing starts before Stop, so the single entry also shows that stopping logs nothing.
    cutscene->Stop();
    Run(0.5, 0.5, [] {});
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("TV SetChildActive节点 没找到相应的子物体 Nope Actor: actor", log.Entries()[0].text);
}

// A clip of length 0 moves the actor for good, a longer one only for its own span. Going back
// before the start undoes both.
TEST_F(CutsceneClips, ReparentingIsKeptWithLengthZeroAndUndoneOtherwise) {
    GameObject* stage = GameObject::Create("Stage");
    GameObject* seat = Child(stage, "Seat");
    seat->SetActive(false);  // the search below the named object includes inactive ones
    stage->transform()->SetPosition({5, 0, 0});
    actor->transform()->SetLocalPosition({1, 2, 3});
    for (float len : {0.0f, 2.0f}) {
        // Clips of earlier rounds stay on their tracks, so the old track is switched off to keep
        // two clips from moving one actor.
        track->active = false;  // one clip per round
        track = group->AddTrack();
        auto* clip = track->AddClip<SetTransformParentByHero>(1.0, len);
        clip->parentName = "Stage";
        clip->attachmentName = "Seat";
        clip->resetPosition = true;
        // Samples at 0.5, 1.0 and 1.5: one before the clip's start at 1.0, so that it is entered
        // in normal play.
        Run(1.5, 0.5, [] {});
        EXPECT_EQ(seat->transform(), actor->transform()->parent());
        EXPECT_EQ(Vec3(0.0f), actor->transform()->localPosition());
        // Past 1.0 + 2.0 = 3.0, the end of the longer clip, whose parent and local position must
        // then be the old ones again.
        cutscene->Sample(4.0);
        if (len == 0.0f) {
            EXPECT_EQ(seat->transform(), actor->transform()->parent());
        } else {
            EXPECT_EQ(nullptr, actor->transform()->parent());
            EXPECT_EQ(Vec3(1, 2, 3), actor->transform()->localPosition());
        }
        cutscene->Sample(0.0);  // back through the start undoes either way
        EXPECT_EQ(nullptr, actor->transform()->parent());
        cutscene->Stop();
    }
}

// With hero1_asParent the parent is the object in LuaPut, and the attachment is searched below it;
// without the flag the parent is found by name.
TEST_F(CutsceneClips, ReparentingUnderARoleAndAMissingParent) {
    GameObject* hero = GameObject::Create("hero");
    GameObject* hand = Child(hero, "Hand");
    LuaPut::GetInstance()->Role1Go = hero;
    auto* clip = track->AddClip<SetTransformParentByHero>(0.0, 0.0f);
    clip->hero1_asParent = true;
    clip->attachmentName = "Hand";
    Run(0.5, 0.5, [] {});
    EXPECT_EQ(hand->transform(), actor->transform()->parent());
    // Takes the clip back out, so that the sample further down enters it afresh with the changed
    // settings.
    cutscene->Sample(0.0);

    clip->hero1_asParent = false;
    clip->parentName = "Nowhere";
    engine::LogCapture log;
    cutscene->Sample(0.5);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("SetTransformParent.Do can not find parent, parent == null ? True targetName:Nowhere",
              log.Entries()[0].text);
}

// The spoken line goes into the text below the actor's child, with the hero's name and a
// full-width colon in front when SaidByHero is set. The panel is shown during the clip and hidden
// after it.
TEST_F(CutsceneClips, SubtitlesCarryTheHeroNameAndReportAMissingPanel) {
    GameObject* panel = Child(actor, "panel");
    auto* text = Child(panel, "label")->AddComponent<engine::Text>();
    auto* clip = track->AddClip<TvSubtitle>(0.0, 1.0f);
    clip->content = "B";
    clip->SaidByHero = true;
    LuaPut::GetInstance()->HeroName = "A";
    Run(0.5, 0.5, [] {});
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ("A：B", text->text());
    // The clip's own label quotes the content alone, without the speaker.
    EXPECT_EQ("'B'", clip->label());
    cutscene->Sample(2.0);
    EXPECT_FALSE(panel->activeSelf());

    GameObject* bare = GameObject::Create("bare");
    group->actor = bare;
    // Rewinds before the capture starts, so what is captured belongs to entering the clip again
    // with an actor that has no children.
    cutscene->Sample(0.0);
    engine::LogCapture log;
    cutscene->Sample(0.5);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ("actor.transform.childCount < 1", log.Entries()[0].text);
}

TEST_F(CutsceneClips, ReplaceTextFillsTheScriptWords) {
    struct Case {
        std::string format;
        std::vector<std::string> args;
        std::string shown;
        bool error;
    };
    // Doubled braces stand for one brace: "{{{9}}}" reads as "{{", "{9}", "}}" and gives "{n}".
    // Slots run from 0 to 9, so {10} is an error, as is a brace without its partner. After an
    // error the format is shown as written and one message is logged.
    const std::vector<Case> cases = {
        {"{0} {1}", {"x", "y"}, "x y", false},
        {"{0} {1}", {}, " ", false},
        {"{{{9}}}", {"", "", "", "", "", "", "", "", "", "n"}, "{n}", false},
        {"{10} left", {"x"}, "{10} left", true},
        {"{0", {"x"}, "{0", true},
        {"a}b", {"x"}, "a}b", true},
    };
    for (const Case& c : cases) {
        // The words live in the shared instance, so without a reset the second row would still
        // find x and y from the first.
        LuaPut::ResetInstance();
        for (std::size_t i = 0; i < c.args.size(); ++i) LuaPut::GetInstance()->SetReplace(static_cast<int>(i), c.args[i]);
        GameObject* go = GameObject::Create("t");
        auto* text = go->AddComponent<TvReplaceText>();
        text->SetText(c.format);
        engine::LogCapture log;
        // The replacement happens in the component's frame, not in SetText. The unfilled format
        // stays available in oriText.
        world.Tick(0.02f);
        EXPECT_EQ(c.shown, text->text()) << c.format;
        EXPECT_EQ(c.format, text->oriText) << c.format;
        EXPECT_EQ(c.error ? 1u : 0u, log.Entries().size()) << c.format;
    }
}

// Level 1 would be the direct children, so 2 gives the grandchildren, grouped by parent in the
// order the parents were added.
TEST_F(CutsceneClips, FindChildrensGivesTheNthLevel) {
    GameObject* a = Child(actor, "a");
    GameObject* b = Child(actor, "b");
    Child(a, "a1");
    Child(a, "a2");
    Child(b, "b1");
    std::vector<std::string> names;
    for (Transform* t : actor->transform()->FindChildrens(2)) names.push_back(t->name());
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "b1"}), names);
}

// The blur lives as long as the cutscene plays, but works only during the clip: Play adds it
// switched off, the span from 1.0 to 2.0 turns it on, and Stop removes it from the camera.
TEST_F(CutsceneClips, TvsfxAddsItsBlurForTheCutsceneAndRemovesIt) {
    auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
    cutscene->renderCamera = cam;
    auto* clip = track->AddClip<tvsfx>(1.0, 1.0f);
    clip->Aperture = 0.7f;
    cutscene->Play();
    Dravik_Blur* blur = clip->blurScript.Get();
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur, cam->gameObject()->GetComponent<Dravik_Blur>());
    EXPECT_FALSE(blur->enabled());
    cutscene->Sample(1.5);
    EXPECT_TRUE(blur->enabled());
    EXPECT_FLOAT_EQ(0.7f, blur->aperture);
    cutscene->Sample(3.0);
    EXPECT_FALSE(blur->enabled());
    cutscene->Stop();
    // The clip's reference empties itself once the component is destroyed.
    EXPECT_FALSE(clip->blurScript);
    EXPECT_EQ(nullptr, cam->gameObject()->GetComponent<Dravik_Blur>());
}

TEST_F(CutsceneClips, WeatherClipCallsTheScriptCallbackAndSkipControlsTheCutscene) {
    std::vector<int> heard;
    LuaPut::GetInstance()->ActSetWeather =
        LuaPut::ActSetWeatherHandler(LuaPut::ActSetWeatherHandler::MakeTarget([&](int t) { heard.push_back(t); }));
    auto* clip = track->AddClip<SetWeather>(0.0, 1.0f);
    // The script receives a whole number: 2.9 is cut to 2, not rounded to 3. Run samples twice, at
    // 0.5 and 1.0, and two calls are heard.
    clip->WeatherTime = 2.9f;
    Run(1.0, 0.5, [] {});
    EXPECT_EQ((std::vector<int>{2, 2}), heard);

    cutscene->sectionStarts = {5.0};
    auto* skip = GameObject::Create("skip")->AddComponent<TVSkip>();
    // A frame of no length lets the component find the cutscene by itself without any game time
    // passing.
    world.Tick(0.0f);
    ASSERT_EQ(cutscene, skip->cutscene.Get());
    // Play stands at 1.0, so the next section start is 5.0.
    skip->Skip();
    EXPECT_EQ(5.0, cutscene->playhead());
    skip->Stop();
    EXPECT_FALSE(cutscene->isPlaying());
}

}  // namespace
