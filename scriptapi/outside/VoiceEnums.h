#pragma once
// The script-side constant tables of the two voice clients. The clients
// name none of these values for us, so the names are our own; each table
// keeps the number of constants the clients define.

#include "engine/lua/Registration.h"

namespace scriptapi {

// The voice-message client's ten enumerations, in registry order:
// RoomStatus, MemberRole, Mode, NoticeKind, Language, RoomKind, ErrorCode,
// CompleteCode, DeviceEvent, LogLevel.
engine::lua::BindList VoiceMessageEnumerations();

// The real-time client's channel kind, which the registry lists apart.
void BindRealtimeChannelKind(lua_State* L);
// The real-time client's other five, in registry order: Quality, Role,
// AudioRoute, LogLevel, ConnectionState.
engine::lua::BindList RealtimeVoiceEnumerations();

}  // namespace scriptapi
