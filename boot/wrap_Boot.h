#pragma once
// The script-visible types of the start-up and script host.

#include "engine/lua/Registration.h"

namespace boot {

engine::lua::BindList GetBootBindList();

}  // namespace boot
