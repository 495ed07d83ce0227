// The tween facades, forwarders, notice and share helpers as scripts use
// them: registrations in the UI bind list, tween handles and callbacks bound
// through the adapters, host failures raised as script errors.

#include <gtest/gtest.h>

#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/ScriptProbe.h"
#include "tests/ui/TextFixture.h"
#include "ui/events/EventForwarders.h"
#include "ui/notice/CentreNoticeController.h"
#include "ui/share/ShareHelpers.h"
#include "ui/wrap_UI.h"

using namespace engine;
using namespace uitest;

namespace {

// Lets scripts drive tweens, event forwarders, notices and share helpers, and checks what reaches
// the C++ side and what comes back. The constructor fills the Lua state with the engine's classes
// and the UI bind list; the tests then alternate between snippets, frames and direct event calls.
// Tweens, the notice list and the user info are static state shared by the whole process, so the
// destructor resets them for the next test.
class WidgetScriptTest : public ::testing::Test {
protected:
    WidgetScriptTest() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), Brisel::GetUIBindList());
    }
    // The body runs while rt is still alive, so tweens holding script callbacks are dropped before
    // the runtime they call into.
    ~WidgetScriptTest() override {
        TweenManager::Default().KillAll();
        CentreNoticeController::NoticeList.clear();
        Utils::PanoramaWrapper::Clear();
    }
    // A failure here ends this function only, not the calling test.
    void Run(const std::string& code) { ASSERT_TRUE(lua.Run(code)); }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    TextScreen screen;  // before the runtime: the runtime goes first
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

}  // namespace

TEST_F(WidgetScriptTest, RegistryStaysSound) {
    for (const auto& p : engine::lua::CheckRegistry(rt.State()).problems)
        ADD_FAILURE() << p;
    // The dotted names check that nested tables are registered as well, so that scripts can reach
    // them through Utils.
    for (const char* name :
         {"SequenceWrapper", "TweenerWrapper", "DragTrigger", "PointerClickTrigger", "PointerUpDownTrigger",
          "SelectTrigger", "Joystick", "CentreNoticeController", "BarValueIncrement", "UIAnimationHelper",
          "Utils.EffectNameForUI", "Utils.MultiJoin", "Utils.H5Guide", "Utils.PanoramaWrapper", "Tween",
          "Sequence"})
        EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "table") << name;
    EXPECT_EQ(Eval("type(TweenerWrapper())"), "userdata");  // a constructor with no use
    EXPECT_NE(lua.ErrorOf("Joystick()"), "");                // components have none
    EXPECT_NE(lua.ErrorOf("Tween()"), "");                   // handles come from the library
}

TEST_F(WidgetScriptTest, AScriptMovesAnObjectAndHearsTheCompletionOnce) {
    GameObject::Create("Mover");
    // tw and done are globals because later Eval calls read them; the local t ends with the
    // snippet.
    Run(R"(
        local t = GameObject.Find('Mover').transform
        done = 0
        tw = TweenerWrapper.DOMove(t, Vector3(4, 0, 2), 1.0)
        TweenerWrapper.SetEase(tw, 1)
        TweenerWrapper.OnComplete(tw, function() done = done + 1 end)
    )");
    // 1.5 s in all, well past the end, so a completion that fired again on later frames would show
    // in done.
    for (int i = 0; i < 15; ++i)
        screen.Frame(0.1f);
    EXPECT_EQ(Eval("GameObject.Find('Mover').transform.position"), "(4.00, 0.00, 2.00)");
    EXPECT_EQ(Eval("done"), "1");
    // The script may keep a handle after the tween has ended: asking it gives false, not an error.
    EXPECT_EQ(Eval("tw:IsActive()"), "false");
}

TEST_F(WidgetScriptTest, SequencesAndWaypointCallbacksFromScripts) {
    GameObject::Create("A");
    Run(R"(
        local t = GameObject.Find('A').transform
        seq = SequenceWrapper.Sequence()
        local m = TweenerWrapper.DOMove(t, Vector3(10, 0, 0), 1.0)
        TweenerWrapper.SetEase(m, 1)
        SequenceWrapper.Insert(seq, 0.5, m)
        ticks = 0
        TweenerWrapper.OnUpdate(seq, function() ticks = ticks + 1 end)
    )");
    // Eval compares text without a tolerance, so the steps are fractions a float holds exactly. At
    // 0.25 s the inserted tween has not begun; at 1.0 s it is 0.5 s in, which gives 5.
    screen.Frame(0.25f);
    EXPECT_EQ(Eval("GameObject.Find('A').transform.position.x"), "0");
    screen.Frame(0.75f);
    EXPECT_EQ(Eval("GameObject.Find('A').transform.position.x"), "5");
    // Updates are counted per frame, not per unit of time: two frames, two ticks.
    EXPECT_EQ(Eval("ticks"), "2");
    // The error names the refused number, so the script's author can see which value was wrong.
    EXPECT_NE(lua.ErrorOf("TweenerWrapper.SetEase(seq, 99)").find("99 is not an ease"), std::string::npos);
    EXPECT_NE(lua.ErrorOf("SequenceWrapper.Append(seq, 'x')"), "");
}

TEST_F(WidgetScriptTest, ForwarderEventsAndSlotsFromScripts) {
    GameObject* go = screen.Object("Pad", {10, 10});
    auto* updown = go->AddComponent<PointerUpDownTrigger>();
    go->AddComponent<Joystick>();
    // Two ways of binding are covered: an event that collects listeners through AddListener, and a
    // slot that takes one function by assignment.
    Run(R"(
        local go = GameObject.Find('Pad')
        local t = go:GetComponent('PointerUpDownTrigger')
        downs = {}
        t.onPointerDownHandler:AddListener(function(e) downs[#downs + 1] = e.pointerId end)
        t.pauseHandler = function(p) paused = p end
        stick = go:GetComponent('Joystick')
    )");
    PointerEventData e;
    e.pointerId = 3;
    updown->OnPointerDown(e);
    // Sent through the world and not to the component, so the path from the application to the
    // forwarder is tested too.
    screen.world.ApplicationPause(true);
    EXPECT_EQ(Eval("downs[1]"), "3");
    EXPECT_EQ(Eval("paused"), "true");
    EXPECT_EQ(Eval("stick.radius"), "40");
    EXPECT_EQ(Eval("stick.pointerDownHandler"), "nil");  // slots are write-only
}

TEST_F(WidgetScriptTest, NoticeAndShareHelpersFromScripts) {
    // Kept inactive until both slots with their labels and the controller are there, so the
    // controller finds its children when it starts.
    GameObject* panel = screen.Object("Notice", {10, 10}, false);
    for (int i = 0; i < 2; ++i) {
        GameObject* slot = screen.Object("Slot", {1, 1}, true, panel->transform());
        screen.Styled(screen.Object("Label", {1, 1}, true, slot->transform())->AddComponent<Text>());
    }
    panel->AddComponent<CentreNoticeController>();
    panel->SetActive(true);
    screen.Frame();
    Run(R"(
        local c = GameObject.Find('Notice'):GetComponent('CentreNoticeController')
        c:Add('hi', true, 3)
        duration = c.ShowDuration
        Utils.PanoramaWrapper.SetUserInfo('u', nil, 'n', nil, nil, nil)
    )");
    EXPECT_EQ(Eval("duration"), "3");
    // The list is static, so it can be read without the controller; the notice just added is still
    // in it.
    EXPECT_EQ(CentreNoticeController::NoticeList.size(), 1u);
    // Each nil becomes a blank line, so every value keeps its position: P, then the six user
    // fields (u, blank, n and three blanks), then S and a closing blank line.
    EXPECT_EQ(Utils::PanoramaWrapper::UserInfoText("P", "S"), "P\nu\n\nn\n\n\n\nS\n\n");
    // The directory does not exist, so the file cannot be created. The failure must reach the
    // script as an error that names the path.
    EXPECT_NE(lua.ErrorOf("Utils.PanoramaWrapper.CreateUserInfoFile('/no/such/dir/info.txt', 'P', 'S')")
                  .find("/no/such/dir/info.txt"),
              std::string::npos);
    EXPECT_EQ(lua.ErrorOf("Utils.H5Guide.SetDisplay(false)"), "");
    EXPECT_FALSE(Utils::H5Guide::IsDisplay);
    // Put back by hand, because the fixture does not reset this static flag and later tests would
    // see it as false.
    Utils::H5Guide::IsDisplay = true;
}
