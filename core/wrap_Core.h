#pragma once
// Script registrations of the core utilities, one per script-visible class.
// Each takes the script state and registers the class under its script name.

#include "engine/lua/LuaApi.h"

void BindFileUtils(lua_State* L);       // "FileUtils"
void BindFileAttr(lua_State* L);        // "FileAttr"
void BindDeviceClassify(lua_State* L);  // "DeviceClassify"
void BindAESUtil(lua_State* L);         // "Utils.AESUtil"
void BindGameLogger(lua_State* L);      // "Utils.GameLogger"
void BindMemoryHolder(lua_State* L);    // "Utils.MemoryHolder"
void BindStringUtils(lua_State* L);     // "Utils.StringUtils"
void BindTimeUtils(lua_State* L);       // "Utils.TimeUtils"
