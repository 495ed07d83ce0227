// The binder's call costs against hand-written Lua C API code:
//  - a Lua loop calling an instance method with two numbers, through the
//    binder and through a raw lua_CFunction on a plain userdata;
//  - a host-to-Lua callback through the adapter and through a raw lua_pcall
//    of a registry-referenced function, without a call time limit and with
//    one (argument 1: the runtime then drives LuaJIT's profiler, under which
//    the raw side runs too).
// The ratios of each pair are printed at the end, per repetition.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/lua/Callback.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"
#include "bench/RunTimes.h"

namespace {

constexpr int kLoop = 1000;  // calls per Lua loop run

struct Acc {
    double total = 0;  // Running sum.
    double Add(double a, double b) { return total += a + b; }
};

using Measure = engine::lua::Delegate<struct MeasureTag, float(int)>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Leaves the Lua function `loop(obj, n)` on the stack.
void PushLoop(lua_State* L) {
    const char* src = "local obj, n = ...\nfor i = 1, n do obj:Add(i, 1) end";
    Check(luaL_loadstring(L, src) == 0, "loop does not compile");
}

void RunLoop(benchmark::State& state, lua_State* L, int loopRef, int objRef) {
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loopRef);
        lua_rawgeti(L, LUA_REGISTRYINDEX, objRef);
        lua_pushinteger(L, kLoop);
        if (lua_pcall(L, 2, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void BM_MethodThroughBinder(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
    lua_State* L = rt.State();
    engine::lua::Class<Acc>(L, "Acc").ctor<engine::lua::Args<>>().method<&Acc::Add>("Add").finish();
    luaL_dostring(L, "return Acc()");
    int objRef = luaL_ref(L, LUA_REGISTRYINDEX);
    PushLoop(L);
    int loopRef = luaL_ref(L, LUA_REGISTRYINDEX);
    RunLoop(state, L, loopRef, objRef);
}
BENCHMARK(BM_MethodThroughBinder);

int RawAdd(lua_State* L) {
    Acc* acc = *static_cast<Acc**>(luaL_checkudata(L, 1, "RawAcc"));
    double a = luaL_checknumber(L, 2);
    double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, acc->Add(a, b));
    return 1;
}

void BM_MethodThroughRawCFunction(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
    lua_State* L = rt.State();
    Acc acc;
    *static_cast<Acc**>(lua_newuserdata(L, sizeof(Acc*))) = &acc;
    luaL_newmetatable(L, "RawAcc");
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    int objRef = luaL_ref(L, LUA_REGISTRYINDEX);
    PushLoop(L);
    int loopRef = luaL_ref(L, LUA_REGISTRYINDEX);
    RunLoop(state, L, loopRef, objRef);
}
BENCHMARK(BM_MethodThroughRawCFunction);

// A limit no call reaches: what counts is the watch's cost while it is on.
void SetLimit(engine::lua::ScriptRuntime& rt, const benchmark::State& state) {
    rt.Watch().SetMaxCallSeconds(state.range(0) != 0 ? 1000.0 : 0.0);
}

void BM_CallbackThroughAdapter(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
    SetLimit(rt, state);
    lua_State* L = rt.State();
    luaL_dostring(L, "return function(i) return i * 0.5 end");
    Measure measure(engine::lua::BindFunction<Measure>(rt.Bind(), L, -1));
    lua_pop(L, 1);
    float sum = 0;
    int i = 0;
    for (auto _ : state)
        sum += measure(++i);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallbackThroughAdapter)->ArgName("limit")->Arg(0)->Arg(1);

void BM_CallbackThroughRawPcall(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
    SetLimit(rt, state);
    lua_State* L = rt.State();
    luaL_dostring(L, "return function(i) return i * 0.5 end");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    float sum = 0;
    int i = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, ++i);
        if (lua_pcall(L, 1, 1, 0) == 0) sum += static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallbackThroughRawPcall)->ArgName("limit")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    if (!benchtimes::InitializePaired(argc, argv)) return 1;
    benchtimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* limit : {"0", "1"}) {
        const std::string arg = std::string("/limit:") + limit;
        const auto r = benchtimes::Ratios(reporter.times["BM_CallbackThroughAdapter" + arg],
                                          reporter.times["BM_CallbackThroughRawPcall" + arg]);
        if (r.count > 0)
            std::printf("callback through the adapter / raw lua_pcall, time limit %s, over %zu repetitions: "
                        "min %.3f, median %.3f (target <= 1.2)\n",
                        *limit == '0' ? "off" : "on", r.count, r.min, r.median);
    }
    const auto r = benchtimes::Ratios(reporter.times["BM_MethodThroughBinder"],
                                      reporter.times["BM_MethodThroughRawCFunction"]);
    if (r.count > 0)
        std::printf("method through the binder / raw lua_CFunction, over %zu repetitions: min %.3f, median %.3f\n",
                    r.count, r.min, r.median);
    benchmark::Shutdown();
    return 0;
}
