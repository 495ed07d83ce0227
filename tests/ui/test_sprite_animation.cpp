// Sprite-frame animation and the emoticon panels' input forwarders.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/graphics/Image.h"
#include "tests/ui/TextFixture.h"
#include "ui/emoticons/AnimateImage.h"
#include "ui/emoticons/ImageSpriteAnimation.h"
#include "ui/emoticons/UsualPointerInput.h"

using namespace engine;
using namespace uitest;

namespace {

// Plays sprite lists with fixed time steps and compares the names of the sprites shown, then
// checks that pointer events reach their callbacks. Sprites are named after their index, so a run
// reads as a list such as s0, s1, s2. AnimateImage is stepped at its own interval of a thirtieth
// of a second, ImageSpriteAnimation with ticks longer than its interval. Both take their list
// while the object is inactive, because activation may already start the playback.
std::vector<SpritePtr> Sprites(int n) {
    std::vector<SpritePtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::make_shared<Sprite>("s" + std::to_string(i)));
    return out;
}

// Members are initialised in the order they are declared, and each one needs those before it: the
// object needs the screen, the components need the object. The constructor body then fills the
// list and sets the callback before it activates the object.
struct Animated {
    TextScreen screen;
    GameObject* go = screen.Object("Anim", {40, 40}, false);
    Image* image = go->AddComponent<Image>();
    AnimateImage* anim = go->AddComponent<AnimateImage>();
    int cycles = 0;
    explicit Animated(int sprites) {
        anim->m_List.items = Sprites(sprites);
        // The callback holds this object's address, so an Animated must stay where it was built
        // and not be copied or moved.
        anim->playedTimeHasFinish.Set(AnimateImage::PlayedTimeHasFinish::MakeTarget([this] { ++cycles; }));
        go->SetActive(true);
    }
    // A dash stands for an image without a sprite.
    std::string Shown() const { return image->sprite() ? image->sprite()->name() : "-"; }
    // One tick lasts exactly one animation interval, so a call advances by at most one sprite.
    void Frame() { screen.Frame(1.0f / 30); }
};

}  // namespace

TEST(AnimateImageTest, ThreeSpritesAtThirtyFramesASecond) {
    Animated a(3);
    std::vector<std::string> shown;
    std::vector<int> cycles;
    for (int f = 0; f < 7; ++f) {
        a.Frame();
        shown.push_back(a.Shown());
        cycles.push_back(a.cycles);
    }
    // The first tick still shows s0, so tick n shows index (n - 1) mod 3; tick 7 gives 6 mod 3 =
    // 0.
    EXPECT_EQ(shown, (std::vector<std::string>{"s0", "s1", "s2", "s0", "s1", "s2", "s0"}));
    // The callback comes a thirtieth after s2 appeared, with s0 showing again.
    EXPECT_EQ(cycles, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
}

TEST(AnimateImageTest, LongListsAnimateWhole) {
    // 256 is the first count that does not fit in a byte; a byte counter would hold 0 for it and
    // 44 for 300.
    for (int n : {256, 300}) {
        Animated a(n);
        for (int f = 0; f < n; ++f)
            a.Frame();
        // The first tick shows index 0, so n ticks end on index n - 1, for example s299 after 300.
        EXPECT_EQ(a.Shown(), "s" + std::to_string(n - 1)) << n;
        EXPECT_EQ(a.anim->maxFrame, n);
        // One more tick wraps to the start and completes the first cycle.
        a.Frame();
        EXPECT_EQ(a.cycles, 1) << n;
        EXPECT_EQ(a.Shown(), "s0") << n;
    }
}

TEST(AnimateImageTest, ShortListsDoNotAnimate) {
    for (int n : {0, 1}) {
        Animated a(n);
        // Set after activation, so a running animation would replace it: with one sprite in the
        // list, s0 would show up here.
        a.image->SetSprite(std::make_shared<Sprite>("own"));
        a.Frame();
        a.Frame();
        EXPECT_FALSE(a.anim->animated()) << n;
        EXPECT_EQ(a.Shown(), "own") << n;
    }
}

TEST(AnimateImageTest, BeginTwiceRunsOneTaskAndStopKeepsTheSprite) {
    Animated a(4);
    a.Frame();
    // Activation has already started the animation, so these two calls meet a running one and must
    // not add further tasks.
    a.anim->BeginAnimate();
    a.anim->BeginAnimate();
    a.Frame();
    EXPECT_EQ(a.Shown(), "s1");  // one step per interval, not two
    a.anim->StopAnimate();
    a.anim->StopAnimate();
    // Stopping resets the index but not the image, which goes on showing s1. The second stop
    // changes nothing.
    EXPECT_EQ(a.anim->curFrame, 0);
    a.Frame();
    EXPECT_EQ(a.Shown(), "s1");
    // Disabling stops it; enabling again starts from the first frame.
    a.anim->BeginAnimate();
    a.Frame();
    a.anim->SetEnabled(false);
    EXPECT_FALSE(a.anim->animated());
    a.anim->SetEnabled(true);
    // No frame has run since enabling, so the first sprite is put up immediately.
    EXPECT_EQ(a.Shown(), "s0");
}

TEST(AnimateImageTest, AShrunkListStopsTheAnimation) {
    Animated a(4);
    a.Frame();
    a.Frame();
    LogCapture log;
    // Two ticks have shown s0 and s1, so the next step would need s2, which the shortened list no
    // longer has.
    a.anim->m_List.items.resize(1);
    a.Frame();
    EXPECT_FALSE(a.anim->animated());
    // The step logs a single error and ends the animation, leaving the last good sprite on the
    // image.
    EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
    EXPECT_EQ(a.Shown(), "s1");
}

TEST(ImageSpriteAnimationTest, PlaysOnceOrInALoop) {
    auto run = [](bool loop, int frames) {
        TextScreen screen;
        GameObject* go = screen.Object("Anim", {40, 40}, false);
        Image* image = go->AddComponent<Image>();
        image->SetSprite(std::make_shared<Sprite>("own"));
        auto* anim = go->AddComponent<ImageSpriteAnimation>();
        anim->SpriteFrames = Sprites(3);
        // Ten frames a second make an interval of 0.1 s, so each tick of 0.15 s below is long
        // enough for one step.
        anim->FPS = 10;
        anim->AutoPlay = true;
        anim->Loop = loop;
        go->SetActive(true);
        std::vector<std::string> shown;
        for (int f = 0; f < frames; ++f) {
            screen.Frame(0.15f);  // more than one interval: one frame a tick, the rest dropped
            shown.push_back(image->sprite()->name());
        }
        // Both values are copied into the pair before the screen, and the animation with it, is
        // destroyed at the end of the lambda.
        return std::make_pair(shown, anim->IsPlaying);
    };
    auto [once, playing] = run(false, 5);
    EXPECT_EQ(once, (std::vector<std::string>{"s1", "s2", "s2", "s2", "s2"}));
    EXPECT_FALSE(playing);
    // Playback starts on s0, so tick n of the loop shows index n mod 3: 1, 2, 0, 1, 2. Without the
    // loop it stops at s2 and IsPlaying turns false.
    EXPECT_EQ(run(true, 5).first, (std::vector<std::string>{"s1", "s2", "s0", "s1", "s2"}));
}

TEST(ImageSpriteAnimationTest, ControlsAndAnEmptyList) {
    TextScreen screen;
    GameObject* go = screen.Object("Anim", {40, 40}, false);
    Image* image = go->AddComponent<Image>();
    auto* anim = go->AddComponent<ImageSpriteAnimation>();
    anim->SpriteFrames = Sprites(3);
    anim->FPS = 10;
    go->SetActive(true);
    auto shown = [&] { return image->sprite() ? image->sprite()->name() : "-"; };
    screen.Frame(0.15f);
    EXPECT_EQ(shown(), "-");  // no auto play
    anim->Play();
    // Two ticks reach s2 and the other two run past the end, which stops playback without changing
    // the sprite.
    for (int f = 0; f < 4; ++f)
        screen.Frame(0.15f);
    EXPECT_EQ(shown(), "s2");
    EXPECT_FALSE(anim->IsPlaying);
    anim->Play();  // at the end: nothing new
    screen.Frame(0.15f);
    EXPECT_EQ(shown(), "s2");
    anim->Restart();
    // Restart shows the first sprite at once, and the next tick goes on from there.
    EXPECT_EQ(shown(), "s0");
    screen.Frame(0.15f);
    EXPECT_EQ(shown(), "s1");
    anim->Pause();
    screen.Frame(0.15f);
    EXPECT_EQ(shown(), "s1");
    anim->Resume();
    screen.Frame(0.15f);
    // Resuming continues after s1 where the pause held it, and does not begin again at s0.
    EXPECT_EQ(shown(), "s2");
    anim->Stop();
    // Unlike Pause, Stop goes back to the first sprite.
    EXPECT_EQ(shown(), "s0");
    EXPECT_FALSE(anim->IsPlaying);
    anim->SetSprite(1);
    EXPECT_EQ(shown(), "s1");
    LogCapture log;
    anim->SetSprite(7);
    // Index 7 is outside the three sprites: the call logs one error and keeps the image as it was.
    EXPECT_EQ(shown(), "s1");
    EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);

    // An empty list never changes the image.
    GameObject* bare = screen.Object("Bare", {40, 40}, false);
    Image* still = bare->AddComponent<Image>();
    auto* none = bare->AddComponent<ImageSpriteAnimation>();
    // Auto play on an empty list must pass through ticks, Stop and Restart without touching an
    // index that does not exist.
    none->AutoPlay = true;
    bare->SetActive(true);
    for (int f = 0; f < 3; ++f)
        screen.Frame(0.5f);
    none->Stop();
    none->Restart();
    EXPECT_EQ(still->sprite(), nullptr);
}

TEST(UsualPointerInputTest, ForwardsToTheCallbacksThatAreSet) {
    TextScreen screen;
    GameObject* go = screen.Object("Panel", {40, 40});
    auto* emoticon = go->AddComponent<UsualEmoticon>();
    auto* expression = go->AddComponent<UsualExpression>();
    PointerEventData e;
    // The x value of 3 ends up in the recorded texts, as in "down3", which shows that the event
    // itself is passed on.
    e.position = {3, 4};
    emoticon->OnPointerDown(e);  // nothing set: ignored
    emoticon->OnDrag(e);
    emoticon->OnPointerUp(e);
    screen.Frame();

    std::vector<std::string> seen;
    using H = UsualPointerInput::PointerHandler;
    auto note = [&](const char* what) {
        // The list is captured by reference and the label as a pointer to a string literal, so the
        // handlers may run only while this test's locals exist.
        return H::MakeTarget([&seen, what](PointerEventData* ev) {
            seen.push_back(std::string(what) + std::to_string(static_cast<int>(ev->position.x)));
        });
    };
    expression->pointerDownHandler.Set(note("down"));
    expression->pointerDragHandler.Set(note("drag"));
    expression->pointerUpHandler.Set(note("up"));
    int pressed = 0;
    expression->pointerPressed.Set(engine::lua::Action<>::MakeTarget([&] { ++pressed; }));
    expression->OnPointerDown(e);
    expression->OnDrag(e);
    expression->OnPointerUp(e);
    screen.Frame();
    screen.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down3", "drag3", "up3"}));
    EXPECT_EQ(pressed, 2);
}
