// The script runner component and the script-visible developer tools: what
// the scripts see of them, and the runs DoString makes in the main state.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "boot/resources/API.h"
#include "boot/wrap_Boot.h"
#include "devtools/rerun/PrintLua.h"
#include "devtools/wrap_Devtools.h"
#include "engine/app/Settings.h"
#include "engine/lua/Class.h"
#include "engine/lua/Errors.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/ScriptProbe.h"

namespace {

// Fixture for scripts that drive the runner and the developer tools. Each test gets its own world
// and its own Lua state with the engine, boot and devtools lists registered, and require is served
// from an in-memory map. The constructor publishes the state through API::ScriptRuntime, where
// DoString looks for the main state, so a test can take the state away by clearing that pointer.
class DevtoolsScripts : public ::testing::Test {
protected:
    DevtoolsScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), boot::GetBootBindList());
        engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
        // Stubs of the game modules the default prefix names; "test.test"
        // counts how often it is loaded.
        const std::map<std::string, std::string> modules = {
            {"common.Logger", "return { Print = print }"},
            {"module.module", "return {}"},
            {"ui.ui", "return {}"},
            {"test.test", "testLoads = (testLoads or 0) + 1 return { loaded = testLoads }"},
        };
        // The loader lives on in rt after the constructor returns, so it captures the map by
        // value; a reference would dangle. A name that is not in the map yields nullopt.
        rt.SetLoader([modules](const std::string& name, std::string&) -> std::optional<std::string> {
            auto it = modules.find(name);
            if (it == modules.end()) return std::nullopt;
            return it->second;
        });
        API::ScriptRuntime = &rt;
    }
    ~DevtoolsScripts() override {
        // The pointer is global and raw. This body runs before the members are destroyed, so the
        // pointer is cleared while rt still exists and does not outlive it.
        API::ScriptRuntime = nullptr;
        engine::Settings::Clear();
    }
    std::string Eval(const std::string& expr) { return lua.Eval(expr); }

    engine::World world;
    engine::lua::ScriptRuntime rt;
    // Built from rt, so it must stay declared after it. Destruction runs in reverse: the probe
    // goes first, then the state, then the world.
    testsupport::ScriptProbe lua{rt};
};

TEST_F(DevtoolsScripts, TheRegistryStaysSoundWithTheDevtoolsList) {
    const engine::lua::SelfCheckReport report = engine::lua::CheckRegistry(rt.State());
    // The conditional keeps front() off an empty list should Ok() fail without naming a problem.
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(Eval("type(ADebugger.ADebugServer)"), "table");
    EXPECT_EQ(Eval("type(PrintLua)"), "table");
}

TEST_F(DevtoolsScripts, ScriptsAddTheConsoleAndReadAndWriteItsPortAndCount) {
    // The port is copied to before ahead of the write, so 10080 is the value it has without any
    // script setting it.
    ASSERT_TRUE(lua.Run(R"(
        go = GameObject("tools")
        go:SetActive(false)
        console = go:AddComponent("ADebugger.ADebugServer")
        before = console.Port
        console.Port = 12345
        console.ClientCount = 3
    )"));
    EXPECT_EQ(Eval("before"), "10080");
    EXPECT_EQ(Eval("console.Port"), "12345");
    EXPECT_EQ(Eval("console.ClientCount"), "3");
    EXPECT_EQ(Eval("console.Prefix"), "nil");  // host-internal
    EXPECT_EQ(Eval("console.ListenAddress"), "nil");
}

TEST_F(DevtoolsScripts, DoStringWithEmptyContentStillRunsThePrefixAndReloadsTheTestModule) {
    ASSERT_TRUE(lua.Run(R"(
        runner = GameObject("runner"):AddComponent("PrintLua")
        runner:DoString()
        runner:DoString()
    )"));
    // The stub adds one each time its chunk runs: nil, 1, 2. A second run that took the module
    // from package.loaded would leave the count at 1.
    EXPECT_EQ(Eval("testLoads"), "2");
    EXPECT_EQ(Eval("package.loaded['test.test'].loaded"), "2");
    EXPECT_EQ(Eval("runner.content"), "");
}

TEST_F(DevtoolsScripts, DoStringRunsPrefixThenContentAsOneChunk) {
    // A Lua local is visible only inside its own chunk. Run separately, the content would find
    // base nil and the addition would fail; 40 + 2 = 42 needs both texts compiled together.
    ASSERT_TRUE(lua.Run(R"(
        runner = GameObject("runner"):AddComponent("PrintLua")
        runner.prefix = "local base = 40"
        runner.content = "result = base + 2"
        runner:DoString()
    )"));
    EXPECT_EQ(Eval("result"), "42");
    EXPECT_EQ(Eval("runner.prefix"), "local base = 40");
}

TEST_F(DevtoolsScripts, ACompileErrorReachesTheCallerAndARunTimeErrorIsLogged) {
    ASSERT_TRUE(lua.Run(R"(
        runner = GameObject("runner"):AddComponent("PrintLua")
        runner.prefix = ""
        runner.content = "x = = 1"
    )"));
    const std::string err = lua.ErrorOf("runner:DoString()");
    EXPECT_EQ(err.rfind("PrintLua:2:", 0), 0u) << err;

    engine::LogCapture log;
    // This content compiles and fails only when it runs. Run still succeeds, so the error went to
    // the log and not to the caller.
    ASSERT_TRUE(lua.Run("runner.content = \"error('late')\" runner:DoString()"));
    EXPECT_TRUE(log.Contains("late"));
}

TEST_F(DevtoolsScripts, WithoutAMainStateDoStringDoesNothing) {
    auto* runner = world.CreateGameObject("runner")->AddComponent<PrintLua>();
    // Content that cannot compile would throw if it were reached, so the absence of an exception
    // shows that DoString stops before compiling.
    runner->content = "x = = 1";
    API::ScriptRuntime = nullptr;
    EXPECT_NO_THROW(runner->DoString());
}

}  // namespace
