#pragma once
// What the scripts see of the centre notice.

#include "engine/lua/Registration.h"

void BindCentreNoticeController(lua_State* L);
