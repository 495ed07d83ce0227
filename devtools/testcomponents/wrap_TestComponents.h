#pragma once
// Script registration of the test components ("TestMesh", "Benchmark") and
// the type names under which scenes add the test components.

struct lua_State;

void RegisterTestComponentTypes();
// "Benchmark": DoRefresh, SetPartVisible and its six fields.
void BindBenchmark(lua_State* L);
// "TestMesh" with its five parameters.
void BindTestMesh(lua_State* L);
