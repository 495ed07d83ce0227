#pragma once
// What the scripts see of the virtualised table view and its row range.

#include "engine/lua/Registration.h"

namespace Brisel {

void BindRange(lua_State* L);      // "Brisel.Range"
void BindTableView(lua_State* L);  // "Brisel.TableView"

}  // namespace Brisel
