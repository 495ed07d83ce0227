#pragma once
// The host's third bind list, registered after the engine lists and before
// the registry: host types that registry members take or return but that are
// not registry entries themselves (the script-module holder, the grid's world
// parts, the link's log sender and frame record, address end points, engine
// assets and animation-graph values, nested enumerations), and the component
// types that scenes and scripts add by name.

#include "engine/lua/Registration.h"

namespace scriptapi {

engine::lua::BindList GetHostTypesBindList();

}  // namespace scriptapi
