/*
 * Checks the static input, screen and application state by playing the platform's part: a test
 * pushes events in, reads them back as game code would, and calls EndFrame to move to the next
 * frame. Held keys, axes and the mouse position survive EndFrame, while key edges, scroll and
 * touch movement do not. Since the state is shared by the whole process, the input tests use a
 * fixture that resets it, and the screen and application tests begin with a reset of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"

using namespace engine;

namespace {

// Resetting on both sides keeps out what earlier tests left behind and leaves nothing held for
// later ones.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

}  // namespace

TEST_F(InputTest, KeyAndButtonEdgesLastOneFrame) {
    Input::SetKey(KeyCode::Space, true);
    Input::SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // The string form reaches the same key as the code and ignores case, as "Space" shows further
    // down.
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));

    Input::EndFrame();
    Input::SetKey(KeyCode::Space, true);  // still held: no new edge
    EXPECT_TRUE(Input::GetKey("Space"));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    Input::SetKey(KeyCode::Space, false);
    Input::SetMouseButton(0, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // A tap within one frame shows both edges and leaves the key up.
    Input::SetKey("escape", true);
    Input::SetKey("escape", false);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, KeyNamesMapToCodesBothWays) {
    struct Case {
        const char* name;
        KeyCode code;
    };
    const Case cases[] = {
        {"a", KeyCode::A},           {"Z", KeyCode::Z},
        {"0", KeyCode::Alpha0},      {"9", KeyCode::Alpha9},
        {"space", KeyCode::Space},   {"return", KeyCode::Return},
        {"escape", KeyCode::Escape}, {"left shift", KeyCode::LeftShift},
        {"up", KeyCode::UpArrow},    {"f1", KeyCode::F1},
        {"F12", KeyCode::F12},       {"backspace", KeyCode::Backspace},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
        // The round trip compares codes and not spellings, since "Z" or "F12" may come back
        // written in another case.
        EXPECT_EQ(KeyCodeFromName(KeyName(c.code)), c.code) << c.name;
    }
    // These sit just outside the accepted names: function keys below 1 and above 12, a trailing
    // letter, and a modifier without its side.
    for (const char* unknown : {"", "f0", "f13", "f1x", "shift", "ab"}) {
        EXPECT_EQ(KeyCodeFromName(unknown), KeyCode::None) << unknown;
    }
    // The lookup answers None for an unknown name, but asking Input for such a key throws, so a
    // misspelled name does not pass as a key that is up.
    EXPECT_THROW(Input::GetKey("no such key"), std::invalid_argument);
}

TEST_F(InputTest, TouchesMoveSettleAndLeave) {
    Input::BeginTouch(3, {10, 20});
    Input::BeginTouch(5, {100, 100});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::MoveTouch(3, {15, 20});  // moving in the frame it began keeps "began"
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The phase stays at began, but the movement is still counted.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 0));

    Input::EndFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    Input::MoveTouch(3, {18, 24});
    Input::MoveTouch(3, {20, 30});  // moves within a frame add up
    // An ended touch stays in the list until EndFrame, so game code gets one frame in which to see
    // it.
    Input::EndTouch(5);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // (3, 4) from the first move plus (2, 6) from the second. The delta starts over each frame, so
    // the 5 pixels of the frame before are not in it.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 10));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(20, 30));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Input::EndFrame();  // the ended touch is gone
    ASSERT_EQ(Input::touchCount(), 1);
    Input::CancelTouch(3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    // With no touches left even index 0 is out of range, so callers have to check touchCount
    // first.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, AxesAndMousePositionHoldScrollLastsOneFrame) {
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::SetAxis("Horizontal", -0.5f);
    Input::SetMousePosition({12, 34, 0});
    Input::AddMouseScroll({0, 1});
    Input::AddMouseScroll({0, 2});
    // Scroll amounts within one frame add up, 1 + 2.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    Input::EndFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(Input::mousePosition(), Vec3(12, 34, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST(Screen, SafeAreaFollowsTheScreenUntilSet) {
    Screen::Reset();
    Screen::width = 1920;
    Screen::height = 1080;
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1920, 1080}));
    Screen::SetSafeArea({88, 0, 1744, 1040});
    Screen::width = 2000;
    // An area that was set stays as it is when the width changes; clearing it makes it follow the
    // current size again.
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{88, 0, 1744, 1040}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 2000, 1080}));
    Screen::Reset();
    EXPECT_EQ(Screen::sleepTimeout, SleepTimeout::SystemSetting);
}

TEST(Application, RequestsAreRecordedForTheMainLoop) {
    Application::ResetRequests();
    Application::OpenURL("https://example.test/a");
    Application::OpenURL("https://example.test/b");
    Application::EditorPause();
    EXPECT_FALSE(Application::quitRequested);
    // Quit just stores the request and the exit code, so the test itself carries on.
    Application::Quit(3);
    EXPECT_TRUE(Application::quitRequested);
    EXPECT_EQ(Application::quitExitCode, 3);
    // The addresses are kept in the order they were requested.
    EXPECT_EQ(Application::openedURLs,
              (std::vector<std::string>{"https://example.test/a", "https://example.test/b"}));
    EXPECT_EQ(Application::editorPauseRequests, 1);
    Application::ResetRequests();
    EXPECT_FALSE(Application::quitRequested);
    EXPECT_TRUE(Application::openedURLs.empty());
}
