/*
 * Formats log lines and passes them to the engine log, and gives access to the switches of
 * whichever owner registered last. Each switch getter and setter goes through Read or Write, which
 * look up the live set anew every time. The registration and the pause handler are state shared by
 * the whole program.
 */
#include "core/log/GameLogger.h"

#include <string>

#include "core/log/GameLogSwitches.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"

namespace Utils {

namespace {

// A static inside a function is built on first use, so registering works even while other globals
// are still being set up.
std::weak_ptr<GameLogSwitches>& Registered() {
    static std::weak_ptr<GameLogSwitches> registered;
    return registered;
}

std::function<void()>& PauseHandler() {
    static std::function<void()> handler = &engine::Application::EditorPause;
    return handler;
}

bool Read(bool GameLogSwitches::*field) {
    // The shared pointer keeps the switches alive until the field is read, even if their owner
    // goes away meanwhile.
    auto live = GameLogRegistry::Live();
    return live && (*live).*field;
}

// Without a live set the value is dropped, not remembered for a later owner.
void Write(bool GameLogSwitches::*field, bool value) {
    if (auto live = GameLogRegistry::Live()) (*live).*field = value;
}

std::string Bracketed(std::string_view facility, std::string_view content) {
    std::string line;
    // The 4 extra characters are "[", "]", ":" and the space: "pool" and "x" give "[pool]: x".
    line.reserve(facility.size() + content.size() + 4);
    line += '[';
    line += facility;
    line += "]: ";
    line += content;
    return line;
}

}  // namespace

void GameLogRegistry::Register(const std::shared_ptr<GameLogSwitches>& switches) {
    Registered() = switches;
}

std::shared_ptr<GameLogSwitches> GameLogRegistry::Live() {
    return Registered().lock();
}

bool GameLogger::IsProtocol() {
    return Read(&GameLogSwitches::IsProtocol);
}
void GameLogger::IsProtocol(bool value) {
    Write(&GameLogSwitches::IsProtocol, value);
}
bool GameLogger::IsPerf() {
    return Read(&GameLogSwitches::IsPerf);
}
void GameLogger::IsPerf(bool value) {
    Write(&GameLogSwitches::IsPerf, value);
}
bool GameLogger::IsEvent() {
    return Read(&GameLogSwitches::IsEvent);
}
void GameLogger::IsEvent(bool value) {
    Write(&GameLogSwitches::IsEvent, value);
}
bool GameLogger::IsRes() {
    return Read(&GameLogSwitches::IsRes);
}
void GameLogger::IsRes(bool value) {
    Write(&GameLogSwitches::IsRes, value);
}
bool GameLogger::IsPool() {
    return Read(&GameLogSwitches::IsPool);
}
void GameLogger::IsPool(bool value) {
    Write(&GameLogSwitches::IsPool, value);
}
bool GameLogger::IsTimer() {
    return Read(&GameLogSwitches::IsTimer);
}
void GameLogger::IsTimer(bool value) {
    Write(&GameLogSwitches::IsTimer, value);
}
bool GameLogger::IsInfo() {
    return Read(&GameLogSwitches::IsInfo);
}
void GameLogger::IsInfo(bool value) {
    Write(&GameLogSwitches::IsInfo, value);
}
bool GameLogger::IsLogInfoLuaStacktrace() {
    return Read(&GameLogSwitches::IsLogInfoLuaStacktrace);
}
void GameLogger::IsLogInfoLuaStacktrace(bool value) {
    Write(&GameLogSwitches::IsLogInfoLuaStacktrace, value);
}

// Writes the line whatever the switches say; a caller that wants a category silent must test its
// switch first.
void GameLogger::LogInfo(std::string_view facility, std::string_view content) {
    engine::Log::Info(Bracketed(facility, content));
}

void GameLogger::LogWarning(std::string_view content) {
    engine::Log::Warning(Bracketed("warn", content));
}

void GameLogger::LogError(std::string_view content) {
    engine::Log::Error(Bracketed("err", content));
}

void GameLogger::LogErrorAndPause(std::string_view content) {
    LogError(content);
    // The error is logged before the pause, and outside the editor the handler is not called.
    if (engine::Application::isEditor) PauseHandler()();
}

void GameLogger::SetEditorPauseHandler(std::function<void()> handler) {
    // An empty handler brings back the default, because calling an empty std::function would
    // throw.
    PauseHandler() = handler ? std::move(handler) : std::function<void()>(&engine::Application::EditorPause);
}

}  // namespace Utils
