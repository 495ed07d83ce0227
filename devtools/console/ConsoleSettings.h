#pragma once
// What the remote script console reads from the settings store when it is
// enabled: the gate, the client token (given as text or, better, in a file
// only its owner may read) and the limits that keep clients from taking the
// game's memory, its frame time or every place of the console.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/app/SettingTable.h"

namespace ADebugger {

// The console cannot start: its listener cannot be set up or its token
// file cannot be used; the message names the address or the file and the
// cause.
class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kEnabledKey = "devtools.console.enabled";               // bool, false by default
inline constexpr const char* kTokenKey = "devtools.console.token";                   // text; empty: no token
inline constexpr const char* kTokenFileKey = "devtools.console.tokenFile";           // path; the token's file
inline constexpr const char* kMaxLineKey = "devtools.console.maxLineBytes";          // longest pending line
inline constexpr const char* kMaxOutputKey = "devtools.console.maxOutputBytes";      // unsent output per client
inline constexpr const char* kMaxClientsKey = "devtools.console.maxClients";         // open connections
inline constexpr const char* kAuthSecondsKey = "devtools.console.authSeconds";       // time to send "auth"
inline constexpr const char* kIdleSecondsKey = "devtools.console.idleSeconds";       // time without input
inline constexpr const char* kMaxLinesKey = "devtools.console.maxLinesPerFrame";     // lines run per frame
inline constexpr const char* kMaxMillisKey = "devtools.console.maxMillisPerFrame";   // time spent per frame

struct ConsoleLimits {
    // A client whose pending line grows past this is closed.
    std::size_t maxLineBytes = engine::SettingDefault<"devtools.console.maxLineBytes">();
    // A client whose unsent output would pass this is closed.
    std::size_t maxOutputBytes = engine::SettingDefault<"devtools.console.maxOutputBytes">();
    // Connections beyond this are closed at once.
    int maxClients = engine::SettingDefault<"devtools.console.maxClients">();
    // A client that has not authenticated by then is closed.
    double authSeconds = engine::SettingDefault<"devtools.console.authSeconds">();
    // A client that sent nothing for this long is closed.
    double idleSeconds = engine::SettingDefault<"devtools.console.idleSeconds">();
    // Command lines run per frame, over all clients.
    int maxLinesPerFrame = engine::SettingDefault<"devtools.console.maxLinesPerFrame">();
    // Time for command lines per frame, over all clients.
    double maxMillisPerFrame = engine::SettingDefault<"devtools.console.maxMillisPerFrame">();

    // Places that clients which have not authenticated may hold, so that one
    // is always left for a client with the token.
    int MaxUnauthenticated() const { return maxClients > 1 ? maxClients - 1 : 1; }

    // The limits from the settings; a value out of range is reported and
    // the default kept.
    static ConsoleLimits FromSettings();
};

struct ConsoleSettings {
    bool enabled = false;  // The console may start.
    std::string token;     // Clients must send "auth <token>" first; empty: no token.
    ConsoleLimits limits;  // Per-client bounds.

    // Reads the token file when one is set. Throws engine::SettingsError
    // when both the token and its file are set, and ConsoleError naming
    // the file when it cannot be read, may be read or written by anyone but
    // its owner, or holds no token.
    static ConsoleSettings Read();
};

// The console's settings that can be judged before anything starts: both
// a token and a token file set is an error (engine::SettingsError).
void CheckConsoleSettings();

}  // namespace ADebugger
