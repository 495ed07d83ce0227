#pragma once
// Stops running script code from outside: when the host is asked to stop
// (SIGINT, SIGTERM) and when one script call runs longer than the setting
// "script.maxCallSeconds" (0 or absent: no limit).
//
// Every protected call the host makes into scripts goes through
// ScriptWatch::PCall, which marks the start of the outermost call. A
// watchdog thread looks at the running calls a few times a second and, when
// one must end, installs a count hook on the running thread that raises a
// script error at its next instruction; the protected call then fails like
// any other script error and the host goes on (the frame driver logs it).
// LuaJIT's compiled loops never look at hooks. With a time limit set, the
// runtime drives LuaJIT's profiler, which makes compiled code leave to the
// interpreter every ~0.1 s of CPU time, where the hook is seen; it costs
// compiled code roughly a third of its speed, so it is on only then.
//
// Hooks are not seen inside a C function either (a pattern search that
// backtracks for hours, a host function that blocks), so two fallbacks end
// the process from the watchdog, whatever the settings:
// - a stop request that the running call has not seen within
//   kStopGraceSeconds: exit code 128 + the signal's number (1 without one);
// - a call still running kLimitGraceSeconds past its time limit (the limit
//   could not reach it, or the script caught the error and went on): exit
//   code 1.
// Either writes one error line that names the function the host called,
// when it can be read safely (see NameRunningCall).
//
// A stop request stays in force until ClearStop: every further instruction
// raises again, so a script that catches the error cannot carry on.
// PUC Lua keeps hooks per thread: a script coroutine that loops forever is
// only reached when it yields or returns (LuaJIT's hooks are global).

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/lua/LuaApi.h"

namespace engine::lua {

class ScriptWatch {
public:
    static constexpr const char* kStopText = "script interrupted: the host is stopping";
    static constexpr double kStopGraceSeconds = 0.5;
    static constexpr double kLimitGraceSeconds = 1.0;

    // Async-signal-safe: only sets flags that the watchdog reads. `signal`
    // gives the exit code (128 + signal) should the process have to end
    // without the running call returning.
    static void RequestStop(int signal = 0) noexcept;
    static void ClearStop() noexcept;
    static bool StopRequested() noexcept;

    // `L` is the main state; the watch lives as long as the runtime.
    ScriptWatch(lua_State* L, double maxCallSeconds);
    ~ScriptWatch();
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    double maxCallSeconds() const { return limitNs_.load() / 1e9; }
    void SetMaxCallSeconds(double seconds);

    // lua_pcall on `L` (the main state or one of its threads) with the call
    // marked as running; `errfunc` is an absolute stack index or 0. An
    // out-of-memory failure, which never reaches the error handler, is
    // logged here with the function that was called.
    int PCall(lua_State* L, int nargs, int nresults, int errfunc);

private:
    friend struct WatchdogAccess;
    static void Hook(lua_State* L, lua_Debug* ar);
    static void OnNameSignal(int signal);
    void Check(std::int64_t nowNs);  // watchdog thread, under the registry lock
    void StartCompiledCodeChecks();  // main thread
    // Watchdog thread: ends the process with `code` unless `call` returned
    // meanwhile; `stuck` says why, after the words naming the call.
    void EndStuckCall(std::uint64_t call, int code, std::string_view stuck);
    // Watchdog thread: the function of the running outermost call ("the
    // function defined at main.lua:2 (it is in 'find')"), or "" when it
    // cannot be read safely.
    std::string NameRunningCall(std::uint64_t call);
    // Calling thread, from the signal handler: the same into `out`.
    void NameCall(char* out, std::size_t size, std::uint64_t call) const noexcept;

    lua_State* main_;                              // The runtime's main state.
    std::atomic<std::int64_t> limitNs_{0};         // 0: no time limit.
    std::atomic<std::int64_t> callStartNs_{0};     // Start of the outermost running call; 0: none.
    std::atomic<std::uint64_t> callId_{0};         // Counts outermost calls.
    std::atomic<std::uint64_t> timedOutId_{0};     // The call already stopped for its time.
    std::atomic<lua_State*> running_{nullptr};     // Innermost thread in a call, for PUC's per-thread hooks.
    std::atomic<lua_State*> outer_{nullptr};       // Thread of the outermost call, to name its function.
    std::atomic<pthread_t> caller_{};              // The system thread that made the outermost call.
    std::atomic<bool> ownsProfiler_{false};        // This runtime drives LuaJIT's profiler.
    int depth_ = 0;                                // Nested calls (main thread only).
    std::uint64_t stopSeenCall_ = 0;               // Call that a stop request found running (watchdog only).
    std::int64_t stopSeenNs_ = 0;                  // When the watchdog first saw it.
};

}  // namespace engine::lua
