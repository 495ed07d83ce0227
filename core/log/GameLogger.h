#pragma once
// The static levelled logger every host component and script logs through.
// It formats and writes to the engine log and never filters: callers test the
// category switch themselves before they log.

#include <functional>
#include <string_view>

namespace Utils {

class GameLogger {
public:
    // Switch properties: a read is true only while a live GameLog is
    // registered and its field is true; a write without one is dropped.
    static bool IsProtocol();
    static void IsProtocol(bool value);
    static bool IsPerf();
    static void IsPerf(bool value);
    static bool IsEvent();
    static void IsEvent(bool value);
    static bool IsRes();
    static void IsRes(bool value);
    static bool IsPool();
    static void IsPool(bool value);
    static bool IsTimer();
    static void IsTimer(bool value);
    static bool IsInfo();
    static void IsInfo(bool value);
    static bool IsLogInfoLuaStacktrace();
    static void IsLogInfoLuaStacktrace(bool value);

    static void LogInfo(std::string_view facility, std::string_view content);  // "[facility]: content"
    static void LogWarning(std::string_view content);                          // "[warn]: content"
    static void LogError(std::string_view content);                            // "[err]: content"
    // Logs like LogError; inside the editor it then asks the editor to pause.
    static void LogErrorAndPause(std::string_view content);

    // How the editor is asked to pause play: the engine's editor pause
    // unless a handler is set; an empty handler restores that default.
    static void SetEditorPauseHandler(std::function<void()> handler);
};

}  // namespace Utils
