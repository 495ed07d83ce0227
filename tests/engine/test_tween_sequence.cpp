// Tween additions the UI facades pass through: value changes, pause and
// play callbacks by target, sequences nested in sequences; the clip
// animation's default clip; texture pixels.

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

TEST(TweenSequence, ChangingValuesOfATweenWithoutVectorsIsRefused) {
    TweenManager m;
    Quat q;
    // The values here are quaternions, so a Vec3 has nothing to replace. A sequence refuses in the
    // same way, even with no children yet.
    Tween t = m.FromTo<Quat>([&](Quat v) { q = v; }, Quat(1, 0, 0, 0), Quat(0, 0, 1, 0), 1.0f);
    EXPECT_THROW(t.ChangeEndValue(Vec3(1)), std::invalid_argument);
    Tween seq = m.Sequence();
    EXPECT_THROW(seq.ChangeStartValue(Vec3(1)), std::invalid_argument);
    float f = 0;
    Tween ft = m.FromTo<float>([&](float v) { f = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    ft.ChangeEndValue(Vec3(4, 9, 9));  // a number takes x
    // The new end replaced 1, so halfway through the linear second f is 0 + (4 - 0) * 0.5 = 2. The
    // nines in y and z would show up here if another component were taken.
    m.Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(f, 2.0f);
}

TEST(TweenSequence, PauseAndPlayByTargetRunTheCallbacks) {
    TweenManager m;
    int target = 0;
    std::vector<std::string> calls;
    Tween t = m.FromTo<float>([](float) {}, 0.0f, 1.0f, 1.0f).SetTarget(&target);
    t.OnPause([&] { calls.push_back("pause"); }).OnPlay([&] { calls.push_back("play"); });
    m.Step(0.1f, 0.1f);
    EXPECT_EQ(m.Pause(&target), 1);
    // Only tweens whose state changes are counted: the second pause finds the tween already
    // paused, returns 0 and adds no second "pause" to the list.
    EXPECT_EQ(m.Pause(&target), 0);
    EXPECT_EQ(m.Play(&target), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "pause", "play"}));
}

TEST(TweenSequence, SequencesNestAndFinishTheirChildren) {
    TweenManager m;
    float a = 0, b = 0;
    Tween inner = m.Sequence();
    Tween ta = m.FromTo<float>([&](float v) { a = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween tb = m.FromTo<float>([&](float v) { b = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    ASSERT_TRUE(m.Append(inner, ta));
    Tween outer = m.Sequence();
    ASSERT_TRUE(m.Append(outer, tb));
    // Children run in the order they were appended: tb fills 0 to 1 s and inner, holding ta, 1 to
    // 2 s. At 1.5 s b has ended at 1 and a is halfway.
    ASSERT_TRUE(m.Append(outer, inner));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    m.Step(1.5f, 1.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // Killing with true takes the nested child to its end value instead of leaving a at 0.5, and
    // no child stays active by itself.
    outer.Kill(true);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(ClipAnimation, PlayWithoutANamePlaysTheDefaultClip) {
    Animation anim;
    EXPECT_FALSE(anim.Play());
    anim.AddClip("walk");
    anim.AddClip("run");
    // The first clip added becomes the default, and adding a second does not replace it.
    EXPECT_EQ(anim.clip(), "walk");
    EXPECT_TRUE(anim.Play());
    EXPECT_TRUE(anim.IsPlaying("walk"));
    anim.SetClip("run");
    anim.Play();
    EXPECT_TRUE(anim.IsPlaying("run"));
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST(TexturePixels, UnsetPixelsReadAsTransparentBlackAndEncode) {
    Texture2D tex("t", 3, 2);
    EXPECT_EQ(tex.GetPixels32(), std::vector<Color32>(6));
    const std::vector<std::uint8_t> jpeg = EncodeToJPG(tex, 500);  // quality clamped
    // ASSERT rather than EXPECT, because the lines below index into the buffer.
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);  // a JPEG start-of-image marker
}
