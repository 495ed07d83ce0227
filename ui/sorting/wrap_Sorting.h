#pragma once
// What the scripts see of the sorting helpers: the UI-camera pin, by name only.

#include "engine/lua/Registration.h"

void BindEffectNameForUI(lua_State* L);
