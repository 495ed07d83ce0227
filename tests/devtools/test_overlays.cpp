// The debug overlays: the frame-rate and memory windows, the frame-rate
// label, the debug polyline, the camera pose text and the pointer-over-UI log.

#include <gtest/gtest.h>

#include <string>

#include "devtools/overlays/CameraInfo.h"
#include "devtools/overlays/DebugInfo.h"
#include "devtools/overlays/DebugLine.h"
#include "devtools/overlays/NcDrawFpsRect.h"
#include "devtools/overlays/UserGuideMask.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/MemoryStats.h"
#include "engine/app/Screen.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/graphics/Image.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScriptProbe.h"

namespace {

using engine::Color;
using engine::GUI;

// Checks each overlay by what it leaves behind: GUI commands, gizmo commands, log lines or its own
// fields. World ticks drive the components, and a GUI or gizmo pass turns their state into
// commands that the test reads. Screen size, memory figures, the editor flag, the time scale and
// the command lists are shared by the whole process, so fixtures reset them and a test that stops
// time starts it again. The last test reaches the polyline from a script instead.
TEST(FrameRateWindow, ColoursByRate) {
    struct Case {
        float rate;
        Color expected;
    };
    const Case cases[] = {{26.0f, Color::green()},         {40.0f, Color::green()},
                          {25.9f, NcDrawFpsRect::kYellow}, {10.5f, NcDrawFpsRect::kYellow},
                          {10.0f, Color::red()},           {0.0f, Color::red()}};
    for (const Case& c : cases)
        EXPECT_EQ(NcDrawFpsRect::RateColor(c.rate), c.expected) << c.rate;
}

class FpsWindows : public ::testing::Test {
protected:
    FpsWindows() {
        GUI::Reset();
        // An odd width shows that halving drops the fraction: 1081 gives 540, not 540.5.
        engine::Screen::width = 1081;
        engine::MemoryStats::Set(engine::MemoryFigure::ManagedHeap, 5 << 20);
        // The one figure that is not a whole multiple of 1 << 20, and the one whose label is
        // expected to show decimals.
        engine::MemoryStats::Set(engine::MemoryFigure::ManagedUsed, 5000000);
        engine::MemoryStats::Set(engine::MemoryFigure::TotalReserved, 10 << 20);
        engine::MemoryStats::Set(engine::MemoryFigure::TotalAllocated, 7 << 20);
        engine::MemoryStats::Set(engine::MemoryFigure::TotalUnusedReserved, 3 << 20);
        fps = world.CreateGameObject("fps")->AddComponent<NcDrawFpsRect>();
    }
    ~FpsWindows() override {
        engine::Screen::Reset();
        engine::MemoryStats::ClearAll();
        GUI::Reset();
    }
    // Frames of 1/32 s: a rate of exactly 32.
    void Run(int frames) {
        // 1/32 has an exact binary form, so the times add up without rounding and the rate can be
        // compared as text.
        for (int i = 0; i < frames; ++i)
            world.Tick(0.03125f);
    }
    engine::World world;
    NcDrawFpsRect* fps = nullptr;
};

TEST_F(FpsWindows, TheWindowsAreCentredOnceAndShowRateAndMemory) {
    Run(20);
    engine::RunGuiPass(world);
    const auto& cmds = GUI::Commands();
    // Each window command is followed by its three labels, so the windows stand at 0 and 4.
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].kind, engine::GuiCommandKind::Window);
    EXPECT_EQ(cmds[0].rect, (engine::Rect{490, 0, 100, 100}));  // 540 - 50
    EXPECT_EQ(cmds[4].rect, (engine::Rect{590, 0, 100, 100}));
    const std::string texts[] = {"32.0 FPS", "H: 5", "U: 4.88", "TRM: 10", "TAM: 7", "TUR: 3"};
    const float ys[] = {-30, -3, 30};
    for (int i = 0; i < 6; ++i) {
        // Skips the second window at 4: i from 0 to 2 reads commands 1 to 3, and i from 3 to 5
        // reads 5 to 7.
        const auto& label = cmds[i < 3 ? 1 + i : 2 + i];
        EXPECT_EQ(label.text, texts[i]);
        EXPECT_EQ(label.rect.y, ys[i % 3]);
        EXPECT_EQ(label.style.fontSize, 20);
        EXPECT_EQ(label.style.alignment, engine::TextAnchor::MiddleCenter);
        EXPECT_EQ(label.color, Color::green());
    }
    EXPECT_EQ(cmds[0].color, Color::green());
    // Later changes of the screen width do not move them.
    engine::Screen::width = 2000;
    // A position worked out again from the new width would be 2000 / 2 - 50 = 950.
    engine::RunGuiPass(world);
    EXPECT_EQ(GUI::Commands()[0].rect.x, 490);
    EXPECT_EQ(GUI::Commands()[4].rect.x, 590);
}

TEST_F(FpsWindows, DecimalsAreClampedAndWhiteWinsWithoutColourUpdates) {
    fps->nbDecimal = 15;
    fps->updateColor = false;
    Run(20);
    // 15 is cut to ten decimals; below, -2 is raised to none, which also drops the point.
    EXPECT_EQ(fps->sFPS, "32.0000000000");
    engine::RunGuiPass(world);
    EXPECT_EQ(GUI::Commands()[0].color, Color::white());
    EXPECT_EQ(GUI::Commands()[1].color, Color::white());
    fps->nbDecimal = -2;
    Run(20);
    EXPECT_EQ(fps->sFPS, "32");
}

TEST_F(FpsWindows, NothingIsShownBeforeAFrameIsCountedAndAPauseIsNoNaN) {
    EXPECT_EQ(fps->sFPS, "");  // not started
    engine::RunGuiPass(world);
    EXPECT_TRUE(GUI::Commands().empty());
    Run(1);
    EXPECT_EQ(fps->sFPS, "");  // the first evaluation came before any frame
    // With the scale at 0 frames pass but no scaled time does, and an average over them could
    // become 0 / 0. After the pause the text must read 32.0 again.
    engine::Time::SetTimeScale(0);
    Run(40);
    engine::Time::SetTimeScale(1);
    Run(20);
    EXPECT_EQ(fps->sFPS.find("NaN"), std::string::npos);
    EXPECT_EQ(fps->sFPS, "32.0");
}

TEST_F(FpsWindows, AZeroBaseValueCountsAsOneAndFiguresBeyondFourGigabytesKeepTheirValue) {
    fps->baseValue = 0;
    EXPECT_EQ(fps->InUnits(12345), 12345u);
    fps->baseValue = 1048576;
    // 6 GiB is 6 * 1024 units of 1 MiB. The cast keeps the shift from overflowing an int, and a
    // figure held in 32 bits would wrap to 2 GiB and give 2048.
    EXPECT_EQ(fps->InUnits(std::int64_t{6} << 30), 6144u);
    // A negative figure gives 0 and does not wrap into a huge unsigned number.
    EXPECT_EQ(fps->InUnits(-5), 0u);
}

TEST(FrameRateLabel, MeasuresHalfSecondWindowsInRealTime) {
    GUI::Reset();
    engine::World world;
    double now = 0;
    engine::Time::SetRealtimeClock([&] { return now; });
    auto* info = world.CreateGameObject("info")->AddComponent<DebugInfo>();
    // The clock moves after each tick, so these four frames run at 0, 0.125, 0.25 and 0.375 s.
    for (int i = 0; i < 4; ++i) {
        world.Tick(0.125f);
        now += 0.125;
    }
    EXPECT_EQ(info->getFrameRate(), 0.0f);  // until the first half second
    engine::RunGuiPass(world);
    ASSERT_EQ(GUI::Commands().size(), 1u);
    EXPECT_EQ(GUI::Commands()[0].text, "FPS : 0");
    EXPECT_EQ(GUI::Commands()[0].rect, (engine::Rect{25, 25, 160, 20}));
    world.Tick(0.125f);  // at 0.5 s: the fifth frame closes the window
    // Five frames over 0.5 s give 10, although the ticks are 0.125 s apart: the frame at time 0
    // counts too.
    EXPECT_EQ(info->getFrameRate(), 10.0f);
    EXPECT_EQ(info->frame, 0);
    engine::RunGuiPass(world);
    EXPECT_EQ(GUI::Commands()[0].text, "FPS : 10");
    GUI::Reset();
}

class Polyline : public ::testing::Test {
protected:
    Polyline() { engine::Application::isEditor = true; }
    ~Polyline() override {
        engine::Application::isEditor = false;
        engine::Gizmos::Clear();
    }
    engine::World world;
};

TEST_F(Polyline, ThreePointsDrawTwoSegmentsAndOneDrawsNothing) {
    auto* line = world.CreateGameObject("line")->AddComponent<DebugLine>();
    line->AddPoint({0, 0, 0});
    world.DrawGizmos();
    EXPECT_TRUE(engine::Gizmos::Commands().empty());
    line->AddPoint({1, 0, 0});
    line->AddPoint({1, 2, 0});
    world.DrawGizmos();
    // Each point is joined to the next, so three points give two segments that share the middle
    // one.
    const auto& cmds = engine::Gizmos::Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].a, engine::Vec3(0, 0, 0));
    EXPECT_EQ(cmds[0].b, engine::Vec3(1, 0, 0));
    EXPECT_EQ(cmds[1].a, engine::Vec3(1, 0, 0));
    EXPECT_EQ(cmds[1].b, engine::Vec3(1, 2, 0));
    engine::Application::isEditor = false;  // outside the editor nothing is drawn
    engine::Gizmos::Clear();
    world.DrawGizmos();
    EXPECT_TRUE(engine::Gizmos::Commands().empty());
}

TEST_F(Polyline, ItRemovesItselfOnlyOnceItsLifetimeDropsBelowZero) {
    engine::GameObject* go = world.CreateGameObject("line");
    auto* line = go->AddComponent<DebugLine>();
    // 0.5 and 0.25 are exact in binary, so two ticks leave exactly 0 and the third leaves -0.25.
    line->DestroyTime = 0.5f;
    world.Tick(0.25f);
    world.Tick(0.25f);  // exactly 0: still there
    EXPECT_EQ(go->GetComponent<DebugLine>(), line);
    world.Tick(0.25f);
    EXPECT_EQ(go->GetComponent<DebugLine>(), nullptr);
    EXPECT_FALSE(go->IsDestroyed());  // the component only

    auto* paused = go->AddComponent<DebugLine>();
    // The lifetime runs on scaled time: a hundred ticks at scale 0 take nothing from it.
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i)
        world.Tick(0.25f);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(go->GetComponent<DebugLine>(), paused);
}

TEST(CameraPose, PositionKeepsItsFractionsAndAnglesAreRoundedDown) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("cam");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.9f);
    go->transform()->SetPosition({1.25f, 2.5f, -3.75f});
    go->transform()->SetRotation(engine::Euler(359.7f, 45.5f, 0));
    auto* info = go->AddComponent<DefaultNamespace::CameraInfo>();
    world.Tick(0.02f);
    // The position comes first, then the field of view, then the angles about x and y. 60.9, 359.7
    // and 45.5 lose their fractions, and 359.7 is not turned into -0.3.
    EXPECT_EQ(info->data, "1.25;2.5;-3.75;60;359;45");

    auto* bare = world.CreateGameObject("none")->AddComponent<DefaultNamespace::CameraInfo>();
    // Without a camera on its object the component leaves the text as it was.
    bare->data = "kept";
    world.Tick(0.02f);
    EXPECT_EQ(bare->data, "kept");
}

TEST(PointerOverUI, EachPressLogsTheEventSystemAndWhetherTheUIIsHit) {
    engine::World world;
    engine::RectTransform* canvas = uitest::MakeCanvas();
    engine::RectTransform* panel = uitest::MakeRect("panel", canvas, {200, 200}, {0, 0}, {100, 100});
    panel->gameObject()->AddComponent<engine::Image>();
    world.CreateGameObject("guide")->AddComponent<UserGuideMask>();
    world.Tick(0.02f);  // no press, no event system yet: nothing

    engine::LogCapture log;
    engine::Input::SetMousePosition({150, 150, 0});
    engine::Input::SetMouseButton(0, true);
    world.Tick(0.02f);
    EXPECT_TRUE(log.Texts(engine::LogType::Log).empty());  // no event system: nothing to ask
    // Only a change from up to down counts as a press, so the button must be let go before the
    // next one.
    engine::Input::SetMouseButton(0, false);
    world.Tick(0.02f);

    engine::GameObject::Create("Events")->AddComponent<engine::EventSystem>();
    engine::Input::SetMouseButton(0, true);
    world.Tick(0.02f);
    world.Tick(0.02f);  // held, not pressed again
    engine::Input::SetMouseButton(0, false);
    engine::Input::SetMousePosition({700, 500, 0});
    world.Tick(0.02f);
    engine::Input::SetMouseButton(0, true);
    world.Tick(0.02f);
    engine::Input::SetMouseButton(0, false);
    world.Tick(0.02f);
    // Two presses give two lines each: the name of the event system's object, then the verdict.
    // The early press, the held frame and the releases add nothing.
    EXPECT_EQ(log.Texts(engine::LogType::Log),
              (std::vector<std::string>{"Events", UserGuideMask::kOverMask, "Events",
                                        UserGuideMask::kNotOverMask}));
}

TEST(DebugLineScripts, ScriptsFeedPointsAndReadAndReplaceTheList) {
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
    // The script needs GameObject and Vector3 besides DebugLine, so the engine's lists are
    // registered as well as the devtools one.
    testsupport::RegisterEngineLists(rt.State());
    engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    ASSERT_TRUE(lua.Run(R"(
        line = GameObject("path"):AddComponent("DebugLine")
        line:AddPoint(Vector3(1, 2, 3))
        line:AddPoint(Vector3(4, 5, 6))
        count = line.Vector3List.Length
        line.Vector3List = { Vector3(0, 0, 0) }
        line.DestroyTime = 60
        line.Index = 2
    )"));
    // Read into a variable before the list was replaced, so it still shows the two added points.
    EXPECT_EQ(lua.Eval("count"), "2");
    EXPECT_EQ(lua.Eval("line.Vector3List.Length"), "1");
    EXPECT_EQ(lua.Eval("line.DestroyTime"), "60");
    EXPECT_EQ(lua.Eval("line.Index"), "2");
}

}  // namespace
