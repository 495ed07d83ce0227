#pragma once
// What the scripts see of the pagers: the three-slot pager, the page
// carousel, the snap pager and the sprite list of its tabs.

#include "engine/lua/Registration.h"

void BindDragPage(lua_State* L);
void BindPages(lua_State* L);
void BindScrollPage(lua_State* L);
void BindSpriteList(lua_State* L);
