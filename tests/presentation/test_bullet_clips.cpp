// Bullet-comment cutscene clips: rich-text stacks, paths across the
// screen, outlines and tiled lines that outlive their cutscene.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/cutscene/Cutscene.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Shadow.h"
#include "presentation/cutscene/BulletClips.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;

// Each test gets one label under holder under panel, with panel as the group's actor. The clips
// find the Text below that actor, and clips added to the one track take turns on the same label.
// Tests add clips first, then call Play, then Sample or Tick.
class BulletClips : public ::testing::Test {
protected:
    BulletClips() {
        engine::Screen::Reset();  // 1280 x 720
        cutscene = GameObject::Create("cutscene")->AddComponent<engine::Cutscene>();
        cutscene->duration = 10.0f;
        panel = RectTransform::CreateObject("panel");
        GameObject* holder = RectTransform::CreateObject("holder", panel->transform());
        GameObject* label = RectTransform::CreateObject("label", holder->transform());
        // The width starts at 0, so a width read later must have been set by a clip.
        RectTransform::Of(label->transform())->SetSizeDelta({0, 50});
        text = label->AddComponent<Text>();
        group = cutscene->AddGroup();
        group->actor = panel;
        track = group->AddTrack();
    }
    // The screen size is static and would otherwise carry over into the next test.
    ~BulletClips() override { engine::Screen::Reset(); }
    RectTransform* rect() const { return RectTransform::Of(text->transform()); }

    // Members are initialised before the constructor body runs, so the world exists before any
    // object is created.
    engine::World world;
    engine::Cutscene* cutscene = nullptr;
    GameObject* panel = nullptr;
    Text* text = nullptr;
    engine::CutsceneGroup* group = nullptr;
    engine::CutsceneTrack* track = nullptr;
};

TEST(BulletText, StacksOfColouredLines) {
    // Each line drops the last character of the one above. The colour moves evenly from first to
    // last: 0, 1/2 and 1 over three lines, hence the middle grey 7F.
    EXPECT_EQ("<color=#FFFFFF>ABC</color>\n<color=#7F7F7F>AB</color>\n<color=#000000>A</color>\n",
              PyramidText("ABC", Color::white(), Color::black()));
    // A single character comes back without a colour tag, unlike RepeatText with a count of 1,
    // which still wraps its line in the first colour.
    EXPECT_EQ("A", PyramidText("A", Color::white(), Color::black()));
    EXPECT_EQ("<color=#FFFFFF>a😀</color>\n<color=#000000>a</color>\n",
              PyramidText("a😀", Color::white(), Color::black()));  // the emoji stays whole
    EXPECT_EQ("<color=#FFFFFF>x</color>\n<color=#7F7F7F>x</color>\n<color=#000000>x</color>\n",
              RepeatText("x", 3, Color::white(), Color::black()));
    EXPECT_EQ("<color=#FF0000>x</color>\n", RepeatText("x", 1, Color(1, 0, 0), Color::black()));
    // A count of zero or below gives an empty string.
    EXPECT_EQ("", RepeatText("x", 0, Color::white(), Color::black()));
    EXPECT_EQ("", RepeatText("x", -2, Color::white(), Color::black()));
}

TEST_F(BulletClips, ANormalLineAtRatioOneRunsAlongTheTopEdge) {
    auto* clip = track->AddClip<NormalBulletScript>(0.0, 5.0f);
    clip->ratioOfScreenHeight = 1.0f;
    clip->width = 200;
    clip->useBold = true;
    cutscene->Play();
    cutscene->Sample(0.0);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ("默认弹幕内容", text->text());
    EXPECT_EQ(engine::FontStyle::Bold, text->fontStyle());
    EXPECT_FLOAT_EQ(200.0f, rect()->rect().width);
    // The anchored position is taken as the middle of the line, so half the height is added to
    // reach its upper edge. With the origin at the screen centre, the top is 720 / 2 = 360.
    const float top = rect()->anchoredPosition().y + rect()->rect().height / 2;
    EXPECT_FLOAT_EQ(360.0f, top);
    EXPECT_FLOAT_EQ(740.0f, clip->startPos.x);  // (200 + 1280) / 2
    EXPECT_FLOAT_EQ(-740.0f, clip->endPos.x);
    cutscene->Sample(2.5);
    EXPECT_NEAR(0.0f, rect()->anchoredPosition().x, 1e-3f);
    // At 6 s the clip has ended but the 10 s cutscene has not. Leaving the clip hides the label
    // and resets its text and position for the next user.
    cutscene->Sample(6.0);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ("", text->text());
    EXPECT_EQ(engine::Vec2(0, 0), rect()->anchoredPosition());
}

TEST_F(BulletClips, OutlinesLastAsLongAsTheClip) {
    auto* pyramid = track->AddClip<PyramidBulletScript>(0.0, 1.0f);
    pyramid->useOutline = true;
    pyramid->content = "ABC";
    auto* normal = track->AddClip<NormalBulletScript>(2.0, 1.0f);
    normal->useOutline = true;
    normal->outlineColor = Color(1, 0, 0);
    cutscene->Play();
    cutscene->Sample(0.5);
    EXPECT_EQ(1u, text->gameObject()->GetComponents<engine::Outline>().size());
    EXPECT_EQ(PyramidText("ABC", Color::white(), Color::black()), text->text());
    // The jump from 0.5 to 2.5 skips the gap between the clips, so one Sample must both end the
    // first and start the second. A leftover outline would make the count 2.
    cutscene->Sample(2.5);
    auto outlines = text->gameObject()->GetComponents<engine::Outline>();
    ASSERT_EQ(1u, outlines.size());
    EXPECT_EQ(Color(1, 0, 0), outlines[0]->effectColor());
    cutscene->Sample(4.0);
    EXPECT_TRUE(text->gameObject()->GetComponents<engine::Outline>().empty());
}

TEST_F(BulletClips, ADiagonalLineTurnsWithTheScreenDiagonal) {
    auto* clip = track->AddClip<DiagonalBulletScript>(0.0, 5.0f);
    clip->content = "斜";
    cutscene->Play();
    cutscene->Sample(0.1);
    // The angle is atan(720 / 1280), about 29.36 degrees.
    EXPECT_NEAR(29.3578f, text->transform()->localEulerAngles().z, 1e-3f);
    EXPECT_GT(clip->startPos.x, 0.0f);
    EXPECT_GT(clip->startPos.y, 0.0f);
    // Equal ratios put the start point on the line through the screen centre and its corner, in
    // the upper right quarter.
    EXPECT_NEAR(clip->startPos.y / clip->startPos.x, 720.0f / 1280.0f, 1e-5f);
    cutscene->Sample(6.0);
    EXPECT_TRUE(text->gameObject()->activeSelf());  // it stays where it ended
    EXPECT_NEAR(clip->endPos.x, rect()->anchoredPosition().x, 1e-3f);
}

TEST_F(BulletClips, ATiledLineOutlivesTheCutsceneForItsOwnDuration) {
    GameObject* holder = panel->transform()->GetChild(0)->gameObject();
    holder->AddComponent<TiledBulletScriptManager>();
    cutscene->duration = 2.0f;
    auto* clip = track->AddClip<TiledBulletScript>(0.0, 5.0f);
    cutscene->Play();
    world.Tick(0.1f);
    // The Ref reads as empty once the object is destroyed, which lets the loop below watch for the
    // end; a raw pointer would dangle.
    engine::Ref<GameObject> line = clip->instance;
    ASSERT_TRUE(line);
    EXPECT_FALSE(text->gameObject()->activeSelf());  // the template is hidden
    EXPECT_EQ(holder->transform(), line->transform()->parent());
    // One tick has already run, so the counter equals the number of ticks done, both inside the
    // loop and after it.
    int ticks = 1;
    for (; ticks < 100 && line; ++ticks) {
        // 30 ticks are 3 s, past the cutscene's 2 s, while the line still exists.
        if (ticks == 30) {
            EXPECT_FALSE(cutscene->isPlaying());
        }
        world.Tick(0.1f);
    }
    EXPECT_FALSE(line);  // destroyed
    EXPECT_NEAR(5.0, ticks * 0.1, 0.15);  // 5 s after it appeared
}

TEST_F(BulletClips, MissingTextsAreLoggedWithTheirOwnLines) {
    GameObject* bare = GameObject::Create("bare");
    group->actor = bare;
    track->AddClip<NormalBulletScript>(0.0, 1.0f);
    track->AddClip<PyramidBulletScript>(0.0, 1.0f);
    track->AddClip<RepeatBulletScript>(0.0, 1.0f);
    track->AddClip<DiagonalBulletScript>(0.0, 1.0f)->name = "diag";
    track->AddClip<TiledBulletScript>(0.0, 1.0f);
    engine::LogCapture log;
    cutscene->Play();
    cutscene->Sample(0.5);
    std::vector<std::string> lines;
    for (const auto& e : log.Entries()) lines.push_back(e.text);
    // Entries follow the order in which the clips were added. Normal, pyramid and repeat clips
    // share one message, and the diagonal one reports the clip's name instead of the actor's.
    const std::vector<std::string> want = {
        "RepeatBulletScript.OnEnter can not find text in bare", "RepeatBulletScript.OnEnter can not find text in bare",
        "RepeatBulletScript.OnEnter can not find text in bare", "can not find text in diag",
        "TiledBulletScript.OnEnter can not find manager"};
    EXPECT_EQ(want, lines);

    // A manager without a template.
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetParent(bare->transform(), false);
    holder->AddComponent<TiledBulletScriptManager>();
    // Stopping first lets the next Play enter the clips again from the start.
    cutscene->Stop();
    engine::LogCapture log2;
    cutscene->Play();
    cutscene->Sample(0.5);
    ASSERT_FALSE(log2.Entries().empty());
    // The tiled clip is last on the track, so the last entry is its own: with a manager found, it
    // now fails on the text and uses the shared message.
    EXPECT_EQ("RepeatBulletScript.OnEnter can not find text in bare", log2.Entries().back().text);
}

}  // namespace
