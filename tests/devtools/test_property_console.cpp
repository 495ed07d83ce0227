// The property console: registration, sampling each frame, the bar
// geometry, drawing in the GUI pass, and what the scripts see of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "devtools/propconsole/ADebugConsole.h"
#include "devtools/wrap_Devtools.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiPass.h"
#include "engine/log/Log.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

using ADebugger::ADebugConsole;
using ADebugger::PropertyGetter;

// Turns a C++ callable into the getter type the console takes. Lambdas passed here often capture
// this or locals by reference, so what they capture must live as long as the console is ticked. A
// bare PropertyGetter() stands for a missing getter in the tests below.
PropertyGetter Getter(std::function<int()> f) {
    return PropertyGetter(PropertyGetter::MakeTarget(std::move(f)));
}

// Fixture that drives the console from C++ without Lua. Time moves only through world.Tick, one
// call per frame, so a test decides exactly how many samples are taken. The GUI state is static
// and is therefore reset both before and after each test.
class PropertyConsole : public ::testing::Test {
protected:
    PropertyConsole() {
        engine::GUI::Reset();
        console = world.CreateGameObject("console")->AddComponent<ADebugConsole>();
    }
    ~PropertyConsole() override { engine::GUI::Reset(); }

    engine::World world;
    ADebugConsole* console = nullptr;
    int value = 0;
};

TEST_F(PropertyConsole, AChartWithPeriodThreeSamplesOnTheThirdSixthAndNinthFrame) {
    // The arguments after the getter are the minimum, the maximum, the period in frames, the
    // number of samples kept, the bar width and the chart height.
    console->AddPropertyChart("hp", Getter([this] { return ++value; }), 0, 100, 3, 5, 4, 50);
    std::vector<int> sizes;
    for (int frame = 1; frame <= 9; ++frame) {
        world.Tick(0.02f);
        // The size is noted after the tick, so the entry at index 2 belongs to frame 3, the first
        // one that samples.
        sizes.push_back(console->Find("hp")->Values->Size());
        if (frame == 2) {
            EXPECT_EQ(console->Find("hp")->CurValue, 0);  // 0 before the first sample
        }
    }
    EXPECT_EQ(sizes, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    // The getter counts its own calls. Three calls in nine frames show that it is not run on the
    // frames in between, rather than run with its result dropped.
    EXPECT_EQ(value, 3);
    EXPECT_EQ(console->Find("hp")->Values->ToArray(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PropertyConsole, PlainEntriesAndPeriodOneChartsSampleEveryFrame) {
    console->AddProperty("plain", Getter([this] { return value; }));
    console->AddPropertyChart("every", Getter([this] { return value * 2; }), 0, 10, 1, 2, 1, 1);
    // A period of 0 is accepted and acts like a period of 1: one tick leaves one sample.
    console->AddPropertyChart("zero", Getter([this] { return value * 3; }), 0, 10, 0, 2, 1, 1);
    // Set after the registrations, so the results 4, 8 and 12 can only come from getters called
    // during the tick.
    value = 4;
    world.Tick(0.02f);
    EXPECT_EQ(console->Find("plain")->CurValue, 4);
    EXPECT_EQ(console->Find("every")->CurValue, 8);
    EXPECT_EQ(console->Find("zero")->CurValue, 12);
    EXPECT_EQ(console->Find("zero")->Values->Size(), 1);
}

TEST_F(PropertyConsole, RegisteringANameAgainReplacesTheEntryInPlace) {
    console->AddPropertyChart("a", Getter([] { return 1; }), 0, 10, 1, 3, 1, 1);
    console->AddProperty("b", Getter([] { return 2; }));
    world.Tick(0.02f);
    console->AddPropertyChart("a", Getter([] { return 5; }), 0, 10, 1, 3, 1, 1);
    EXPECT_EQ(console->Find("a")->Values->Size(), 0);  // a re-registered chart starts without bars
    // The same name now goes from chart to plain entry. It keeps index 0, ahead of "b", so
    // replacing an entry must not remove it and append it again.
    console->AddProperty("a", Getter([] { return 6; }));
    EXPECT_FALSE(console->Find("a")->IsChart);
    ASSERT_EQ(console->properties().size(), 2u);
    EXPECT_EQ(console->properties()[0].first, "a");
    EXPECT_EQ(console->properties()[1].first, "b");
}

// Both refused calls reuse the name of an existing entry. The checks must therefore come before
// the old entry is touched, or a failed call would leave it replaced or gone.
TEST_F(PropertyConsole, BadRegistrationsAreRefusedAndLeaveTheTableAsItWas) {
    console->AddProperty("kept", Getter([] { return 1; }));
    try {
        // The sample capacity is the sixth argument, here 0. A try block is used because the
        // message is compared too, and ADD_FAILURE reports the case where nothing is thrown.
        console->AddPropertyChart("kept", Getter([] { return 2; }), 0, 1, 1, 0, 1, 1);
        ADD_FAILURE();
    } catch (const ADebugger::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Circular buffer cannot have negative or zero capacity.");
    }
    EXPECT_THROW(console->AddProperty("kept", PropertyGetter()), ADebugger::ArgumentNullError);
    EXPECT_FALSE(console->Find("kept")->IsChart);
    world.Tick(0.02f);
    // The value 1 comes from the original getter; the refused chart would have given 2.
    EXPECT_EQ(console->Find("kept")->CurValue, 1);
}

TEST_F(PropertyConsole, AGetterThatChangesTheTableEndsThatPassAndTheChangeStands) {
    // The getter of "first" registers a new entry while the console is walking its table. The
    // value it returns is still stored, the pass then stops with a log message, and "second" keeps
    // its initial 0 for that frame.
    console->AddProperty("first", Getter([this] {
                             console->AddProperty("added", Getter([] { return 9; }));
                             return 1;
                         }));
    console->AddProperty("second", Getter([] { return 2; }));
    engine::LogCapture log;
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains(ADebugConsole::kChangedWhileSampling));
    EXPECT_EQ(console->Find("first")->CurValue, 1);
    EXPECT_EQ(console->Find("second")->CurValue, 0);  // not sampled in that pass
    EXPECT_NE(console->Find("added"), nullptr);
}

TEST_F(PropertyConsole, DisablingClearsTheTable) {
    console->AddProperty("a", Getter([] { return 1; }));
    console->SetEnabled(false);
    // Enabling again does not bring the entries back; they have to be registered anew.
    console->SetEnabled(true);
    EXPECT_TRUE(console->properties().empty());
}

TEST(PropertyConsoleBars, GetRectTable) {
    struct Case {
        int min, max, width, height, i, value;
        engine::Rect expected;
    };
    // With these limits the range is 4294967295, which an int cannot hold, so the subtraction has
    // to be done in a wider type. The last row does the same to the x offset: 40000 * 70000 is
    // 2800000000, above the int maximum of 2147483647.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const Case cases[] = {
        {0, 100, 4, 50, 0, 25, {10, 57.5f, 4, 12.5f}},  // 12.5 high, top 37.5 below the corner
        {0, 100, 4, 50, 3, 25, {22, 57.5f, 4, 12.5f}},  // bar i starts 4 i right of the corner
        {0, 100, 4, 50, 0, -5, {10, 70, 4, 0}},         // below Min: zero height
        {0, 100, 4, 50, 0, 500, {10, 20, 4, 50}},       // above Max: full
        {kMin, kMax, 1, 50, 0, kMax, {10, 20, 1, 50}},  // differences beyond 32 bits
        {kMin, kMax, 1, 50, 0, kMin, {10, 70, 1, 0}},
        {7, 7, 2, 50, 0, 7, {10, 20, 2, 50}},  // an empty range: at it is full
        {7, 7, 2, 50, 0, 6, {10, 70, 2, 0}},
        {0, 10, 70000, 10, 40000, 10, {10 + 2800000000.0f, 20, 70000, 10}},  // x offset beyond 32 bits
    };
    for (const Case& c : cases) {
        ADebugConsole::Prop p;
        p.Min = c.min;
        p.Max = c.max;
        p.ChartWidth = c.width;
        p.ChartHeight = c.height;
        const engine::Rect r = ADebugConsole::GetRect(p, 10, 20, c.i, c.value);
        // EXPECT_FLOAT_EQ allows for float rounding, which the last row needs: near 2800000000
        // neighbouring floats are 256 apart, so the corner's 10 vanishes in the sum. The streamed
        // numbers identify the failing row.
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.min << " " << c.max << " " << c.value;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.min << " " << c.max << " " << c.value;
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.min << " " << c.max << " " << c.value;
    }
}

TEST_F(PropertyConsole, TheGuiPassDrawsRedLabelsAndTheLatestBarsOldestFirst) {
    console->LeftSpace = 100;
    console->Style.name = "bars";
    console->AddProperty("fps", Getter([] { return 30; }));
    int next = 0;
    // The chart keeps three samples and four are taken, so 10 is pushed out and 20, 30 and 40
    // remain. The label shows the newest of them.
    console->AddPropertyChart("mem", Getter([&] { return next += 10; }), 0, 100, 1, 3, 4, 50);
    for (int i = 0; i < 4; ++i)
        world.Tick(0.02f);  // samples 10, 20, 30, 40
    engine::RunGuiPass(world);
    const auto& cmds = engine::GUI::Commands();
    // Two labels and three bars. The indexing below relies on this count, hence the ASSERT.
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].text, "fps: 30");
    EXPECT_EQ(cmds[0].color, engine::Color::red());
    EXPECT_EQ(cmds[0].rect.x, 100);
    EXPECT_EQ(cmds[1].text, "mem: 40");
    // The chart's corner sits below the labels; bars show 20, 30, 40 from the left.
    const float sx = cmds[1].rect.x;
    const float sy = cmds[1].rect.y + cmds[1].rect.height;
    for (int i = 0; i < 3; ++i) {
        const auto& bar = cmds[2 + i];
        EXPECT_EQ(bar.kind, engine::GuiCommandKind::Box);
        EXPECT_EQ(bar.style.name, "bars");
        EXPECT_FLOAT_EQ(bar.rect.x, sx + 4.0f * i);
        // With a range of 100 and a chart height of 50, each unit is half a pixel: the bars are
        // 10, 15 and 20 high.
        EXPECT_FLOAT_EQ(bar.rect.height, 0.5f * (20 + 10 * i));
        // The lower edges all meet at sy + 50, so a larger value moves the top of the bar up and
        // not the bottom down.
        EXPECT_FLOAT_EQ(bar.rect.y + bar.rect.height, sy + 50);
    }
    EXPECT_EQ(engine::GUI::color, engine::Color::red());  // it stays red after the pass
}

// Fixture that reaches the console only through Lua. It installs no loader, since these scripts
// require no modules, and it does not reset the GUI, so a test that runs a GUI pass does that
// itself at its end. The probe refers to rt and must stay declared after it.
class PropertyConsoleScripts : public ::testing::Test {
protected:
    PropertyConsoleScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    }
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

TEST_F(PropertyConsoleScripts, AScriptAddsPropertiesAndReadsTheSampledValues) {
    // The two getters share the global n: "count" raises it and "chart" only reads it. Entries are
    // sampled in the order they were added, so in any frame the chart sees n already raised.
    ASSERT_TRUE(lua.Run(R"(
        go = GameObject("overlay")
        console = go:AddComponent("ADebugger.ADebugConsole")
        n = 0
        console:AddProperty("count", function() n = n + 1 return n * 7 end)
        console:AddPropertyChart("chart", function() return n end, 0, 10, 2, 4, 3, 20)
        console.LeftSpace = 12
        style = GUIStyle()
        style.fontSize = 9
        console.Style = style
    )"));
    for (int i = 0; i < 4; ++i)
        world.Tick(0.02f);
    // One call per frame over four frames gives n = 4, and "count" then shows 4 * 7 = 28.
    EXPECT_EQ(lua.Eval("n"), "4");
    EXPECT_EQ(lua.Eval("console.LeftSpace"), "12");
    EXPECT_EQ(lua.Eval("console.Style.fontSize"), "9");
    engine::RunGuiPass(world);
    const auto& cmds = engine::GUI::Commands();
    // Guards the indexing that follows; the exact count is checked further down.
    ASSERT_GE(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].text, "count: 28");
    EXPECT_EQ(cmds[1].text, "chart: 4");  // sampled on frames 2 and 4
    EXPECT_EQ(cmds.size(), 4u);           // two bars
    EXPECT_EQ(cmds[2].style.fontSize, 9);
    engine::GUI::Reset();
}

// Errors raised by the C++ side during registration come back to the script with their plain
// message, while an error inside a getter happens during the tick, has no script caller to return
// to and goes to the log.
TEST_F(PropertyConsoleScripts, ScriptMistakesAreScriptErrors) {
    ASSERT_TRUE(lua.Run(R"(console = GameObject("c"):AddComponent("ADebugger.ADebugConsole"))"));
    EXPECT_EQ(lua.ErrorOf("console:AddProperty('x', nil)"), "Missing argument: getter");
    EXPECT_EQ(lua.ErrorOf("console:AddPropertyChart('x', function() return 1 end, 0, 1, 1, 0, 1, 1)"),
              "Circular buffer cannot have negative or zero capacity.");
    // A failing getter is logged and reads 0; the entries after it still sample.
    ASSERT_TRUE(lua.Run(R"(
        console:AddProperty("bad", function() error("no value") end)
        console:AddProperty("good", function() return 5 end)
    )"));
    engine::LogCapture log;
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains("no value"));
    engine::RunGuiPass(world);
    // Index 1 also shows that the two refused "x" registrations left nothing behind: the labels
    // are those of "bad" and "good" alone.
    EXPECT_EQ(engine::GUI::Commands().at(1).text, "good: 5");
    engine::GUI::Reset();
}

}  // namespace
