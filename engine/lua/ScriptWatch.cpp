#include "engine/lua/ScriptWatch.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/log/Log.h"

#if defined(BRISEL_LUA_JIT)
extern "C" {
#include <luajit.h>
}
#endif

namespace engine::lua {

namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop flags are set from a signal handler");
char kWatchKey;  // registry key of the state's ScriptWatch

// The signal that asks the calling thread to name its running call. Its
// default action is to ignore it, so a stray one does nothing.
constexpr int kNameSignal = SIGURG;
constexpr auto kNameWait = std::chrono::milliseconds(250);

// One question to the calling thread at a time (the watchdog asks it just
// before it ends the process).
struct NameRequest {
    std::atomic<ScriptWatch*> watch{nullptr};  // Set while a question is open.
    std::atomic<std::uint64_t> call{0};         // The call to name.
    std::atomic<bool> answered{false};          // `text` holds the answer.
    char text[320] = {};
};
NameRequest g_name;

// How the out-of-memory line and the fallbacks' lines name a function.
void Describe(const lua_Debug& ar, char* out, std::size_t size) {
    const char* what = ar.what ? ar.what : "";
    if (std::strcmp(what, "main") == 0)
        std::snprintf(out, size, "the main chunk of %s", ar.short_src);
    else if (std::strcmp(what, "C") == 0)
        std::snprintf(out, size, "a host function");
    else
        std::snprintf(out, size, "the function defined at %s:%d", ar.short_src, ar.linedefined);
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ScriptWatch* WatchOf(lua_State* L) {
    lua_pushlightuserdata(L, &kWatchKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* watch = static_cast<ScriptWatch*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return watch;
}

#if defined(BRISEL_LUA_JIT)
// Nothing to record: the profiler only serves to let compiled code leave
// to the interpreter now and then, where the count hook is seen.
void ProfileTick(void*, lua_State*, int, int) {}
std::atomic<ScriptWatch*> g_profilerOwner{nullptr};
#endif

}  // namespace

// The watches of every live runtime and the thread that checks them.
struct WatchdogAccess {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<ScriptWatch*> watches;
    std::thread thread;
    bool quit = false;

    // Never destroyed: a process that exits with a runtime still open must
    // not end in the destructor of a running thread.
    static WatchdogAccess& Get() {
        static WatchdogAccess* access = new WatchdogAccess;
        return *access;
    }

    void Add(ScriptWatch* watch) {
        std::unique_lock lock(mutex);
        watches.push_back(watch);
        if (!thread.joinable()) {
            quit = false;
            thread = std::thread([this] { Loop(); });
        }
    }

    void Remove(ScriptWatch* watch) {
        std::thread done;
        {
            std::unique_lock lock(mutex);
            std::erase(watches, watch);
            if (!watches.empty()) return;
            quit = true;
            done = std::move(thread);
        }
        wake.notify_all();
        if (done.joinable()) done.join();
    }

    void Loop() {
        std::unique_lock lock(mutex);
        while (!quit) {
            wake.wait_for(lock, std::chrono::milliseconds(25));
            if (quit) break;
            const std::int64_t now = NowNs();
            for (ScriptWatch* watch : watches)
                watch->Check(now);
        }
    }
};

void ScriptWatch::RequestStop(int signal) noexcept {
    g_stopSignal.store(signal);
    g_stop.store(true);
}

void ScriptWatch::ClearStop() noexcept {
    g_stop.store(false);
}

bool ScriptWatch::StopRequested() noexcept {
    return g_stop.load();
}

ScriptWatch::ScriptWatch(lua_State* L, double maxCallSeconds) : main_(L) {
    lua_pushlightuserdata(L, &kWatchKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    SetMaxCallSeconds(maxCallSeconds);
    WatchdogAccess::Get().Add(this);
}

ScriptWatch::~ScriptWatch() {
    WatchdogAccess::Get().Remove(this);
#if defined(BRISEL_LUA_JIT)
    if (ownsProfiler_.load()) {
        luaJIT_profile_stop(main_);
        g_profilerOwner.store(nullptr);
    }
#endif
    lua_pushlightuserdata(main_, &kWatchKey);
    lua_pushnil(main_);
    lua_rawset(main_, LUA_REGISTRYINDEX);
}

void ScriptWatch::SetMaxCallSeconds(double seconds) {
    // Bounded so that the nanosecond count cannot overflow.
    const double clamped = std::clamp(seconds, 0.0, 1e9);
    limitNs_.store(static_cast<std::int64_t>(clamped * 1e9));
    if (limitNs_.load() > 0) StartCompiledCodeChecks();
}

void ScriptWatch::StartCompiledCodeChecks() {
#if defined(BRISEL_LUA_JIT)
    if (ownsProfiler_.load()) return;
    ScriptWatch* none = nullptr;
    if (g_profilerOwner.compare_exchange_strong(none, this)) {
        // "l": compiled code checks for a pending sample at every new line;
        // "i100": a sample every 100 ms of CPU time. Starting it drops the
        // traces compiled so far, so every loop from now on is reached.
        luaJIT_profile_start(main_, "li100", &ProfileTick, nullptr);
        ownsProfiler_.store(true);
    }
#endif
}

int ScriptWatch::PCall(lua_State* L, int nargs, int nresults, int errfunc) {
    // A copy of the function below it, to name it should the call run out
    // of memory.
    const int fpos = lua_gettop(L) - nargs;
    lua_pushvalue(L, fpos);
    lua_insert(L, fpos);
    const int rc = MarkedCall(L, nargs, nresults, errfunc, fpos, LUA_NOREF);
    lua_remove(L, fpos);
    return rc;
}

int ScriptWatch::PCall(lua_State* L, int nargs, int nresults, int errfunc, int functionRef) {
    return MarkedCall(L, nargs, nresults, errfunc, 0, functionRef);
}

int ScriptWatch::MarkedCall(lua_State* L, int nargs, int nresults, int errfunc, int fpos, int functionRef) {
    constexpr auto kPlain = std::memory_order_relaxed;
    lua_State* outer = running_.load(kPlain);
    running_.store(L, kPlain);
    if (depth_++ == 0) {
        outer_.store(L, kPlain);
        caller_.store(pthread_self(), kPlain);
        calls_.store(calls_.load(kPlain) + 1, kPlain);  // odd: running
    }
    const int rc = lua_pcall(L, nargs, nresults, errfunc);
    if (--depth_ == 0) calls_.store(calls_.load(kPlain) + 1, kPlain);  // even: none
    running_.store(outer, kPlain);
    if (rc == LUA_ERRMEM) {
        // The error handler is not run for this error: log it as it would.
        lua_Debug ar{};
        if (fpos != 0)
            lua_pushvalue(L, fpos);
        else
            lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef);
        lua_getinfo(L, ">S", &ar);
        char where[256];
        Describe(ar, where, sizeof where);
        Log::Error(std::string("not enough memory in ") + where);
    }
    return rc;
}

void ScriptWatch::Check(std::int64_t nowNs) {
    const bool stop = g_stop.load();
    if (!stop) stopSeenCall_ = 0;
    const std::uint64_t call = calls_.load(std::memory_order_relaxed);
    if ((call & 1) == 0) return;  // none runs
    lua_State* L = running_.load(std::memory_order_relaxed);
    if (L == nullptr) return;
    // The call's time counts from the first look that found it running.
    if (call != seenCall_) {
        seenCall_ = call;
        seenNs_ = nowNs;
    }
    const std::int64_t limit = limitNs_.load();
    const std::int64_t ran = nowNs - seenNs_;
    const bool overTime = limit > 0 && ran > limit;
    if (overTime) expiredCall_.store(call);
    // Raises at the next instruction the thread runs.
    if (stop || (overTime && timedOutId_.load() != call))
        lua_sethook(L, &ScriptWatch::Hook, LUA_MASKCOUNT, 1);
    if (stop) {
        if (call != stopSeenCall_) {
            stopSeenCall_ = call;
            stopSeenNs_ = nowNs;
        } else if (nowNs - stopSeenNs_ > static_cast<std::int64_t>(kStopGraceSeconds * 1e9)) {
            const int signal = g_stopSignal.load();
            EndStuckCall(
                call, signal > 0 ? 128 + signal : 1,
                fmt::format("has not returned within {} s of the host's stop request", kStopGraceSeconds));
        }
    }
    if (overTime && ran - limit > static_cast<std::int64_t>(kLimitGraceSeconds * 1e9))
        EndStuckCall(call, 1,
                     fmt::format("ran past its time limit of {} s (script.maxCallSeconds) and has not "
                                 "returned {} s later",
                                 limit / 1e9, kLimitGraceSeconds));
}

void ScriptWatch::EndStuckCall(std::uint64_t call, int code, std::string_view stuck) {
    const std::string where = NameRunningCall(call);
    // It may have returned while the watchdog asked.
    if (calls_.load(std::memory_order_relaxed) != call) return;
    const std::string what = where.empty() ? "a script call" : "the script call to " + where;
    Log::Error(fmt::format("{} {}: ending the process", what, stuck));
    std::_Exit(code);
}

// A thread's frames can be read safely only by that thread, and only while
// it runs C code: LuaJIT's interpreter and compiled code keep the frame
// pointers in registers and store them when they call C. So the calling
// thread is asked, by a signal, to read them itself. With LuaJIT that is
// done only while the profiler runs: a call it has not brought back to the
// hook is inside a C function then. Without the profiler a compiled loop
// may be what runs, and the line goes without the name.
std::string ScriptWatch::NameRunningCall(std::uint64_t call) {
#if defined(BRISEL_LUA_JIT)
    if (!ownsProfiler_.load()) return {};
#endif
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = &ScriptWatch::OnNameSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kNameSignal, &action, nullptr);
    });
    g_name.answered.store(false);
    g_name.call.store(call);
    g_name.watch.store(this);
    std::string name;
    if (pthread_kill(caller_.load(std::memory_order_relaxed), kNameSignal) == 0) {
        // Some sanitizers hold signals back until the thread runs their own code.
        const auto deadline = std::chrono::steady_clock::now() + kNameWait;
        while (!g_name.answered.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_name.watch.store(nullptr);
    if (g_name.answered.load()) name = g_name.text;
    return name;
}

void ScriptWatch::OnNameSignal(int) {
    const int savedErrno = errno;
    ScriptWatch* watch = g_name.watch.load();
    if (watch != nullptr && !g_name.answered.load()) {
        watch->NameCall(g_name.text, sizeof g_name.text, g_name.call.load());
        g_name.answered.store(true);
    }
    errno = savedErrno;
}

// Runs in a signal handler: reads the frames and formats into `out`, no
// allocation and no change to any state.
void ScriptWatch::NameCall(char* out, std::size_t size, std::uint64_t call) const noexcept {
    out[0] = '\0';
    lua_State* L = outer_.load(std::memory_order_relaxed);
    if (depth_ == 0 || calls_.load(std::memory_order_relaxed) != call || L == nullptr) return;
    // The function the host called is the bottom frame of the outermost
    // call's thread: find the deepest level (doubling, then halving, as
    // each look-up walks the frames from the top).
    lua_Debug ar{};
    if (!lua_getstack(L, 0, &ar)) return;
    int good = 0, bad = 1;
    while (bad < (1 << 24) && lua_getstack(L, bad, &ar)) {
        good = bad;
        bad *= 2;
    }
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        (lua_getstack(L, mid, &ar) ? good : bad) = mid;
    }
    if (!lua_getstack(L, good, &ar) || !lua_getinfo(L, "S", &ar)) return;
    Describe(ar, out, size);
    // Where it is stuck, when that is a named C function.
    lua_State* inner = running_.load();
    lua_Debug top{};
    if (inner != nullptr && lua_getstack(inner, 0, &top) && lua_getinfo(inner, "Sn", &top) && top.what &&
        std::strcmp(top.what, "C") == 0 && top.name) {
        const std::size_t used = std::strlen(out);
        std::snprintf(out + used, size - used, " (it is in '%s')", top.name);
    }
}

void ScriptWatch::Hook(lua_State* L, lua_Debug*) {
    ScriptWatch* watch = WatchOf(L);
    if (g_stop.load()) luaL_error(L, "%s", kStopText);
    lua_sethook(L, nullptr, 0, 0);
    if (watch == nullptr || watch->depth_ == 0) return;
    // The watchdog found this call past its limit (the hook may also be
    // one it set for a call that has returned since).
    const std::uint64_t call = watch->calls_.load(std::memory_order_relaxed);
    const std::int64_t limit = watch->limitNs_.load();
    if (limit > 0 && watch->expiredCall_.load() == call) {
        watch->timedOutId_.store(call);
        const std::string text =
            fmt::format("script call stopped: it ran longer than {} s (script.maxCallSeconds)", limit / 1e9);
        luaL_error(L, "%s", text.c_str());
    }
}

}  // namespace engine::lua
