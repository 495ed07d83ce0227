/*
 * Uses a ScriptRuntime from the host's side, calling it directly and then looking at return
 * values, the log and the Lua stack. Failures take two routes: text that does not compile throws
 * to the caller, while an error raised by running code goes to the log and shows only in the
 * result. A LogCapture therefore has to exist before the call whose message it should hold. The
 * registration test replaces the clock with a variable, so its frame slices come out the same on
 * each run.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "SampleTypes.h"

// The runtime: chunks, modules and the loader hook, the error handler, the
// main-thread rule, the tick and the registration task.

using engine::lua::CompileError;
using engine::lua::ScriptError;

TEST_F(LuaTest, RunChunkRaisesCompileErrorsAndLogsRunTimeErrors) {
    try {
        rt.RunChunk("x = = 1", "=dolua");
        // Reached only when nothing was thrown; without it a missing exception would go unnoticed.
        FAIL() << "no compile error";
    } catch (const CompileError& e) {
        EXPECT_EQ(std::string(e.what()), "dolua:1: unexpected symbol near '='");
    }
    engine::LogCapture log;
    EXPECT_FALSE(rt.RunChunk("local function inner() error('deep') end\ninner()", "=PrintLua"));
    auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 tests for a prefix: the message must come first and the traceback
    // after it.
    EXPECT_EQ(errors[0].rfind("PrintLua:1: deep\nstack traceback:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("PrintLua:2"), std::string::npos);
    // A failed chunk must leave neither its error message nor the traceback on the stack.
    EXPECT_EQ(lua_gettop(rt.State()), 0);
}

TEST_F(LuaTest, HostLoaderComesBeforeTheFileSearchers) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("brisel_loader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The name shared exists both here and in the map with different results, so the value that
    // require returns tells which source won.
    std::ofstream(dir / "shared.lua") << "return 'file'";
    std::ofstream(dir / "fileonly.lua") << "return 'file only'";
    std::map<std::string, std::string> modules = {{"shared", "return 'host'"},
                                                  {"ui.panel", "return {name = ...}"}};
    std::vector<std::string> asked;
    // The loader holds modules and asked by reference. The entry added for 'broken' further down
    // is therefore found without setting the loader again, and both variables must exist as long
    // as scripts may call require.
    rt.SetLoader([&](const std::string& name, std::string& absName) -> std::optional<std::string> {
        asked.push_back(name);
        auto it = modules.find(name);
        if (it == modules.end()) return std::nullopt;
        // This path names the chunk in messages, as the check on 'broken' shows. No file has to
        // exist there, since the text comes from the map.
        absName = "/scripts/" + name + ".lua";
        return it->second;
    });
    Run("package.path = '" + (dir / "?.lua").string() + "'");
    EXPECT_EQ(Eval("require('shared')"), "host");
    EXPECT_EQ(Eval("require('fileonly')"), "file only");
    // require passes the module name to the chunk as '...'. The loader gets the dotted name
    // unchanged, as the map's key shows.
    EXPECT_EQ(Eval("require('ui.panel').name"), "ui.panel");
    EXPECT_NE(ErrorOf("require('missing')").find("no module 'missing' in the host loader"),
              std::string::npos);
    modules["broken"] = "return +";
    EXPECT_NE(ErrorOf("require('broken')").find("error loading module 'broken':\n\t/scripts/broken.lua:1:"),
              std::string::npos);
    EXPECT_EQ(asked.front(), "shared");
    fs::remove_all(dir);
}

TEST_F(LuaTest, DoFileRunsAModuleEachTimeAndReturnsItsFirstResult) {
    std::map<std::string, std::string> modules = {
        {"counter", "runs = (runs or 0) + 1; return runs, 'second'"},
        {"bad", "error('bad module')"},
        {"broken", "return +"},
    };
    rt.SetLoader([&](const std::string& name, std::string&) -> std::optional<std::string> {
        auto it = modules.find(name);
        if (it == modules.end()) return std::nullopt;
        return it->second;
    });
    lua_State* L = rt.State();
    // The module counts its runs in a global, so 1 and then 2 shows that DoFile runs the text
    // again, where require would return its cached result. The value 'second' is dropped.
    for (int want = 1; want <= 2; ++want) {
        engine::lua::LuaRef first = rt.DoFile("counter");
        first.Push(L);
        EXPECT_EQ(lua_tointeger(L, -1), want);
        lua_pop(L, 1);
    }
    engine::LogCapture log;
    // Three failures with three outcomes: a run-time error is logged and gives nil, text that does
    // not compile throws CompileError, and a name the loader does not have throws ScriptError.
    EXPECT_TRUE(rt.DoFile("bad").IsNil());
    EXPECT_TRUE(log.Contains("bad module"));
    EXPECT_THROW(rt.DoFile("broken"), CompileError);
    EXPECT_THROW(rt.DoFile("nothing"), ScriptError);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, CallsFromAnotherThreadAreRefusedAndTouchNothing) {
    engine::LogCapture log;
    // Both start as true, so a false below can only come from the calls made on the thread.
    bool ran = true, called = true;
    // The join at the end comes before the checks, so reading ran and called does not race with
    // the thread.
    std::thread([&] {
        ran = rt.RunChunk("touched = true");
        called = rt.CallGlobal("print");
        rt.Tick(0.1f);
    }).join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(called);
    // One error for each refused call: RunChunk, CallGlobal and Tick.
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 3u);
    EXPECT_TRUE(log.Contains("Can't call lua function in bg thread"));
    EXPECT_EQ(Eval("touched"), "nil");
}

TEST_F(LuaTest, TickCallsListenersAndDrainsLateReleases) {
    std::vector<float> ticks;
    auto id = rt.AddTickListener([&](float dt) { ticks.push_back(dt); });
    lua_State* L = rt.State();
    lua_newtable(L);
    auto ref = std::make_unique<engine::lua::LuaRef>(rt.Core(), L, -1);
    lua_pop(L, 1);
    // Dropping a reference has to change the Lua state, which this thread may not touch. The
    // release waits in pending until the next Tick on the main thread.
    std::thread([&] { ref.reset(); }).join();
    EXPECT_EQ(rt.Core()->pending.size(), 1u);
    rt.Tick(0.5f);
    EXPECT_TRUE(rt.Core()->pending.empty());
    rt.RemoveTickListener(id);
    rt.Tick(0.25f);
    EXPECT_EQ(ticks, std::vector<float>{0.5f});
}

TEST_F(LuaTest, LuaRefsOutliveTheirRuntimeSafely) {
    auto other = std::make_unique<engine::lua::ScriptRuntime>();
    lua_State* L = other->State();
    lua_newtable(L);
    engine::lua::LuaRef ref(other->Core(), L, -1);
    lua_pop(L, 1);
    other.reset();  // the reference dies after the state: nothing to release
    // IsNil tells what the reference was made from, not whether its state still exists.
    EXPECT_FALSE(ref.IsNil());
}

namespace {
// A registration list of `n` entries that record their order; each takes
// 0.4 s of the fake clock.
engine::lua::BindList Ops(int n, std::vector<int>& ran, int offset, double& now) {
    engine::lua::BindList ops;
    // The entries run after Ops has returned, so i and offset are copied. ran and now refer to the
    // caller's variables, which must still exist at that time.
    for (int i = 0; i < n; ++i)
        ops.push_back([&ran, &now, i, offset](lua_State*) {
            ran.push_back(offset + i);
            now += 0.4;
        });
    return ops;
}
}  // namespace

TEST_F(LuaTest, RegistrationTaskReportsProgressInFrameSlices) {
    std::vector<int> ran, progress;
    std::vector<std::string> events;
    double now = 0;
    engine::lua::RegistrationTask::Hooks hooks;
    hooks.progress = [&](int v) { progress.push_back(v); };
    hooks.openLibraries = [&] { events.push_back("libraries"); };
    hooks.complete = [&] { events.push_back("complete"); };
    hooks.clock = [&] { return now; };
    std::vector<engine::lua::BindListSource> lists = {
        [&] { return Ops(6, ran, 0, now); },
        nullptr,  // an optional list that is not there adds nothing
        [&] { return Ops(4, ran, 100, now); },
    };
    auto task = std::make_unique<engine::lua::RegistrationTask>(rt.State(), lists, hooks);
    // The next call gives the task to the runtime, but raw is read until the end of the test, so
    // the runtime has to keep a finished task.
    auto* raw = task.get();
    rt.StartRegistration(std::move(task));
    // The count starts at 1 before the first Tick, so the 4 expected below means three ticks. The
    // cap of 100 ends the loop if the task never finishes.
    int frames = 1;
    while (!raw->Done() && frames < 100) {
        rt.Tick(0.02f);
        ++frames;
    }
    ASSERT_TRUE(raw->Done());
    EXPECT_EQ(raw->Count(), 10u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 100, 101, 102, 103}));
    // 1 and 5 first; after registration i (at 0.4 (i + 1) s) v = 2 + 2i is
    // reported once it has risen and the next whole second has passed:
    // i = 2 (1.2 s > 1), i = 5 (2.4 s > 2), i = 7 (3.2 s > 3); at i = 9 the
    // clock reads 4.0, not past 4. Then 20 at the end.
    EXPECT_EQ(progress, (std::vector<int>{1, 5, 6, 12, 16, 20}));
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"libraries", "complete"}));
}
