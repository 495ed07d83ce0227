/*
 * Exposes the static logger to Lua as Utils.GameLogger, with its switches as static properties and
 * its log calls as static methods. BindGameLogger does the whole registration, and the small
 * functions before it adapt the argument types. No state is kept here: a property read or write
 * from a script goes straight to the GameLogger accessor.
 */
#include "core/log/GameLog.h"
#include "core/log/GameLogger.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"

namespace {

using Utils::GameLogger;

// These wrappers take std::string where the logger takes string_view. The string outlives the
// call, so the view stays valid until the logger returns.
void LogInfo(const std::string& facility, const std::string& content) {
    GameLogger::LogInfo(facility, content);
}
void LogWarning(const std::string& content) {
    GameLogger::LogWarning(content);
}
void LogError(const std::string& content) {
    GameLogger::LogError(content);
}
void LogErrorAndPause(const std::string& content) {
    GameLogger::LogErrorAndPause(content);
}

}  // namespace

// Getter and setter share one name in GameLogger, so each property needs select with the exact
// signature to pick its overload. The class is built as one chain ended by finish(), so new
// entries belong before that call.
void BindGameLogger(lua_State* L) {
    using namespace engine::lua;
    // The component that holds the switches is placed by scene content; the
    // scripts reach it only through the logger, but may add one by name.
    Utils::RegisterGameLogType();
    // A static class: no constructor.
    Class<GameLogger>(L, "Utils.GameLogger")
        .staticProperty<select<bool()>(&GameLogger::IsProtocol), select<void(bool)>(&GameLogger::IsProtocol)>(
            "IsProtocol")
        .staticProperty<select<bool()>(&GameLogger::IsPerf), select<void(bool)>(&GameLogger::IsPerf)>(
            "IsPerf")
        .staticProperty<select<bool()>(&GameLogger::IsEvent), select<void(bool)>(&GameLogger::IsEvent)>(
            "IsEvent")
        .staticProperty<select<bool()>(&GameLogger::IsRes), select<void(bool)>(&GameLogger::IsRes)>("IsRes")
        .staticProperty<select<bool()>(&GameLogger::IsPool), select<void(bool)>(&GameLogger::IsPool)>(
            "IsPool")
        .staticProperty<select<bool()>(&GameLogger::IsTimer), select<void(bool)>(&GameLogger::IsTimer)>(
            "IsTimer")
        .staticProperty<select<bool()>(&GameLogger::IsInfo), select<void(bool)>(&GameLogger::IsInfo)>(
            "IsInfo")
        .staticProperty<select<bool()>(&GameLogger::IsLogInfoLuaStacktrace),
                        select<void(bool)>(&GameLogger::IsLogInfoLuaStacktrace)>("IsLogInfoLuaStacktrace")
        .staticMethod<&LogInfo>("LogInfo")
        .staticMethod<&LogWarning>("LogWarning")
        .staticMethod<&LogError>("LogError")
        .staticMethod<&LogErrorAndPause>("LogErrorAndPause")
        .finish();
}
