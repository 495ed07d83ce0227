#pragma once
// What the remote script console reads from the settings store when it is
// enabled: the gate, the client token and the limits that keep one client
// from taking the game's memory.

#include <cstddef>
#include <string>

#include "engine/app/SettingTable.h"

namespace ADebugger {

inline constexpr const char* kEnabledKey = "devtools.console.enabled";           // bool, false by default
inline constexpr const char* kTokenKey = "devtools.console.token";               // text; empty: no token
inline constexpr const char* kMaxLineKey = "devtools.console.maxLineBytes";      // longest pending line
inline constexpr const char* kMaxOutputKey = "devtools.console.maxOutputBytes";  // unsent output per client
inline constexpr const char* kMaxClientsKey = "devtools.console.maxClients";     // open connections

struct ConsoleLimits {
    // A client whose pending line grows past this is closed.
    std::size_t maxLineBytes = engine::SettingDefault<"devtools.console.maxLineBytes">();
    // A client whose unsent output would pass this is closed.
    std::size_t maxOutputBytes = engine::SettingDefault<"devtools.console.maxOutputBytes">();
    // Connections beyond this are closed at once.
    int maxClients = engine::SettingDefault<"devtools.console.maxClients">();

    // The limits from the settings; a value below 1 is reported and the
    // default kept.
    static ConsoleLimits FromSettings();
};

struct ConsoleSettings {
    bool enabled = false;  // The console may start.
    std::string token;     // Clients must send "auth <token>" first; empty: no token.
    ConsoleLimits limits;  // Per-client bounds.

    static ConsoleSettings Read();
};

}  // namespace ADebugger
