#pragma once
// Script registration of the desktop back-end: the typed operations it
// serves itself and GetAppUDID. Its dispatcher-only operations are reached
// through envelopes, not from scripts.

#include "engine/lua/Registration.h"

namespace Platform {

void BindWinHelper(lua_State* L);

}  // namespace Platform
