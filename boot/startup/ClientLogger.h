#pragma once
// Client milestone events for the publisher's analytics: one event at a
// time is built in the ClientLog singleton (a name and text hints) and
// handed to the platform facade's RecordEvent on "/Platform". The facade
// reads the live hints table during the call; the next newlog empties it.

#include <string>
#include <string_view>

#include "platform/facade/Json.h"

namespace Utils {

class ClientLog {
public:
    static ClientLog& Instance();

    std::string eventName;    // Name of the event being built.
    Platform::TextMap hints;  // Key -> text, reused by every event.
};

class ClientLogger {
public:
    // Starts an event: sets the name and empties the hints.
    static void newlog(std::string_view eventName);
    // Adds a hint; a key already in the event throws std::invalid_argument.
    static void appendKV(std::string_view key, std::string_view value);
    // Passes the event to the facade on "/Platform" (nothing without one).
    static void sendLog();

    // The fixed start-up milestones.
    static void StartGameLog() { Fixed("startgame"); }
    static void LuaInitLog() { Fixed("luainit"); }
    static void ServerListLog() { Fixed("serverlistzipend"); }
    static void AppResEnd() { Fixed("appresend"); }
    static void AppResOk() { Fixed("appresok"); }
    static void updateStart() { Fixed("updateresstart"); }
    static void acceptResUpdate() { Fixed("acceptResupdate"); }
    // "operation" = "1" when true (the player said no), "0" when false.
    static void updateConfirm(bool operation);
    static void updateCompleted() { Fixed("updaterescompleted"); }
    static void GameAppResOk() { Fixed("gameappresok"); }
    static void LuaZipEndOne() { Fixed("luazipend1"); }
    static void LuaZipEndTwo() { Fixed("luazipend2"); }
    static void LuaZipEndThree() { Fixed("luazipend3"); }

private:
    static void Fixed(std::string_view name) {
        newlog(name);
        sendLog();
    }
};

}  // namespace Utils
