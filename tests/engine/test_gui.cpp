// The immediate-mode GUI recorder: what each control records, the minimal
// stacking layout, windows, injected clicks and the GUI pass over a world.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

using engine::GUI;
using engine::GuiCommandKind;
using engine::GUILayout;
using engine::GUILayoutUtility;
using engine::Rect;

class GuiRecorder : public ::testing::Test {
protected:
    GuiRecorder() {
        GUI::Reset();
        GUI::BeginDrawer();
    }
    ~GuiRecorder() override { GUI::Reset(); }
};

TEST_F(GuiRecorder, ControlsRecordRectTextStyleAndTheTintInForce) {
    GUI::Label({1, 2, 30, 40}, "hi");
    GUI::color = engine::Color::red();
    engine::GUIStyle bar("bar");
    bar.fontSize = 9;
    GUI::Box({5, 6, 7, 8}, "", bar);
    const auto& cmds = GUI::Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, GuiCommandKind::Label);
    EXPECT_EQ(cmds[0].rect, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(cmds[0].text, "hi");
    EXPECT_EQ(cmds[0].style.name, "label");
    EXPECT_EQ(cmds[0].color, engine::Color::white());
    EXPECT_EQ(cmds[1].kind, GuiCommandKind::Box);
    EXPECT_EQ(cmds[1].style, bar);
    EXPECT_EQ(cmds[1].color, engine::Color::red());
    EXPECT_EQ(cmds[1].window, -1);
}

TEST_F(GuiRecorder, GroupsStackWithoutMarginsAndNestedGroupsTakeTheirSize) {
    // Default label size 12: 6 px per unit up to U+2E7F, 12 above, 12 high.
    GUILayout::BeginHorizontal();
    GUILayout::Space(250);
    GUILayout::BeginVertical();
    GUILayout::Label("ab");
    const Rect corner = GUILayoutUtility::GetRect(1, 1);
    GUILayout::Space(50);
    GUILayout::Label("中");
    GUILayout::EndVertical();
    const Rect after = GUILayoutUtility::GetRect(3, 3);
    GUILayout::EndHorizontal();
    const auto& cmds = GUI::Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].rect, (Rect{250, 0, 12, 12}));
    EXPECT_EQ(corner, (Rect{250, 12, 1, 1}));
    EXPECT_EQ(cmds[1].rect, (Rect{250, 63, 12, 12}));
    EXPECT_EQ(after, (Rect{262, 0, 3, 3}));  // right of the vertical group, as wide as its widest element
}

TEST_F(GuiRecorder, AnEndWithoutItsBeginIsAnError) {
    EXPECT_THROW(GUILayout::EndHorizontal(), std::logic_error);
    GUILayout::BeginVertical();
    EXPECT_THROW(GUILayout::EndHorizontal(), std::logic_error);
    EXPECT_NO_THROW(GUILayout::EndVertical());
}

TEST_F(GuiRecorder, AWindowDrawsItsContentsRelativeToItsCornerAndReturnsItsRect) {
    int calledWith = -1;
    const Rect r = GUI::Window(
        7, {490, 10, 100, 100},
        [&](int id) {
            calledWith = id;
            GUI::Label({0, -30, 100, 100}, "in");
            GUILayout::Label("x");
        },
        "");
    EXPECT_EQ(calledWith, 7);
    EXPECT_EQ(r, (Rect{490, 10, 100, 100}));
    const auto& cmds = GUI::Commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, GuiCommandKind::Window);
    EXPECT_EQ(cmds[0].window, 7);
    EXPECT_EQ(cmds[1].rect, (Rect{490, -20, 100, 100}));
    EXPECT_EQ(cmds[1].window, 7);
    EXPECT_EQ(cmds[2].rect, (Rect{490, 10, 6, 12}));
    GUI::Label({0, 0, 1, 1}, "out");
    EXPECT_EQ(GUI::Commands().back().window, -1);
    EXPECT_EQ(GUI::Commands().back().rect, (Rect{0, 0, 1, 1}));
}

TEST_F(GuiRecorder, AnInjectedClickPressesTheFirstButtonUnderItOnce) {
    GUI::InjectClick({15, 15});
    EXPECT_FALSE(GUI::Button({100, 100, 10, 10}, "far"));
    EXPECT_TRUE(GUI::Button({10, 10, 10, 10}, "near"));
    EXPECT_FALSE(GUI::Button({10, 10, 10, 10}, "again"));  // used up
    EXPECT_TRUE(GUI::Commands()[1].clicked);
    GUI::InjectClick({1, 1});
    GUILayout::BeginVertical();
    EXPECT_TRUE(GUILayout::Button("layout"));
    GUILayout::EndVertical();
}

// A component that draws through the GUI pass.
class Drawer : public engine::GameBehaviour, public engine::GuiDrawer {
public:
    std::string text = "d";
    bool pressed = false;
    bool changedAtStart = true;  // GUI::changed as the drawer began
    bool changedAtEnd = false;   // and after its button
    bool fail = false;
    void OnGUI() override {
        if (fail) throw std::runtime_error("broken drawer");
        changedAtStart = GUI::changed;
        GUILayout::Label(text);
        pressed = GUILayout::Button("press");
        changedAtEnd = GUI::changed;
    }
};

TEST_F(GuiRecorder, ThePassDrawsEnabledDrawersOfActiveObjectsEachWithAFreshLayout) {
    engine::World world;
    auto* a = world.CreateGameObject("a")->AddComponent<Drawer>();
    auto* b = world.CreateGameObject("b")->AddComponent<Drawer>();
    auto* off = world.CreateGameObject("off")->AddComponent<Drawer>();
    auto* broken = world.CreateGameObject("broken")->AddComponent<Drawer>();
    b->text = "b";
    off->SetEnabled(false);
    broken->fail = true;
    GUI::InjectClick({1, 13});  // where each drawer's button lands
    engine::LogCapture log;
    engine::RunGuiPass(world);
    const auto& cmds = GUI::Commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].text, "d");
    EXPECT_EQ(cmds[2].text, "b");
    EXPECT_EQ(cmds[2].rect, cmds[0].rect);  // each drawer starts at the top left
    EXPECT_TRUE(a->pressed);
    EXPECT_FALSE(b->pressed);  // the click was used by the first button
    // The click changed the first drawer's pass only; the next starts unchanged.
    EXPECT_FALSE(a->changedAtStart);
    EXPECT_TRUE(a->changedAtEnd);
    EXPECT_FALSE(b->changedAtStart);
    EXPECT_FALSE(b->changedAtEnd);
    EXPECT_FALSE(GUI::changed);
    EXPECT_TRUE(log.Contains("broken drawer"));
    EXPECT_EQ(GUI::PendingClicks(), 0u);
    // Clicks that hit nothing are dropped with the pass.
    GUI::InjectClick({900, 900});
    engine::RunGuiPass(world);
    EXPECT_EQ(GUI::PendingClicks(), 0u);
    EXPECT_EQ(GUI::Commands().size(), 4u);  // each pass records anew
}

}  // namespace
