#pragma once
// The engine's own bind list: script-visible engine types that every later
// list builds on. Grown as the engine layer grows.

#include "engine/lua/Registration.h"

namespace engine::lua {

BindList GetEngineBindList();

}  // namespace engine::lua
