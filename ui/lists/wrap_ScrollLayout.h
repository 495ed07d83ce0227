#pragma once
// What the scripts see of the drag-grown list.

#include "engine/lua/Registration.h"

void BindScrollLayout(lua_State* L);
