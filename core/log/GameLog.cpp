/*
 * Announces the component and its switches together on Awake, so GetInstance and the logger turn
 * to the same, latest one.
 */
#include "core/log/GameLog.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"

namespace Utils {

GameLog::GameLog() : switches_(std::make_shared<GameLogSwitches>()) {}

GameLog::GameLog(const GameLog& other)
    : engine::GameBehaviour(other), switches_(std::make_shared<GameLogSwitches>(*other.switches_)) {}

void GameLog::Awake() {
    _instance = engine::Ref<GameLog>(this);
    GameLogRegistry::Register(switches_);
}

GameLog* GameLog::GetInstance() {
    return _instance.Get();
}

void RegisterGameLogType() {
    static std::once_flag once;
    // Repeated or simultaneous calls register the type just once.
    std::call_once(once, [] { engine::ComponentTypes::Register<GameLog>("Utils.GameLog"); });
}

}  // namespace Utils
