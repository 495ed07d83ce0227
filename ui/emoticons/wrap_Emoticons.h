#pragma once
// Script registrations of the emoticon widgets: the sprite-frame animation,
// the emoticon registry and the two panel input forwarders. Each also names
// the emoticon components for AddComponent and GetComponent by type name.

struct lua_State;

namespace Brisel {

void BindAnimateImage(lua_State* L);
void BindRichTextProcess(lua_State* L);
void BindUsualEmoticon(lua_State* L);
void BindUsualExpression(lua_State* L);

// The emoticon components by type name (safe to call more than once).
void RegisterEmoticonTypes();

}  // namespace Brisel
