#pragma once
// Registrations of the outside types that scripts use directly: the class
// library's collections, text, time and network types, the engine's extras,
// the tween component, the two cutscene sequencers and the two voice
// clients. Every list holds its entries in the registry's order.

#include "engine/lua/Registration.h"

namespace scriptapi {

// The voice-message client's ten enumerations and its engine class, then the
// real-time voice client's engine class, channel statistics record, one
// enumeration, audio volume record and five enumerations (20 entries).
engine::lua::BindList VoiceClientBindList();
// The voice-message client's notice record.
void BindVoiceMessageNotice(lua_State* L);

// The first cutscene sequencer's cutscene and trigger components (2 entries).
engine::lua::BindList FirstSequencerBindList();
// The second cutscene sequencer's cutscene component.
void BindSecondSequencerCutscene(lua_State* L);

// A list of integers, text strings, date-times, time spans, the date-time
// kind, lists of numbers, strings, 3-vectors, 2-vectors, UI raycast results
// and UI rectangle transforms, a dictionary from integers to strings, a stack
// of objects and a stack of script tables (14 entries).
engine::lua::BindList ClassLibraryBindList();
// A list of UI raycasters.
void BindRaycasterList(lua_State* L);

// Sockets, the address family, host-name resolution, IP addresses, host
// entries, ICMP ping, ping replies and the ping status (8 entries).
engine::lua::BindList NetworkBindList();

// The engine's iOS device generations.
void BindIOSGeneration(lua_State* L);
// The tween component and its ease enumeration (2 entries).
engine::lua::BindList TweenBindList();
// The engine's lightmap settings, lightmap data and network reachability
// (3 entries).
engine::lua::BindList EngineExtrasBindList();

}  // namespace scriptapi
