#pragma once
// The engine's own bind lists: script-visible engine types that every later
// list builds on. Grown as the engine layer grows.

#include "engine/lua/Registration.h"

namespace engine::lua {

// Scene types, the asset root, logs, the application's quit, the settings'
// switches, preferences, curves, waits, render, immediate-mode GUI and
// tween handles.
BindList GetEngineBindList();
// The engine's UI types: the UI component base, text alignment, rects,
// canvases, graphics, layout, controls, the scroll view, vertices and UI
// events and their event records. Registered right after the engine list.
BindList GetEngineUIBindList();

}  // namespace engine::lua
