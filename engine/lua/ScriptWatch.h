#pragma once
// Stops running script code from outside: when the host is asked to stop
// (SIGINT, SIGTERM) and when one script call runs longer than the setting
// "script.maxCallSeconds" (0 or absent: no limit).
//
// Every protected call the host makes into scripts goes through
// ScriptWatch::PCall, which counts the outermost calls and never reads the
// clock: a watchdog thread looks at the count every 25 ms and times a call
// from when it first saw it running (so a call may run up to one look past
// its limit, never less than it). When a call must end, the watchdog
// installs a count hook on the running thread that raises a script error
// at its next instruction; the protected call then fails like any other
// script error and the host goes on (the frame driver logs it).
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
    // The same for a function that is also held at `functionRef` in the
    // registry, where the out-of-memory line finds it again (no copy of it
    // is kept on the stack during the call).
    int PCall(lua_State* L, int nargs, int nresults, int errfunc, int functionRef);

private:
    friend struct WatchdogAccess;
    static void Hook(lua_State* L, lua_Debug* ar);
    static void OnNameSignal(int signal);
    // The call itself, between the marks of a running call; `fpos` is the
    // stack slot of the function's copy (0: none, found at `functionRef`).
    int MarkedCall(lua_State* L, int nargs, int nresults, int errfunc, int fpos, int functionRef);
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

    // What PCall writes is stored relaxed, as plain stores: the watchdog
    // may see it a little late, and acts on what it sees at every look, so
    // a late value only moves its action to the next look.
    lua_State* main_;                              // The runtime's main state.
    std::atomic<std::int64_t> limitNs_{0};         // 0: no time limit.
    // Marks of outermost calls: odd while one runs, and each call's own.
    // Written by PCall only.
    std::atomic<std::uint64_t> calls_{0};
    std::atomic<std::uint64_t> expiredCall_{0};    // The call the watchdog found past its limit.
    std::atomic<std::uint64_t> timedOutId_{0};     // The call already stopped for its time.
    std::atomic<lua_State*> running_{nullptr};     // Innermost thread in a call, for PUC's per-thread hooks.
    std::atomic<lua_State*> outer_{nullptr};       // Thread of the outermost call, to name its function.
    std::atomic<pthread_t> caller_{};              // The system thread that made the outermost call.
    std::atomic<bool> ownsProfiler_{false};        // This runtime drives LuaJIT's profiler.
    int depth_ = 0;                                // Nested calls (main thread only).
    // Watchdog only:
    std::uint64_t seenCall_ = 0;                   // The running call's mark when last looked at.
    std::int64_t seenNs_ = 0;                      // When the watchdog first saw it running.
    std::uint64_t stopSeenCall_ = 0;               // Call that a stop request found running.
    std::int64_t stopSeenNs_ = 0;                  // When the watchdog first saw it.
};

}  // namespace engine::lua
