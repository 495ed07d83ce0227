#pragma once
// Script registrations of the text widgets: the counting text, the
// background size fitter and the text with mesh callbacks. Each also names
// the text components for AddComponent and GetComponent by type name.

struct lua_State;

namespace Brisel {

void BindTextEventTrigger(lua_State* L);
void BindTextBgSizeFitter(lua_State* L);
void BindTextNumberIncrement(lua_State* L);

// The text widgets by type name (safe to call more than once).
void RegisterTextWidgetTypes();

}  // namespace Brisel
