#pragma once
// The engine log: the one sink every subsystem writes to. Thread-safe; lines
// go to stderr (switchable), to an optional log file, to listeners and to
// any active capture (tests assert exact texts through LogCapture), and are
// raised as the log-message event on the main thread.
//
// The level (SetLevel) filters only stderr and the file; listeners,
// captures and the event see every line. A debug line (Debug) is an
// information line everywhere but on stderr and in the file, which mark it
// DEBUG and show it at the debug level only. The file stamps each line with
// its UTC time; on a terminal, stderr renders editor markup (<color=...>,
// <b>) as ANSI colour (TerminalMarkup.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

// How much a program was asked to say, from its command line (-q, -v):
// Quiet keeps warnings and errors and drops progress, Verbose adds debug
// lines. The log's stderr and file filter and the progress lines read it.
enum class Verbosity { Quiet, Normal, Verbose };

const char* LogTypeName(LogType type);

// What stderr and the file show: lines of this severity and the more severe.
enum class LogLevel { Error, Warning, Info, Debug };

// "error", "warning", "info" or "debug"; none for anything else.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

struct LogEntry {
    LogType type;      // Severity of the line.
    std::string text;  // The message as written, UTF-8.
};

class Log {
public:
    using Listener = std::function<void(LogType, std::string_view)>;

    static void Write(LogType type, std::string_view text);
    // A line with the stack it was written from (stderr and the file show it
    // after the text; captures and listeners see the text alone).
    static void Write(LogType type, std::string_view text, std::string_view stackTrace);
    static void Info(std::string_view text) { Write(LogType::Log, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }
    static void Exception(std::string_view text) { Write(LogType::Exception, text); }
    // A line for whoever follows the host's inner workings (the platform
    // stand-in's calls): written as information, shown on stderr and in the
    // file only at the debug level.
    static void Debug(std::string_view text);

    enum class FileStart {
        Append,  // later lines go after what the file holds
        Rotate,  // a run's own file: the one there becomes PATH.1 (replacing it) and a new one starts
    };
    // Writes every later line to this file; an empty path closes it.
    // Returns false (and logs a warning) when the file cannot be opened.
    static bool SetFile(const std::filesystem::path& path, FileStart start = FileStart::Append);
    static void SetStderr(bool enabled);
    static bool StderrEnabled();
    // Default Info. The verbosity of the command line (SetVerbosity) takes
    // precedence: Verbose shows debug lines, Quiet at most warnings.
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    // Markup rendering on stderr: on by default when stderr is a terminal
    // and neither NO_COLOR is set nor TERM is "dumb".
    static void SetStderrMarkup(bool render);

    // A progress line on stderr: on a terminal it replaces the last one in
    // place (no line feed) and the next log line first clears it; elsewhere
    // it is an ordinary line. `done` ends an in-place line with a line feed.
    static void WriteProgressLine(std::string_view text, bool inPlace, bool done);
    static bool StderrIsTerminal();

    // Normal until a program's command line says otherwise.
    static void SetVerbosity(Verbosity verbosity);
    static Verbosity GetVerbosity();

    // Listeners run on the writing thread, after the line is written and
    // outside the log's lock, so a listener may log again.
    static std::uint64_t AddListener(Listener listener);
    static void RemoveListener(std::uint64_t id);

    // The log-message event: every line with its stack trace and severity,
    // raised on the main thread only. A line written on another thread is
    // handed to the main-thread queue and raised when the queue drains (at
    // most kMaxHandedOver lines wait there; later ones reach only stderr,
    // the file, listeners and captures). A handler may log: such a line is
    // raised once the current one has reached every handler, and at most
    // kMaxNested of them per outermost line, so a handler that logs for every
    // line cannot loop for ever.
    using MessageHandler =
        std::function<void(std::string_view condition, std::string_view stackTrace, LogType type)>;
    static constexpr std::size_t kMaxHandedOver = 10000;
    static constexpr std::size_t kMaxNested = 1000;
    static std::uint64_t SubscribeMessages(MessageHandler handler);
    // Takes effect at once: a handler removed while a line is being raised
    // is not called for it any more.
    static void UnsubscribeMessages(std::uint64_t id);
    // The thread the event is raised on; by default the process's first thread.
    static void SetMainThread(std::thread::id id = std::this_thread::get_id());
    static bool OnMainThread();
};

// Collects every line written while it lives (all threads). Nested captures
// each see every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogType type) const;
    bool Contains(std::string_view needle) const;  // any line containing the text
    void Clear();

    struct State;

private:
    State* state_;
};

}  // namespace engine
