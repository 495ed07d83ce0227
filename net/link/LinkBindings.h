#pragma once
// Script registrations of the link to the game server, the UDP log sender,
// the latency probes and the address stand-ins, one per script type.

#include "engine/lua/Registration.h"

namespace Aio {

void BindAddressFamily(lua_State* L);  // "AddressFamily"
void BindIPAddress(lua_State* L);      // "IPAddress"
void BindIPEndPoint(lua_State* L);     // "IPEndPoint"
void BindConnectState(lua_State* L);   // "Aio.ConnectState"
void BindNetMode(lua_State* L);        // "Aio.NetMode"
void BindLink(lua_State* L);           // "Aio.Link"
void BindLogger(lua_State* L);         // "Aio.Logger"
void BindPingHelp(lua_State* L);       // "Utils.PingHelp"
void BindEnginePing(lua_State* L);     // "Utils.EnginePing"

// The link's own types (the address family and IP addresses are the class
// library's and come with the registry): the end point, the link and its
// enumerations, the log sender and the probes, in that order.
engine::lua::BindList GetLinkBindList();

}  // namespace Aio
