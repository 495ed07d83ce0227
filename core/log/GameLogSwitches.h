#pragma once
// The eight log category switches. They belong to the scene's GameLog
// component; the logger only reaches them through the registration below, so
// a destroyed component simply reads as "no switches".

#include <memory>

namespace Utils {

struct GameLogSwitches {
    bool IsProtocol = false;              // Network protocol traffic (tested by the scripts).
    bool IsPerf = false;                  // Start-up timing checkpoints, facility "perf".
    bool IsEvent = false;                 // Script events (tested by the scripts).
    bool IsRes = false;                   // Resource loading (tested by the scripts).
    bool IsPool = false;                  // Object-pool creation, facility "pool".
    bool IsTimer = false;                 // Script timers (tested by the scripts).
    bool IsInfo = false;                  // General information ("pathfinding", "AnimalAI").
    bool IsLogInfoLuaStacktrace = false;  // Scripts add their stack trace to information lines.
};

// The one registered switch set. The owner (the GameLog component) keeps the
// shared pointer; the registry only holds a weak one, so the registration
// lapses by itself when the owner goes away. The last registration wins and
// nothing ever clears it explicitly.
class GameLogRegistry {
public:
    static void Register(const std::shared_ptr<GameLogSwitches>& switches);
    // The live registered switches, or null when none is registered or the
    // registered owner is gone.
    static std::shared_ptr<GameLogSwitches> Live();
};

}  // namespace Utils
