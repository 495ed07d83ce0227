#pragma once
// Script registration of the test components ("TestMesh", "Benchmark") and
// the type names under which scenes add the test components.

struct lua_State;

void RegisterTestComponentTypes();
// "TestMesh" with its five parameters.
void BindTestMesh(lua_State* L);
