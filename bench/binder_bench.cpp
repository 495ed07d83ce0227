// The binder's call costs against hand-written Lua C API code:
//  - a Lua loop calling an instance method with two numbers, through the
//    binder and through a raw lua_CFunction on a plain userdata;
//  - a host-to-Lua callback through the adapter and through a raw lua_pcall
//    of a registry-referenced function.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/lua/Callback.h"
#include "engine/lua/Class.h"
#include "engine/lua/ScriptRuntime.h"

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

void BM_CallbackThroughAdapter(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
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
BENCHMARK(BM_CallbackThroughAdapter);

void BM_CallbackThroughRawPcall(benchmark::State& state) {
    engine::lua::ScriptRuntime rt;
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
BENCHMARK(BM_CallbackThroughRawPcall);

}  // namespace

BENCHMARK_MAIN();
