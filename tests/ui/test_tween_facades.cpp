// The tween facades, the clip-animation helper and the growing bar.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/controls/Button.h"
#include "tests/ui/TextFixture.h"
#include "ui/tweens/BarValueIncrement.h"
#include "ui/tweens/TweenFacades.h"
#include "ui/tweens/UIAnimationHelper.h"

using namespace engine;
using namespace uitest;

namespace {

// Starts tweens, clip animations and bar movements on real objects, moves time forward by calls to
// screen.Frame(seconds), and compares the values left on the objects with results worked out from
// start, end, ease and elapsed time. The tweens live in the shared TweenManager::Default(), not in
// the fixture, so one left running would carry over into the next test and be counted by its
// ActiveCount(). The destructor therefore kills them all. Tests that configure a component before
// it starts create its object inactive, set the fields, activate it and then run a frame.
class TweenFacadeTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the tweens are gone before
    // screen tears down the objects they write to.
    ~TweenFacadeTest() override { TweenManager::Default().KillAll(); }

    // Gives tests an object where only the transform matters. BarWithoutARectIgnoresPositions also
    // relies on it having no rect.
    GameObject* Plain(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        return go;
    }

    TextScreen screen;
};

// Reads the size from the rect, so a test judges what is displayed and not the bar's own current
// value. The bar must sit on a UI object, because rectTransform is followed directly.
Vec2 Size(BarValueIncrement* bar) {
    return bar->rectTransform->sizeDelta();
}

}  // namespace

// ---- BarValueIncrement -------------------------------------------------------

TEST_F(TweenFacadeTest, BarStartsDisabledAndShowsARatioOfItsFullLength) {
    auto* bar = screen.Object("Bar", {0, 0})->AddComponent<BarValueIncrement>();
    EXPECT_FALSE(bar->enabled());
    // The expected sizes imply a full size of 400 x 20, so a ratio of 0.5 gives a width of 200.
    bar->SetStartPos(0.5f);
    EXPECT_EQ(Size(bar), Vec2(200, 20));
    bar->SetStartPos(2.0f);  // a whole multiple of full shows a full bar
    EXPECT_EQ(Size(bar), Vec2(400, 20));
    bar->SetStartPos(0.0f);
    EXPECT_EQ(Size(bar), Vec2(0, 20));
    bar->horizontal = false;
    // A quarter of the full height 20 is 5. The width returns to its full 400, although the call
    // before had left it at 0.
    bar->SetStartPos(0.25f);  // vertical: the height is the length
    EXPECT_EQ(Size(bar), Vec2(400, 5));
}

TEST_F(TweenFacadeTest, BarTravelsAStripAndEndsExactlyOnTheTarget) {
    auto* bar = screen.Object("Bar", {0, 0})->AddComponent<BarValueIncrement>();
    bar->SetStartPos(0.5f);
    // The second argument adds whole laps to the way. From 200 to 100 with one lap is 400 - 100 =
    // 300 units, covered in one second, hence the step of 300 checked below.
    bar->SetTargetPos(0.25f, 1);
    EXPECT_TRUE(bar->enabled());
    EXPECT_FLOAT_EQ(bar->step, 300.0f);
    std::vector<float> widths;
    // The cap of 20 frames makes a bar that never disables itself fail the checks below and not
    // hang the test.
    for (int i = 0; i < 20 && bar->enabled(); ++i) {
        screen.Frame(0.1f);
        widths.push_back(Size(bar).x);
    }
    // Fatal on purpose: the indexed reads below need at least seven widths.
    ASSERT_GE(widths.size(), 8u);
    // Index 5 is the sixth frame: 200 + 300 * 0.6 = 380. One frame later the sum is 410, which
    // shows as 410 - 400 = 10.
    EXPECT_NEAR(widths[5], 380.0f, 1e-3);  // t = 0.6: still growing
    EXPECT_NEAR(widths[6], 10.0f, 1e-3);   // t = 0.7: past 400, wrapped round
    EXPECT_FALSE(bar->enabled());
    // Compared exactly, because the last step must set the target itself and not the sum of the
    // rounded frame steps.
    EXPECT_EQ(Size(bar), Vec2(100, 20));
}

TEST_F(TweenFacadeTest, BarShrinksWithoutWrappingAndSurvivesBadLengths) {
    auto* bar = screen.Object("Bar", {0, 0})->AddComponent<BarValueIncrement>();
    bar->SetStartPos(0.5f);
    // Without a lap the bar takes the direct way down, 200 to 100, so the step is negative. Five
    // frames of 0.1 take off 50.
    bar->SetTargetPos(0.25f, 0);  // -100 per second
    for (int i = 0; i < 5; ++i)
        screen.Frame(0.1f);
    EXPECT_NEAR(Size(bar).x, 150.0f, 1e-3);

    // A full length of 0 must not wrap (it would never end).
    bar->fullWidth = 0.0f;
    // Set by hand because a ratio of a zero full length could not give 200. The way to 0 is then
    // -200 per second, so one frame of 0.1 leaves 180.
    bar->current = 200.0f;
    bar->SetTargetPos(0.0f, 0);
    screen.Frame(0.1f);
    EXPECT_NEAR(Size(bar).x, 180.0f, 1e-3);

    // A huge length wraps into one full length at once.
    bar->fullWidth = 400.0f;
    // At this size neighbouring floats lie far more than 400 apart, so taking off 400 at a time
    // would leave the value unchanged and loop for ever. The result must lie above 0 and up to and
    // including 400, in line with a whole multiple showing a full bar.
    bar->CalculateCurrent(1e27f);
    EXPECT_GT(Size(bar).x, 0.0f);
    EXPECT_LE(Size(bar).x, 400.0f);
}

TEST_F(TweenFacadeTest, BarWithZeroDurationEndsOnTheTargetAtTheFirstFrame) {
    auto* bar = screen.Object("Bar", {0, 0})->AddComponent<BarValueIncrement>();
    // With no time to spread the way over, a speed of distance divided by duration has no finite
    // value. The bar must still land on 0.75 * 400 = 300, whatever the number of laps.
    bar->lastSecond = 0.0f;
    bar->SetStartPos(0.5f);
    bar->SetTargetPos(0.75f, 3);
    screen.Frame(0.1f);
    EXPECT_FALSE(bar->enabled());
    EXPECT_EQ(Size(bar), Vec2(300, 20));
}

TEST_F(TweenFacadeTest, BarWithoutARectIgnoresPositions) {
    auto* bar = Plain("NotUI")->AddComponent<BarValueIncrement>();
    bar->SetStartPos(0.5f);
    bar->SetTargetPos(1.0f, 1);
    // Both calls must leave the state untouched: a bar that enabled itself here would go on to
    // update a rect it does not have.
    EXPECT_EQ(bar->current, 0.0f);
    EXPECT_FALSE(bar->enabled());
}

// ---- TweenerWrapper and SequenceWrapper ---------------------------------------

TEST_F(TweenFacadeTest, MoveScaleFadeAndAnchorTweensReachTheirEndValues) {
    GameObject* go = screen.Object("Target", {10, 10});
    auto* rect = RectTransform::Of(go->transform());
    auto* image = go->AddComponent<Image>();
    GameObject* other = Plain("Mover");
    TweenerWrapper::DOMove(other->transform(), Vec3(1, 2, 3), 1.0f);
    TweenerWrapper::DOScaleY(other->transform(), 4.0f, 1.0f);
    TweenerWrapper::DOFade_Image(image, 0.25f, 1.0f);
    TweenerWrapper::DOAnchorPos3D(rect, Vec3(10.4f, 20.6f, 3.0f), 1.0f, true);
    // Half way through the one-second tweens, where an unsnapped anchor would normally have a
    // fraction.
    screen.Frame(0.5f);
    // Snapping: whole numbers on the way.
    EXPECT_EQ(rect->anchoredPosition().x, std::round(rect->anchoredPosition().x));
    // The total of 1.1 s passes the end, so the final values can be compared exactly. Snapping
    // also applies to the end value: 10.4 becomes 10 and 20.6 becomes 21, while z goes to the
    // local position.
    screen.Frame(0.6f);
    EXPECT_EQ(other->transform()->position(), Vec3(1, 2, 3));
    EXPECT_EQ(other->transform()->localScale(), Vec3(1, 4, 1));
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(10, 21));
    EXPECT_FLOAT_EQ(rect->localPosition().z, 3.0f);
}

// The facades' tweens read their start when they start (after a delay),
// write one axis or the alpha over whatever else changed meanwhile, and leave
// a target alone once it is gone.
TEST_F(TweenFacadeTest, PropertyTweensStartLateKeepTheRestAndSkipGoneTargets) {
    GameObject* go = screen.Object("Target", {10, 10});
    auto* rect = RectTransform::Of(go->transform());
    auto* image = go->AddComponent<Image>();
    image->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    Transform* mover = Plain("Mover")->transform();
    // A Tween is a handle: the loop works on copies, yet ease and delay reach the running tweens,
    // as the linear midpoints below show.
    for (Tween t : {TweenerWrapper::DOMove(mover, Vec3(10, 0, 0), 1.0f),
                    TweenerWrapper::DOScaleX(mover, 3.0f, 1.0f), TweenerWrapper::DOFade_Image(image, 0.0f, 1.0f),
                    TweenerWrapper::DOAnchorPos(rect, Vec2(20, 0), 1.0f)})
        t.SetEase(Ease::Linear).SetDelay(0.5f);
    mover->SetPosition(Vec3(4, 0, 0));  // before the tweens start: their start
    rect->SetAnchoredPosition(Vec2(10, 0));
    // Uses up exactly the delay. The tweens have now read their starts, so the changes below come
    // too late to alter them.
    screen.Frame(0.5f);
    mover->SetLocalScale(Vec3(1, 5, 1));  // the other axes follow along
    image->SetColor(Color(1, 0, 0, image->color().a));
    screen.Frame(0.5f);
    // Half way from the late start 4 to 10 is 7; a start read at creation would have given 5.
    EXPECT_NEAR(mover->position().x, 7.0f, 1e-4);
    // x is half way from 1 to 3. The y of 5 set in mid-flight survives because the tween writes x
    // alone; the alpha tween likewise keeps the new red.
    EXPECT_EQ(mover->localScale(), Vec3(2, 5, 1));
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    EXPECT_NEAR(rect->anchoredPosition().x, 15.0f, 1e-4);

    // Destroyed at once, while all four tweens are still half way and hold these objects as
    // targets.
    screen.world.DestroyImmediate(mover->gameObject());
    screen.world.DestroyImmediate(go);
    screen.Frame(0.25f);  // nothing to write to: no crash, the tweens run out
    screen.Frame(0.5f);
    EXPECT_EQ(TweenManager::Default().ActiveCount(), 0);
}

TEST_F(TweenFacadeTest, KillLeavesTheTargetOrCompletesItFirst) {
    Transform* a = Plain("A")->transform();
    Transform* b = Plain("B")->transform();
    Tween ta = TweenerWrapper::DOMove(a, Vec3(10, 0, 0), 1.0f);
    Tween tb = TweenerWrapper::DOMove(b, Vec3(10, 0, 0), 1.0f);
    int completions = 0;
    tb.OnComplete([&] { ++completions; });
    screen.Frame(0.5f);
    const float x = a->position().x;
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 0.75 * 10 = 7.5.
    EXPECT_NEAR(x, 7.5f, 1e-4);  // the default ease, OutQuad, at half time
    TweenerWrapper::Kill(&ta, false);
    TweenerWrapper::Kill(&tb, true);
    // Another frame after the kills shows that neither tween moves on and that the completion is
    // not reported a second time.
    screen.Frame(0.5f);
    EXPECT_EQ(a->position().x, x);
    EXPECT_EQ(b->position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ta.IsActive());
}

TEST_F(TweenFacadeTest, EaseNumbersAreTheLibrarysAndOthersAreRefused) {
    Transform* t = Plain("A")->transform();
    Tween tw = TweenerWrapper::DOMove(t, Vec3(10, 0, 0), 1.0f);
    TweenerWrapper::SetEase(&tw, static_cast<int>(Ease::Linear));
    screen.Frame(0.25f);
    EXPECT_NEAR(t->position().x, 2.5f, 1e-4);
    // An unknown number must throw at the call and not fall back to some other ease.
    EXPECT_THROW(TweenerWrapper::SetEase(&tw, 34), std::invalid_argument);
    EXPECT_THROW(TweenerWrapper::DOMove(nullptr, Vec3(0), 1.0f), std::invalid_argument);
}

TEST_F(TweenFacadeTest, EndAndStartValuesChangeAndRestart) {
    Transform* t = Plain("A")->transform();
    Tween tw = TweenerWrapper::DOMove(t, Vec3(10, 0, 0), 1.0f);
    TweenerWrapper::SetEase(&tw, static_cast<int>(Ease::Linear));
    screen.Frame(0.5f);  // at 5
    // The flag makes the current position (5, 0, 0) the new start and the time begins again. Half
    // a second later x is half way from 5 to 0 and y half way from 0 to 10.
    TweenerWrapper::SetEndValue(&tw, Vec3(0, 10, 0), true);  // from where it is now
    screen.Frame(0.5f);
    EXPECT_NEAR(t->position().x, 2.5f, 1e-4);
    EXPECT_NEAR(t->position().y, 5.0f, 1e-4);
    // Hands back the same tween, restarted over 2 s from the origin towards the end set before.
    // One second is half way: y is 5 and x stays 0.
    Tween same = TweenerWrapper::ChangeStartValue(&tw, Vec3(0, 0, 0), 2.0f);
    EXPECT_EQ(same, tw);
    EXPECT_FLOAT_EQ(tw.Duration(), 2.0f);
    screen.Frame(1.0f);
    EXPECT_NEAR(t->position().y, 5.0f, 1e-4);
    EXPECT_NEAR(t->position().x, 0.0f, 1e-4);
}

TEST_F(TweenFacadeTest, ShakeIsRepeatableFromASeedAndEndsAtRest) {
    Transform* t = Plain("A")->transform();
    t->SetPosition(Vec3(5, 5, 5));
    auto sample = [&] {
        // Seeded before the shake is made, so both runs draw the same random numbers.
        Random::InitState(7);
        TweenerWrapper::DOShakePosition(t, 1.0f, Vec3(2, 2, 0), 10, 90.0f, false);
        screen.Frame(0.35f);
        const Vec3 mid = t->position();
        // Runs past the end at 1.05 s. The exact return to (5, 5, 5) is also what lets the second
        // sample start from the same place as the first.
        screen.Frame(0.7f);
        EXPECT_EQ(t->position(), Vec3(5, 5, 5));
        return mid;
    };
    const Vec3 first = sample();
    const Vec3 second = sample();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Vec3(5, 5, 5));
    EXPECT_FLOAT_EQ(first.z, 5.0f);  // no strength on z
}

TEST_F(TweenFacadeTest, CallbacksOfPlayPauseStepAndKill) {
    Transform* t = Plain("A")->transform();
    Tween tw = TweenerWrapper::DOMove(t, Vec3(1, 0, 0), 0.5f);
    // Two loops of 0.5 s make 1 s in all, so the first frame of 0.6 ends one loop and the later
    // 0.5 ends the second and the tween.
    tw.SetLoops(2);
    std::vector<std::string> calls;
    tw.OnStart([&] { calls.push_back("start"); });
    tw.OnPlay([&] { calls.push_back("play"); });
    tw.OnPause([&] { calls.push_back("pause"); });
    tw.OnStepComplete([&] { calls.push_back("step"); });
    tw.OnComplete([&] { calls.push_back("complete"); });
    tw.OnKill([&] { calls.push_back("kill"); });
    tw.OnRewind([&] { calls.push_back("rewind"); });
    screen.Frame(0.6f);
    tw.Pause();
    tw.Pause();  // already paused: no second call
    tw.Play();
    screen.Frame(0.5f);
    // The order is part of the contract: start comes before the first play, the last step before
    // complete, and kill follows because a finished tween is removed. No rewind appears, since
    // looping does not count as one.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "play", "step", "pause", "play", "step", "complete",
                                               "kill"}));
    // Starts from x = 1, where the looped tween above left the object.
    Tween r = TweenerWrapper::DOMove(t, Vec3(3, 0, 0), 1.0f);
    int rewinds = 0;
    r.OnRewind([&] { ++rewinds; });
    screen.Frame(0.5f);
    r.Rewind();
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(t->position().x, 1.0f);  // back at its start, and paused there
    screen.Frame(0.5f);
    EXPECT_EQ(t->position().x, 1.0f);
}

TEST_F(TweenFacadeTest, WaypointChangesReportEachIndexOnce) {
    std::vector<int> reached;
    // The setter does nothing because only the reported indices matter. Index 0, the starting
    // point, is reported too.
    Tween path = TweenManager::Default().Path([](Vec3) {}, {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, 1.0f);
    path.OnWaypointChange([&](int i) { reached.push_back(i); });
    for (int i = 0; i < 12; ++i)
        screen.Frame(0.1f);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenFacadeTest, SequencesAppendAndInsertOnOneTimeline) {
    Transform* a = Plain("A")->transform();
    Transform* b = Plain("B")->transform();
    Sequence seq = SequenceWrapper::Sequence();
    Tween ta = TweenerWrapper::DOMove(a, Vec3(10, 0, 0), 1.0f);
    Tween tb = TweenerWrapper::DOMove(b, Vec3(10, 0, 0), 1.0f);
    TweenerWrapper::SetEase(&ta, 1);
    TweenerWrapper::SetEase(&tb, 1);
    SequenceWrapper::Append(&seq, &ta);
    // Placed at an absolute time, so it overlaps the appended tween: a runs from 0 to 1 s, b from
    // 0.5 to 1.5 s, which gives the duration of 1.5.
    SequenceWrapper::Insert(&seq, 0.5f, &tb);
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    screen.Frame(0.25f);
    EXPECT_NEAR(a->position().x, 2.5f, 1e-4);
    EXPECT_EQ(b->position().x, 0.0f);  // not started before 0.5 s
    // The timeline is at 1.0 s: a has ended and b is half way through its second.
    screen.Frame(0.75f);
    EXPECT_NEAR(a->position().x, 10.0f, 1e-4);
    EXPECT_NEAR(b->position().x, 5.0f, 1e-4);
    int done = 0;
    seq.OnComplete([&] { ++done; });
    screen.Frame(0.6f);
    EXPECT_EQ(b->position().x, 10.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenFacadeTest, KillingASequenceKillsItsTweens) {
    Transform* a = Plain("A")->transform();
    Sequence seq = SequenceWrapper::Sequence();
    Tween ta = TweenerWrapper::DOMove(a, Vec3(10, 0, 0), 1.0f);
    SequenceWrapper::Append(&seq, &ta);
    screen.Frame(0.2f);
    TweenerWrapper::Kill(&seq, false);
    EXPECT_FALSE(ta.IsActive());
    // A tween in a sequence is not stepped on its own.
    Sequence other = SequenceWrapper::Sequence();
    Tween tb = TweenerWrapper::DOMove(a, Vec3(0, 5, 0), 1.0f);
    SequenceWrapper::Append(&other, &tb);
    // A refused append returns false and does not throw: a tween can belong to one sequence once,
    // and a sequence cannot contain itself.
    EXPECT_FALSE(TweenManager::Default().Append(other, tb));  // once only
    EXPECT_FALSE(TweenManager::Default().Append(other, other));
}

TEST_F(TweenFacadeTest, TweenAnimationPlaysAndFindsTweensById) {
    // Created inactive, so autoPlay and the list are in place before the component starts and
    // builds its tweens from them.
    GameObject* go = screen.Object("Anim", {10, 10}, false);
    auto* anim = go->AddComponent<TweenAnimation>();
    anim->autoPlay = false;
    anim->animations = {{TweenAnimation::Kind::Scale, Vec3(2), 1.0f, 0, Ease::Linear, 1, LoopType::Restart, "pop"},
                        {TweenAnimation::Kind::Move, Vec3(5), 1.0f, 0, Ease::Linear, 1, LoopType::Restart, ""},
                        {TweenAnimation::Kind::Fade, Vec3(0), 1.0f, 0, Ease::Linear, 1, LoopType::Restart, "pop"}};
    go->SetActive(true);
    screen.Frame(0.1f);  // starts: tweens made, paused
    std::vector<Tween> tweens = anim->GetTweens();
    ASSERT_EQ(tweens.size(), 3u);
    auto found = TweenerWrapper::GetTweenerById(anim, "pop");
    ASSERT_TRUE(found);
    // Two entries carry the id "pop"; the first in list order is returned.
    EXPECT_EQ(*found, tweens[0]);
    EXPECT_EQ(TweenerWrapper::GetTweenerById(anim, "nope"), nullptr);
    EXPECT_EQ(TweenerWrapper::GetTweenerById(anim, ""), nullptr);  // no id never matches
    // The frame above has passed without moving the scale, which shows that the tweens wait for
    // Play. Afterwards 0.5 s of linear growth from 1 to 2 gives 1.5.
    EXPECT_EQ(go->transform()->localScale(), Vec3(1));
    TweenerWrapper::Play(anim);
    screen.Frame(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4);
}

// ---- UIAnimationHelper ----------------------------------------------------------

TEST_F(TweenFacadeTest, AnimationHelperPlaysTheDefaultClipAtItsSpeed) {
    GameObject* go = screen.Object("Ani", {10, 10}, false);
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip("open");
    anim->AddClip("close");
    go->AddComponent<Button>();
    auto* helper = go->AddComponent<UIAnimationHelper>();
    // Set while the object is inactive: the helper hooks the button and applies its speed when it
    // starts.
    helper->isButtonAni = true;
    helper->speed = 2.0f;
    go->SetActive(true);
    screen.Frame();
    // Checked on the clip that is not played, because the speed must reach more than the default
    // clip.
    EXPECT_EQ(anim->GetClip("close")->speed, 2.0f);
    // A click plays "open", the clip added first, which is the default.
    go->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(anim->IsPlaying("open"));
    helper->StopAni();
    EXPECT_FALSE(anim->isPlaying());
    helper->SetSpeed(0.5f);
    EXPECT_EQ(anim->GetClip("open")->speed, 0.5f);
}

TEST_F(TweenFacadeTest, AnimationHelperWithoutAButtonSaysSoOnce) {
    // Must exist before the frame in which the helper starts, or the error would pass uncaptured.
    LogCapture log;
    GameObject* go = screen.Object("NoButton", {10, 10}, false);
    go->AddComponent<Animation>()->AddClip("idle");
    go->AddComponent<UIAnimationHelper>()->isButtonAni = true;
    go->SetActive(true);
    screen.Frame();
    // Comparing the whole list also proves that there was just one error. The object's name ends
    // the message so that the faulty object can be found.
    EXPECT_EQ(log.Texts(LogType::Error),
              (std::vector<std::string>{"UI 动画被设置为了isButtonAni 但是没有找到button组件: NoButton"}));
    // The missing button costs only the click: playing by call still works.
    go->GetComponent<UIAnimationHelper>()->PlayAni();
    EXPECT_TRUE(go->GetComponent<Animation>()->IsPlaying("idle"));
}
