#pragma once
// Script registration of Utils.EngineUtils and Utils.PlayableHelper, and of
// the animation-graph values the mixer helpers take.

#include "engine/lua/LuaApi.h"

namespace Utils {

// Also installs the state's heap for collection and totals (InstallScriptHeap).
void BindEngineUtils(lua_State* L);
void BindPlayableHelper(lua_State* L);
// PlayableGraph, Playable and AnimationPlayableOutput as script values.
void BindAnimationGraphTypes(lua_State* L);
// The small scene components: "Utils.TrailClear", "SetFps",
// "KeepOnSceneLoad" and "SetRotation" for AddComponent by name, and
// KeepOnSceneLoad as a script type (it has no members of its own).
void BindSmallComponents(lua_State* L);
// Lets EngineUtils' collection and memory figures reach the script heap of
// this state (the main state; call again for a new runtime).
void InstallScriptHeap(lua_State* L);

}  // namespace Utils
