#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "SampleTypes.h"

// Stopping script code from outside: the per-call time limit, the stop
// request of a signal, and out-of-memory failures in the log.

using engine::lua::ScriptWatch;

namespace {

bool AnyContains(const std::vector<std::string>& texts, std::string_view part) {
    for (const auto& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

double SecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Endless loops the JIT compiles (when there is one) and one it may not.
const char* const kEndless[] = {
    "while true do end",
    "local i = 0 while true do i = i + 1 end",
    "local t = {} for i = 1, math.huge do t[1] = i end",
    "if jit then jit.off() end local i = 0 while true do i = i + 1 end",
};

// The thread sanitizer holds signals back until instrumented code runs, and
// compiled script code never is: the profiler's timer, which lets compiled
// loops reach the hook, then fires only when the loop ends.
#if defined(__SANITIZE_THREAD__)
constexpr bool kSignalsHeldBack = true;
#else
constexpr bool kSignalsHeldBack = false;
#endif

}  // namespace

TEST_F(LuaTest, AScriptCallLongerThanTheLimitFailsAndTheNextCallRuns) {
    if (kSignalsHeldBack) GTEST_SKIP() << "signals are held back under the thread sanitizer";
    rt.Watch().SetMaxCallSeconds(0.2);
    for (const char* code : kEndless) {
        engine::LogCapture log;
        bool ok = true;
        const double took = SecondsOf([&] { ok = rt.RunChunk(code, "=endless"); });
        EXPECT_FALSE(ok) << code;
        EXPECT_LT(took, 1.5) << code;
        EXPECT_TRUE(AnyContains(log.Texts(engine::LogType::Error), "ran longer than 0.2 s")) << code;
        EXPECT_TRUE(rt.RunChunk("finished = (finished or 0) + 1")) << code;
        EXPECT_EQ(lua_gettop(rt.State()), 0);
    }
    rt.RunChunk("jit_result = finished");
    lua_getglobal(rt.State(), "jit_result");
    EXPECT_EQ(lua_tointeger(rt.State(), -1), 4);
    lua_pop(rt.State(), 1);
}

TEST_F(LuaTest, WithoutALimitALongCallRunsToItsEnd) {
    EXPECT_EQ(rt.Watch().maxCallSeconds(), 0.0);
    EXPECT_TRUE(rt.RunChunk("local t = os.clock() while os.clock() - t < 0.3 do end"));
}

TEST_F(LuaTest, TheLimitCountsTheOutermostCallOnly) {
    // The loop is compiled: it reaches the hook only through the profiler's
    // timer, which the thread sanitizer holds back (past the limit's second
    // the watchdog would end the process).
    if (kSignalsHeldBack) GTEST_SKIP() << "signals are held back under the thread sanitizer";
    // A short inner call through a host callback does not restart the clock.
    rt.Watch().SetMaxCallSeconds(0.3);
    engine::LogCapture log;
    EXPECT_FALSE(rt.RunChunk("local t = os.clock() while os.clock() - t < 5 do end", "=outer"));
    EXPECT_TRUE(AnyContains(log.Texts(engine::LogType::Error), "ran longer than 0.3 s"));
}

TEST_F(LuaTest, AStopRequestEndsARunningScriptEvenOneThatCatchesErrors) {
    if (kSignalsHeldBack) GTEST_SKIP() << "signals are held back under the thread sanitizer";
    const char* const loops[] = {
        "while true do end",
        "if jit then jit.off() end while true do end",
        "while true do pcall(function() while true do end end) end",
    };
    // A time limit (however long) makes compiled loops see the stop; without
    // one a compiled loop would end the process (the command-line test).
    rt.Watch().SetMaxCallSeconds(1000);
    for (const char* code : loops) {
        std::thread signaller([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ScriptWatch::RequestStop();
        });
        engine::LogCapture log;
        bool ok = true;
        const double took = SecondsOf([&] { ok = rt.RunChunk(code, "=stuck"); });
        signaller.join();
        EXPECT_FALSE(ok) << code;
        EXPECT_LT(took, 1.2) << code;
        EXPECT_TRUE(AnyContains(log.Texts(engine::LogType::Error), ScriptWatch::kStopText)) << code;
        // Until the stop is cleared every call fails at once.
        EXPECT_FALSE(rt.RunChunk("local x = 1 for i = 1, 10 do x = x + i end"));
        ScriptWatch::ClearStop();
        EXPECT_TRUE(rt.RunChunk("local x = 1")) << code;
    }
}

// Runs `code` in a child process whose address space is capped, so that
// the script really runs out of memory.
void RunOutOfMemory(const char* code, const char* chunkName) {
    struct rlimit limit {};
    getrlimit(RLIMIT_AS, &limit);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    setrlimit(RLIMIT_AS, &limit);
    engine::lua::ScriptRuntime rt;
    rt.RunChunk(code, chunkName);
    std::exit(0);
}

TEST(ScriptWatchDeathTest, OutOfMemoryIsLoggedWithTheFunction) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own mappings do not fit under a capped address space";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunOutOfMemory("local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1e5) .. i end", "=oom"),
                ::testing::ExitedWithCode(0), "not enough memory in the main chunk of oom");
}

// Hooks are not seen inside a C function: a backtracking pattern search
// there outlives any limit and any stop request, so the watchdog ends the
// process, with one line that names the call's function and where it is.
struct StuckCase {
    const char* name;
    double limit;      // script.maxCallSeconds
    bool stop;         // a stop request comes after 0.2 s
    int signal;        // the signal it gives
    int exitCode;
    const char* line;  // the error line, as a regular expression
};

void RunStuckInC(const StuckCase& c) {
    alarm(20);  // a watchdog that never fires fails the case instead of hanging it
    engine::lua::ScriptRuntime rt;
    rt.Watch().SetMaxCallSeconds(c.limit);
    std::thread signaller([c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (c.stop) ScriptWatch::RequestStop(c.signal);
    });
    signaller.detach();
    rt.RunChunk("local s = string.rep('a', 5000) s:find(string.rep('a*', 30) .. 'b')", "=stuck");
    std::exit(0);  // not reached: the watchdog ends the process first
}

TEST(ScriptWatchDeathTest, ACallStuckInACFunctionEndsTheProcess) {
    if (kSignalsHeldBack) GTEST_SKIP() << "signals are held back under the thread sanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* named = "the script call to the main chunk of stuck \\(it is in 'find'\\) ";
#if defined(BRISEL_LUA_JIT)
    // Without the profiler a compiled loop may be what runs, whose frames
    // cannot be read from outside: the line goes without the name then.
    const std::string unnamed = "a script call ";
#else
    const std::string unnamed = named;
#endif
    const std::string limitLine = std::string(named) +
                                  "ran past its time limit of 0.3 s \\(script.maxCallSeconds\\) and has not "
                                  "returned 1 s later: ending the process";
    const std::string stopLine =
        "has not returned within 0.5 s of the host's stop request: ending the process";
    const StuckCase cases[] = {
        {"past the limit", 0.3, false, 0, 1, limitLine.c_str()},
        {"stop request under a limit", 100, true, SIGTERM, 128 + SIGTERM, nullptr},
        {"stop request without a limit", 0, true, SIGINT, 128 + SIGINT, nullptr},
        {"stop request without a signal", 0, true, 0, 1, nullptr},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line =
            c.line ? std::string(c.line) : (c.limit > 0 ? std::string(named) : unnamed) + stopLine;
        const double took = SecondsOf(
            [&] { EXPECT_EXIT(RunStuckInC(c), ::testing::ExitedWithCode(c.exitCode), line); });
        // The limit's fallback waits for its second, a stop request's for half of one.
        EXPECT_GT(took, c.stop ? 0.7 : c.limit + 1.0);
    }
}
