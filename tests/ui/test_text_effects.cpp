// The animated and fitted text widgets: the typewriter, the counting text,
// the background and bubble fitters, the text with mesh callbacks and the
// vertical gradient.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Time.h"
#include "engine/ui/graphics/VertexHelper.h"
#include "engine/ui/layout/LayoutElement.h"
#include "tests/ui/TableFixture.h"
#include "tests/ui/TextFixture.h"
#include "ui/text/FitText.h"
#include "ui/text/TextBgSizeFitter.h"
#include "ui/text/TextEventTrigger.h"
#include "ui/text/TextNumberIncrement.h"
#include "ui/text/TypeWriterEffect.h"
#include "ui/text/UICustomTextGradient.h"

using namespace engine;
using namespace uitest;

namespace {

// A typewriter on an inactive object, configured, then created.
struct Typewriter {
    // Held by reference, so the screen must outlive this struct; the tests declare it first.
    TextScreen& screen;
    GameObject* go;
    Text* text;
    TypeWriterEffect* tw;
    // The object is made inactive, and both components are filled in before the last line
    // activates it. That order matters because the effect takes its text at creation and clears
    // the display: text set after activation would not be the text that gets typed.
    Typewriter(TextScreen& s, const std::u16string& content, float speed, std::vector<AudioClipPtr> clips = {})
        : screen(s), go(s.Object("Typed", {400, 100}, false)) {
        text = s.Styled(go->AddComponent<Text>());
        text->SetTextU16(content);
        tw = go->AddComponent<TypeWriterEffect>();
        tw->speed = speed;
        tw->soundEffects = std::move(clips);
        go->SetActive(true);
    }
};

}  // namespace

// Each step compares the whole displayed string after one frame, so both a late character and an
// extra one fail. The last frame of the second case checks that the finished text stays as it is.
TEST(TypeWriter, OneCharacterAfterMoreThanSpeedSeconds) {
    struct Case {
        float dt;
        std::vector<const char16_t*> shown;  // after each frame
    } cases[] = {
        // 0.125 + 0.125 is not more than 0.25: every third frame.
        {0.125f, {u"", u"", u"a", u"a", u"a", u"ab", u"ab", u"ab", u"abc"}},
        // Time beyond speed is dropped: one character a frame, never two.
        {1.0f, {u"a", u"ab", u"abc", u"abc"}},
    };
    for (const auto& c : cases) {
        TextScreen screen;
        // 0.25 and 0.125 are exact in binary, so two frames add up to exactly the speed and the
        // strict "more than" is really put to the test. With a value such as 0.1, rounding could
        // move the step by a frame.
        Typewriter w(screen, u"abc", 0.25f);
        EXPECT_EQ(w.text->textU16(), u"");  // enabling clears the display
        for (std::size_t f = 0; f < c.shown.size(); ++f) {
            screen.Frame(c.dt);
            EXPECT_EQ(w.text->textU16(), c.shown[f]) << "dt " << c.dt << " frame " << f;
        }
        EXPECT_TRUE(w.tw->finish);
    }
}

TEST(TypeWriter, SurrogatePairsAreOneStepAndReenablingStartsOver) {
    TextScreen screen;
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one. The text has four UTF-16 units but three characters, so three frames
    // must finish it without ever showing half a pair.
    Typewriter w(screen, u"a\xD83D\xDE00" u"b", 0.1f);
    std::vector<std::u16string> seen;
    for (int f = 0; f < 3; ++f) {
        screen.Frame(0.5f);
        seen.push_back(w.text->textU16());
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"a\xD83D\xDE00", u"a\xD83D\xDE00" u"b"}));
    EXPECT_TRUE(w.tw->finish);
    w.tw->SetEnabled(false);
    w.tw->SetEnabled(true);
    EXPECT_EQ(w.text->textU16(), u"");
    screen.Frame(0.5f);
    EXPECT_EQ(w.text->textU16(), u"a");  // the text taken at creation, from the start
}

TEST(TypeWriter, EmptyTextNeverStartsAndClipsPlayAtTheOrigin) {
    TextScreen screen;
    Typewriter empty(screen, u"", 0.1f);
    // Already finished before the first frame, as there is nothing to type.
    EXPECT_TRUE(empty.tw->finish);
    screen.Frame(1);
    EXPECT_EQ(empty.text->textU16(), u"");

    // The list of played clips is shared by all typewriters, so it is emptied before sounds are
    // counted.
    AudioPlayback::ClearPlayed();
    auto tick = std::make_shared<AudioClip>("tick"), tock = std::make_shared<AudioClip>("tock");
    // One scripted value is used per typed character: 0.9 lands in the upper half of the two clips
    // and picks tock, 0.1 in the lower half and picks tick.
    Random::Script({0.9f, 0.1f});
    Typewriter w(screen, u"ab", 0.1f, {tick, tock});
    EXPECT_EQ(w.tw->seNum, 2);
    screen.Frame(0.5f);
    screen.Frame(0.5f);
    // The empty typewriter is still on this screen, so a count of two also shows that it plays
    // nothing. The assertion ends the test before the list is indexed if entries are missing.
    ASSERT_EQ(AudioPlayback::Played().size(), 2u);
    EXPECT_EQ(AudioPlayback::Played()[0].clip, "tock");
    EXPECT_EQ(AudioPlayback::Played()[1].clip, "tick");
    EXPECT_EQ(AudioPlayback::Played()[0].position, Vec3(0.0f));
    // The script is global state and would otherwise carry over into later code that draws random
    // numbers.
    Random::ClearScript();

    // Without clips it types silently.
    AudioPlayback::ClearPlayed();
    // The typewriter with clips has typed both its characters by now, so it adds no sound to the
    // frame below.
    Typewriter silent(screen, u"ab", 0.1f);
    screen.Frame(0.5f);
    EXPECT_EQ(silent.text->textU16(), u"a");
    EXPECT_TRUE(AudioPlayback::Played().empty());
}

TEST(TypeWriter, WithoutATextItLogsOnceAndStaysInert) {
    TextScreen screen;
    // Opened before the component is added, so that an error logged at creation is counted; the
    // frame afterwards would reveal a repeat.
    LogCapture log;
    GameObject* go = screen.Object("Bare", {10, 10});
    auto* tw = go->AddComponent<TypeWriterEffect>();
    screen.Frame(1);
    EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
    EXPECT_TRUE(tw->finish);
}

TEST(NumberIncrement, CountsInRealTimeRoundingUp) {
    TextScreen screen;
    // The test owns the clock: time moves only when this variable is changed, whatever the frames
    // take.
    double now = 10;
    Time::SetRealtimeClock([&] { return now; });
    GameObject* go = screen.Object("Count", {100, 30});
    Text* text = screen.Styled(go->AddComponent<Text>());
    auto* count = go->AddComponent<TextNumberIncrement>();
    screen.Frame();
    EXPECT_EQ(text->text(), "");  // nothing before it is started
    count->SetDurationAndTarget(100, 2);
    EXPECT_EQ(text->text(), "0");
    // The shown value is the target times elapsed over duration, rounded up: 0.51 s of 2 s gives
    // 25.5, shown as 26. At 1.99 s the 99.5 already shows as 100, so the final number can appear
    // before the count is over.
    struct Step {
        double after;
        const char* shown;
    } steps[] = {{0.5, "25"}, {0.51, "26"}, {1.99, "100"}};
    Time::SetTimeScale(0);  // real time: the scale does not slow it
    for (const auto& s : steps) {
        now = 10 + s.after;
        screen.Frame();
        EXPECT_EQ(text->text(), s.shown) << s.after;
    }
    // The full two seconds have passed. The text does not change here; what marks the end is that
    // the component is gone.
    now = 12;
    screen.Frame();
    EXPECT_EQ(text->text(), "100");
    EXPECT_EQ(go->GetComponent<TextNumberIncrement>(), nullptr);  // removed itself
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1);
}

// In every case the component is gone after a single frame, even where a whole second was asked
// for. A target below the starting 0 is not counted down to: -5 appears at the first frame.
TEST(NumberIncrement, EdgeTargetsAndDurations) {
    struct Case {
        int target;
        float time;
        const char* shownAtOnce;  // right after the call
        const char* afterFrame;
    } cases[] = {
        {0, 1, "0", "0"},      // reached at the first frame
        {-5, 1, "0", "-5"},
        {7, 0, "7", "7"},      // no duration: the target at once
        {7, -1, "7", "7"},
    };
    for (const auto& c : cases) {
        TextScreen screen;
        GameObject* go = screen.Object("Count", {100, 30});
        Text* text = screen.Styled(go->AddComponent<Text>());
        go->AddComponent<TextNumberIncrement>()->SetDurationAndTarget(c.target, c.time);
        EXPECT_EQ(text->text(), c.shownAtOnce) << c.target << " in " << c.time;
        screen.Frame();
        EXPECT_EQ(text->text(), c.afterFrame) << c.target << " in " << c.time;
        EXPECT_EQ(go->GetComponent<TextNumberIncrement>(), nullptr);
    }
    // Without a text it removes itself.
    TextScreen screen;
    GameObject* go = screen.Object("Bare", {10, 10});
    go->AddComponent<TextNumberIncrement>()->SetDurationAndTarget(5, 1);
    screen.Frame();
    EXPECT_EQ(go->GetComponent<TextNumberIncrement>(), nullptr);
}

// The styled font measures 10 per character and 20 per line. Padding is a total for both sides,
// not per side: 40 + 8 by 20 + 6 gives 48 by 26. In the wrapped case the width is the default 100,
// not the widest line's 80, and the height is capped before padding is added: 50 + 6.
TEST(BgSizeFitter, BackgroundFollowsTheTextUpToTheCaps) {
    TextScreen screen;
    GameObject* go = screen.Object("Fitter", {10, 10});
    auto* fitter = go->AddComponent<TextBgSizeFitter>();
    Text* text = screen.Styled(screen.Object("Label", {10, 10}, true, go->transform())->AddComponent<Text>());
    GameObject* bg = screen.Object("Bg", {10, 10}, true, go->transform());
    fitter->TargetText = text;
    fitter->TextBg = bg->transform();
    fitter->DefaultWidth = 100;
    fitter->PaddingLeftAndRight = 8;
    fitter->PaddingTopAndBottom = 6;
    fitter->MAX_HEIGT = 50;
    auto size = [](GameObject* o) { return RectTransform::Of(o->transform())->sizeDelta(); };

    text->SetText("abcd");  // 40 wide: narrower than the default width
    fitter->SizeFitter();
    EXPECT_EQ(size(bg), Vec2(48, 26));
    EXPECT_EQ(size(text->gameObject()), Vec2(40, 20));

    text->SetText("aaaaaaaa bbbbbbbb cccccccc dddddddd");  // four lines of 80 at width 100
    fitter->SizeFitter();
    EXPECT_EQ(size(bg), Vec2(108, 56));                   // height capped at 50
    EXPECT_EQ(size(text->gameObject()), Vec2(100, 80));  // the text keeps its height

    fitter->TextBg = nullptr;
    EXPECT_THROW(fitter->SizeFitter(), std::runtime_error);
    EXPECT_EQ(size(text->gameObject()), Vec2(100, 80));  // nothing changed
}

// Text no wider than the default width gives the fixed height. Wider text gives the sum of the
// listed parts with one space between them: 30 + 12 + 5 = 47. The null entry adds neither height
// nor a space.
TEST(BgSizeFitter, ContainerHeightForOneLineOrTheParts) {
    TextScreen screen;
    GameObject* go = screen.Object("Fitter", {10, 10});
    auto* fitter = go->AddComponent<TextBgSizeFitter>();
    Text* text = screen.Styled(screen.Object("Label", {100, 10}, true, go->transform())->AddComponent<Text>());
    GameObject* container = screen.Object("Container", {100, 10}, true, go->transform());
    // The fitter's result is written to this element as its preferred height, checked at the end.
    container->AddComponent<LayoutElement>();
    fitter->TargetText = text;
    fitter->Container = container->transform();
    fitter->DefaultWidth = 100;
    fitter->DefaultHeightForContainer = 44;
    fitter->Space = 5;
    // The parts are not children of the container; being in the list is what makes them count.
    for (float h : {30.0f, 12.0f})
        fitter->RectsInContainer.Add(RectTransform::Of(screen.Object("Part", {10, h})->transform()));
    fitter->RectsInContainer.Add(nullptr);  // a missing part counts nothing

    text->SetText("short");
    fitter->ContainerSizeFitter();
    EXPECT_EQ(fitter->ContainerHeight, 44);
    text->SetText("a text far wider than one hundred");
    fitter->ContainerSizeFitter();
    EXPECT_EQ(fitter->ContainerHeight, 47);
    EXPECT_EQ(container->GetComponent<LayoutElement>()->preferredHeight(), 47);
}

TEST(FitTextTest, BubbleAndItemFollowTheText) {
    TextScreen screen;
    // The item is not an ancestor of the bubble; the fitter finds it by its name.
    GameObject* item = screen.Object("Item_Chat01", {10, 10});
    // Inactive until the text child and the fitter are both in place, so the fitter starts with a
    // text to measure.
    GameObject* bubble = screen.Object("Bubble", {300, 10}, false);
    Text* text = screen.Styled(screen.Object("Say", {300, 10}, true, bubble->transform())->AddComponent<Text>());
    text->SetText("hello");
    bubble->AddComponent<FitText>();
    bubble->SetActive(true);
    screen.Frame();
    auto size = [](GameObject* o) { return RectTransform::Of(o->transform())->sizeDelta(); };
    EXPECT_EQ(size(bubble), Vec2(50 + 30, 20 + 10));
    // The item has a fixed width and is 10 higher than the bubble: 30 + 10.
    EXPECT_EQ(size(item), Vec2(690, 40));
    text->SetText(std::string(200, 'x'));  // wider than 580: the bubble stops there
    // No call to the fitter is needed after a text change; the next frame fits the bubble again.
    screen.Frame();
    EXPECT_EQ(size(bubble).x, 580);

    // No "Item_Chat01": the bubble alone is fitted.
    TextScreen other;
    GameObject* lone = other.Object("Bubble", {300, 10}, false);
    other.Styled(other.Object("Say", {300, 10}, true, lone->transform())->AddComponent<Text>())->SetText("hi");
    lone->AddComponent<FitText>();
    lone->SetActive(true);
    other.Frame();
    EXPECT_EQ(RectTransform::Of(lone->transform())->sizeDelta(), Vec2(50, 30));
}

TEST(TextEventTriggerTest, CallbacksSeeDirtyMarksAndTheMesh) {
    TextScreen screen;
    GameObject* go = screen.Object("Trigger", {200, 40});
    auto* trigger = screen.Styled(go->AddComponent<TextEventTrigger>());
    int dirty = 0;
    std::vector<int> counts;
    // Both callbacks are set before the first text, so the counter sees each setter's mark from
    // the start.
    trigger->onSetVerticesDirty.Set(engine::lua::Action<>::MakeTarget([&] { ++dirty; }));
    trigger->onPopulateMesh.Set(engine::lua::Action<VertexHelper*>::MakeTarget([&](VertexHelper* vh) {
        counts.push_back(vh->currentVertCount());
        UIVertex v;
        // This fills a copy; the change below reaches the mesh only through SetUIVertex. In a
        // lambda, a failed ASSERT leaves the lambda only, not the test.
        ASSERT_TRUE(trigger->PopulateUIVertex(vh, v, 0));
        v.position.y += 100;  // scripts may move vertices before they are drawn
        vh->SetUIVertex(v, 0);
        // The count itself is one past the last index, so it is refused, as is a null helper.
        EXPECT_FALSE(trigger->PopulateUIVertex(vh, v, vh->currentVertCount()));
        EXPECT_FALSE(trigger->PopulateUIVertex(nullptr, v, 0));
    }));
    trigger->SetText("ab");
    EXPECT_EQ(dirty, 1);
    trigger->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(dirty, 2);
    screen.Frame();
    // Two dirty marks lead to one mesh build, with four vertices for each of the two characters.
    EXPECT_EQ(counts, std::vector<int>{8});
    // The vertex's own y of 20 plus the 100 added in the callback.
    EXPECT_EQ(TextScreen::Mesh(go)[0].position.y, 120);
}

TEST(TextGradient, ThreeStopsOverTheHeight) {
    TextScreen screen;
    auto* gradient = screen.Object("Gradient", {10, 10})->AddComponent<UICustomTextGradient>();
    // Builds a bare mesh with one vertex per height and runs the gradient on it directly. The odd
    // input colour shows whether a vertex was recoloured, alpha included.
    auto colours = [&](std::vector<float> ys) {
        VertexHelper vh;
        for (float y : ys)
            vh.AddVert(Vec3(0, y, 0), Color32(1, 2, 3, 4), Vec4(0.0f));
        gradient->ModifyMesh(vh);
        std::vector<Color32> out;
        for (const UIVertex& v : vh.vertices())
            out.push_back(v.color);
        return out;
    };
    // Grey is 127 because half of 255 is 127.5 and the fraction is cut off.
    const Color32 black(0, 0, 0, 255), grey(127, 127, 127, 255), white(255, 255, 255, 255);
    EXPECT_EQ(colours({0, 5, 10}), (std::vector<Color32>{black, grey, white}));
    // A centre at either end gives one flat colour instead of a two-stop blend: 0 gives the bottom
    // colour throughout, 1 the top colour.
    gradient->center = 0;
    EXPECT_EQ(colours({0, 5, 10}), (std::vector<Color32>{black, black, black}));
    gradient->center = 1;
    EXPECT_EQ(colours({0, 5, 10}), (std::vector<Color32>{white, white, white}));
    gradient->center = 0.5f;
    EXPECT_EQ(colours({3, 3}), (std::vector<Color32>{black, black}));  // one height: t = 0
    // ModifyMesh is still called directly here, so the component itself has to check that it is
    // enabled.
    gradient->SetEnabled(false);
    EXPECT_EQ(colours({0, 10}), (std::vector<Color32>{Color32(1, 2, 3, 4), Color32(1, 2, 3, 4)}));
}

TEST(TextGradient, RecoloursTheTextMeshInThePipeline) {
    TextScreen screen;
    GameObject* go = screen.Object("Title", {200, 40});
    screen.Styled(go->AddComponent<Text>())->SetText("a");
    // ModifyMesh is not called by hand here; the frame must apply the gradient while it builds the
    // text's mesh.
    go->AddComponent<UICustomTextGradient>();
    screen.Frame();
    const auto& mesh = TextScreen::Mesh(go);
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_EQ(mesh[0].color, Color32(255, 255, 255, 255));  // top corners
    EXPECT_EQ(mesh[3].color, Color32(0, 0, 0, 255));        // bottom corners
}
