#pragma once
// What the scripts see of the grid's loader statics and shape maps.

#include "engine/lua/Registration.h"

namespace Brisel {

void BindPrivateColliderSetting(lua_State* L);  // "Brisel.PrivateColliderSetting"
void BindGridLoaderArg(lua_State* L);           // "Brisel.GridLoaderArg"
void BindGridLoader(lua_State* L);              // "Brisel.GridLoader"

// All of the above, in that order.
engine::lua::BindList GetGridBindList();

}  // namespace Brisel
