#pragma once
// The scene component that holds the eight log category switches. The last
// one created is the one Utils::GameLogger reads and writes; once it is
// destroyed the switches read false until another one is created.

#include <memory>

#include "core/log/GameLogSwitches.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"

namespace Utils {

class GameLog : public engine::GameBehaviour {
public:
    GameLog();
    // A copy (Instantiate) starts with the original's values in a switch set
    // of its own, and registers itself when it is created in turn.
    GameLog(const GameLog& other);

    void Awake() override;

    // The registered component, or null when none was created or it is destroyed.
    static GameLog* GetInstance();

    // The fields as the scene sets them (IsProtocol, IsPerf, ..., IsLogInfoLuaStacktrace).
    GameLogSwitches& switches() { return *switches_; }
    const GameLogSwitches& switches() const { return *switches_; }

private:
    static inline engine::Ref<GameLog> _instance;  // Set on creation, never cleared.
    std::shared_ptr<GameLogSwitches> switches_;    // Owned here; the logger holds it weakly.
};

// Registers "Utils.GameLog" for AddComponent by name. Safe to call more than once.
void RegisterGameLogType();

}  // namespace Utils
