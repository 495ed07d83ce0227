#pragma once
// Thin forwarders to the engine log, a hook on the engine's log messages
// (which does nothing with them: crash reports go elsewhere), and a task
// that posts a log text to a web address. Utils::GameLogger is the logger
// the client itself uses.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/StringUtils.h"
#include "engine/log/Log.h"
#include "engine/tasks/Task.h"

namespace engine {
class Object;
}

class LogModule {
public:
    enum class LogSet { OPEN_NORMAL_LOG = 0, OPEN_DEBUGINFO = 1 };

    // Filled by nothing; kept for the crash-report format.
    struct LogData {
        std::string code;
        std::string CRASHINFO;
        std::string CRASHSTACK;
        std::string CRASHTYPE;
        std::string HARDWARETYPE;
        std::string SYSTEMVERSION;
        std::string HARDWAREDEVICEDID;
        std::string GAMEVERSION;
        std::string CHANNELID;
        std::string ACCOUNT;
        std::string MACUDID;
    };

    static inline bool openNormalLog = false;                           // Unused switch.
    static inline bool IsLogToScreen = false;                           // Unused switch.
    static inline std::vector<std::string> m_conditionList;             // Unused.
    static inline std::vector<std::string> sendFilter{"on a NavMesh"};  // Texts not worth reporting.

    // Subscribes LogCallBack to the engine's log messages (once).
    static void InitLogSet();
    static void RegisterCallBack();
    static bool IsRegistered();
    // Receives every engine log message; deliberately does nothing.
    static void LogCallBack(std::string_view condition, std::string_view stackTrace, engine::LogType type);
    static void SendLogToServer(std::string_view condition, std::string_view stackTrack,
                                engine::LogType type);
    static void FileLog(std::string_view strLog);

    // The context object names nothing in a headless log and is ignored.
    static void Log(std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    static void LogException(const std::exception& e);
    // Composite formatting ("{0}") as Utils::StringUtils::FormatString does
    // it; a bad format throws Utils::FormatError.
    static void LogFormat(std::string_view format, const std::vector<Utils::FormatArg>& args);
    static void LogWarningFormat(std::string_view format, const std::vector<Utils::FormatArg>& args);
    static void LogErrorFormat(std::string_view format, const std::vector<Utils::FormatArg>& args);

    // Decimal texts of bytes[nStartIndex .. nCount) (an end index, clipped to
    // the array) joined without separators; empty when the start is negative,
    // not below the length, or not below the end.
    static std::string ByteToString(const std::vector<std::uint8_t>& byteData, int nStartIndex, int nCount);

    // Posts the form body "data=" + logData (percent-encoded, so "+", "&"
    // and "%" arrive intact) to the URL and ends when the request completes;
    // the answer is not looked at. Start it on a component.
    static engine::Task SendLog(std::string strLogUrl, std::string logData);
};
