#pragma once
// The Lua 5.1 C API, whichever runtime the build picked. The C++ build of
// PUC Lua has C++ linkage; the other two have C linkage.

#if defined(BRISEL_LUA_CXX)
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#else
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif
