#pragma once
// The script-visible types of the start-up and script host, one
// registration per script type.

#include "engine/lua/Registration.h"

namespace boot {

void BindTextAsset(lua_State* L);         // "TextAsset"
void BindAsyncOperation(lua_State* L);    // "AsyncOperation"
void BindLuaBehaviour(lua_State* L);      // "LuaBehaviour"
void BindLuaModule(lua_State* L);         // "LuaModule"
void BindTips(lua_State* L);              // "Utils.ResTipsString"
// "Aio.ResInfoData" and the hidden set and dictionary types the resource
// registry's members hand out.
void BindResCollections(lua_State* L);
void BindRes(lua_State* L);               // "ResUpdater.Res"
void BindClientLogger(lua_State* L);      // "Utils.ClientLogger"
void BindCoverLoading(lua_State* L);      // "CoverLoading"
void BindLoadAppUtils(lua_State* L);      // "Utils.LoadAppUtils"
void BindSurviveSceneLoad(lua_State* L);  // "SurviveSceneLoad"

// All of the above, in that order.
engine::lua::BindList GetBootBindList();

}  // namespace boot
