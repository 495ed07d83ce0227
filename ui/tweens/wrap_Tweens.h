#pragma once
// What the scripts see of the tween facades, the clip-animation helper and
// the growing bar.

#include "engine/lua/Registration.h"

void BindSequenceWrapper(lua_State* L);
void BindTweenerWrapper(lua_State* L);
void BindBarValueIncrement(lua_State* L);
void BindUIAnimationHelper(lua_State* L);
