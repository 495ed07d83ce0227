#pragma once
// Script registrations of the link to the game server, the UDP log sender,
// the latency probes and the address stand-ins.

#include "engine/lua/Registration.h"

namespace Aio {

engine::lua::BindList GetLinkBindList();

// The address stand-ins one by one, for lists that place them themselves:
// the address family enumeration, the address record and the end point.
void BindAddressFamily(lua_State* L);
void BindIPAddress(lua_State* L);
void BindIPEndPoint(lua_State* L);

}  // namespace Aio
