#pragma once
// What the scripts see of the guide button, the tether and the panorama writer.

#include "engine/lua/Registration.h"

void BindMultiJoin(lua_State* L);
void BindH5Guide(lua_State* L);
void BindPanoramaWrapper(lua_State* L);
