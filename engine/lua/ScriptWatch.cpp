#include "engine/lua/ScriptWatch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
char kWatchKey;  // registry key of the state's ScriptWatch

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
    if (ownsProfiler_) {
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
    if (ownsProfiler_) return;
    ScriptWatch* none = nullptr;
    if (g_profilerOwner.compare_exchange_strong(none, this)) {
        // "l": compiled code checks for a pending sample at every new line;
        // "i100": a sample every 100 ms of CPU time. Starting it drops the
        // traces compiled so far, so every loop from now on is reached.
        luaJIT_profile_start(main_, "li100", &ProfileTick, nullptr);
        ownsProfiler_ = true;
    }
#endif
}

int ScriptWatch::PCall(lua_State* L, int nargs, int nresults, int errfunc) {
    // A copy of the function below it, to name it should the call run out
    // of memory.
    const int fpos = lua_gettop(L) - nargs;
    lua_pushvalue(L, fpos);
    lua_insert(L, fpos);
    lua_State* outer = running_.exchange(L);
    if (depth_++ == 0) {
        callId_.fetch_add(1);
        callStartNs_.store(NowNs());
    }
    const int rc = lua_pcall(L, nargs, nresults, errfunc);
    if (--depth_ == 0) callStartNs_.store(0);
    running_.store(outer);
    if (rc == LUA_ERRMEM) {
        // The error handler is not run for this error: log it as it would.
        lua_Debug ar{};
        lua_pushvalue(L, fpos);
        lua_getinfo(L, ">S", &ar);
        const std::string_view what = ar.what ? ar.what : "";
        if (what == "main")
            Log::Error(fmt::format("not enough memory in the main chunk of {}", ar.short_src));
        else if (what == "C")
            Log::Error("not enough memory in a host function");
        else
            Log::Error(fmt::format("not enough memory in the function defined at {}:{}", ar.short_src,
                                   ar.linedefined));
    }
    lua_remove(L, fpos);
    return rc;
}

void ScriptWatch::Check(std::int64_t nowNs) {
    lua_State* L = running_.load();
    if (L == nullptr) return;
    const std::int64_t start = callStartNs_.load();
    const std::int64_t limit = limitNs_.load();
    const bool overTime = limit > 0 && start != 0 && nowNs - start > limit && timedOutId_.load() != callId_.load();
    if (!g_stop.load() && !overTime) return;
    // Raises at the next instruction the thread runs.
    lua_sethook(L, &ScriptWatch::Hook, LUA_MASKCOUNT, 1);
    if (!g_stop.load() || ownsProfiler_) return;
    // Compiled code that never reaches the interpreter does not see the
    // hook; past the grace time the process ends rather than hang.
    const std::uint64_t call = callId_.load();
    if (call != stopSeenCall_) {
        stopSeenCall_ = call;
        stopSeenNs_ = nowNs;
    } else if (nowNs - stopSeenNs_ > static_cast<std::int64_t>(kStopGraceSeconds * 1e9)) {
        Log::Error(fmt::format("the host is stopping, but a script call has not returned within {} s: "
                               "ending the process",
                               kStopGraceSeconds));
        const int signal = g_stopSignal.load();
        std::_Exit(signal > 0 ? 128 + signal : 1);
    }
}

void ScriptWatch::Hook(lua_State* L, lua_Debug*) {
    ScriptWatch* watch = WatchOf(L);
    if (g_stop.load()) luaL_error(L, "%s", kStopText);
    lua_sethook(L, nullptr, 0, 0);
    if (watch == nullptr || watch->depth_ == 0) return;
    const std::int64_t start = watch->callStartNs_.load();
    const std::int64_t limit = watch->limitNs_.load();
    if (limit > 0 && start != 0 && NowNs() - start > limit) {
        watch->timedOutId_.store(watch->callId_.load());
        const std::string text =
            fmt::format("script call stopped: it ran longer than {} s (script.maxCallSeconds)", limit / 1e9);
        luaL_error(L, "%s", text.c_str());
    }
}

}  // namespace engine::lua
