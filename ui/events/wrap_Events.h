#pragma once
// What the scripts see of the event forwarders and the joystick.

#include "engine/lua/Registration.h"

void BindDragTrigger(lua_State* L);
void BindPointerClickTrigger(lua_State* L);
void BindPointerUpDownTrigger(lua_State* L);
void BindSelectTrigger(lua_State* L);
void BindJoystick(lua_State* L);
