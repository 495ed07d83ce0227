#pragma once
// Script registrations of the link to the game server, the UDP log sender,
// the latency probes and the address stand-ins.

#include "engine/lua/Registration.h"

namespace Aio {

engine::lua::BindList GetLinkBindList();

}  // namespace Aio
