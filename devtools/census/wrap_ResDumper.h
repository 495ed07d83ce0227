#pragma once
// Script registration of the object census (ResUpdater.ResDumper).

struct lua_State;

namespace ResUpdater {

// "ResUpdater.ResDumper" with the class-wide Dump and a constructor.
void BindResDumper(lua_State* L);

}  // namespace ResUpdater
