#pragma once
// Script registrations of the network link's script-visible types, in the
// registry's order.

#include "engine/lua/Registration.h"

namespace Aio {

void BindOctets(lua_State* L);
void BindOctetsStream(lua_State* L);
void BindLinkHelper(lua_State* L);

// The three registrations above, in this order.
engine::lua::BindList GetNetBindList();

}  // namespace Aio
