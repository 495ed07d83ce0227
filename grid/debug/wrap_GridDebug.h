#pragma once
// The grid's developer components by type name, so that a scene (or a
// script) can add them with AddComponent("Brisel.GridDebug").

#include "engine/lua/Registration.h"

namespace Brisel {

// Registers Brisel.GridDebug, Brisel.GridArrangeDebug and
// Brisel.SearchResultMarker. Safe to call more than once.
void RegisterGridDebugTypes();

// The host's registration step that runs the above.
engine::lua::BindList GetGridDebugBindList();

}  // namespace Brisel
