#pragma once
// Script registrations of the platform and device services, in the order
// of the script interface: the device components first, then the facade
// and its back-ends, the voice facades and the local notifications.

#include "engine/lua/Registration.h"

namespace Platform {

void BindApplicationTrigger(lua_State* L);
void BindNotchScreenAdapt(lua_State* L);
void BindForEditorUseWrapper(lua_State* L);
void BindPlayMovie(lua_State* L);
void BindPlatformHelper(lua_State* L);
void BindAndroidHelper(lua_State* L);
void BindEditorHelper(lua_State* L);
void BindIOSHelper(lua_State* L);
void BindMessageVoice(lua_State* L);
void BindNonHelper(lua_State* L);
void BindPushNotification(lua_State* L);
void BindRealtimeVoice(lua_State* L);
// BindWinHelper (platform/desktop/wrap_WinHelper.h) closes the list.

// All of the above, in that order.
engine::lua::BindList GetPlatformBindList();
// Registers the whole list at once (tools and tests).
void BindPlatform(lua_State* L);

}  // namespace Platform
