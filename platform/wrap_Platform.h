#pragma once
// Script registrations of the platform and device services.

struct lua_State;

namespace Platform {

// Registers every script-visible platform type on the state.
void BindPlatform(lua_State* L);

}  // namespace Platform
