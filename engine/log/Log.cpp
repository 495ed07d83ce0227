/*
 * Fans each written line out through WriteLine, which does its work in two stages. Under the
 * sink's mutex it prints to stderr and the file when the level allows, fills the captures and
 * copies the listener list; with the mutex released it calls the listeners and then passes the
 * line on to the message handlers. Handlers run through Raise and Deliver on the main thread, and
 * lines from other threads travel there through MainThreadQueue under a count limit. The mutex is
 * not recursive, so code that holds it must not log, and functions here that report a problem do
 * so after letting it go.
 */
#include "engine/log/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/log/TerminalMarkup.h"

namespace engine {

// Has a mutex of its own, so reading a capture does not hold up the whole log. Where both locks
// are needed, the sink's is taken first.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

namespace {

// A handler of the log-message event; `live` drops to false on unsubscribe so
// a raise already under way skips it.
struct MessageSubscriber {
    Log::MessageHandler handler;   // The subscribed function.
    std::atomic<bool> live{true};  // Still subscribed.
};
using MessageSubscribers = std::vector<std::shared_ptr<MessageSubscriber>>;

struct Message {
    std::string condition;   // The text of the line.
    std::string stackTrace;  // Its stack trace, or empty.
    LogType type;            // Severity.
};

// The mutex guards all the other fields. Captures are raw pointers owned by their LogCapture,
// which removes them before deleting them. Listeners and handlers are shared pointers, so a copied
// list keeps them alive after removal. Ids start at 1 and only count up, so a removed id does not
// come to mean a later subscriber.
struct Sink {
    std::mutex mutex;
    bool toStderr = true;
    LogLevel level = LogLevel::Info;
    std::optional<bool> markup;    // Render markup on stderr; unset: decided at the first line.
    bool progressOpen = false;     // An in-place progress line stands on stderr.
    std::ofstream file;
    std::vector<LogCapture::State*> captures;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Log::Listener>>> listeners;
    std::uint64_t nextListener = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<MessageSubscriber>>> messageHandlers;
    std::uint64_t nextMessageHandler = 1;
};

Sink& TheSink() {
    static Sink* sink = new Sink();  // never destroyed: threads may log during exit
    return *sink;
}

// Lines written on other threads that wait in the main-thread queue.
std::atomic<std::size_t> g_handedOver{0};
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
// Atomic and outside the sink, so it can be read without the mutex; relaxed order is enough
// because no other data depends on it.
std::atomic<Verbosity> g_verbosity{Verbosity::Normal};

// Gives back one place in g_handedOver when destroyed. Copying is deleted because a second
// destructor would subtract the same place twice.
struct HandOverSlot {
    HandOverSlot() = default;
    HandOverSlot(const HandOverSlot&) = delete;
    HandOverSlot& operator=(const HandOverSlot&) = delete;
    ~HandOverSlot() { g_handedOver.fetch_sub(1); }
};

// Raising state of the main thread: a line written by a handler waits in
// `nested` until the current line has reached every handler.
bool g_raising = false;
// Touched by the main thread alone, like g_raising, which is why neither has a lock.
std::deque<Message> g_nested;

// Copies the list so that handlers run without the mutex and may log, subscribe or unsubscribe
// themselves. The shared pointers keep a handler's function alive even if it is removed while
// running.
MessageSubscribers SnapshotSubscribers() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    MessageSubscribers out;
    out.reserve(sink.messageHandlers.size());
    for (auto& entry : sink.messageHandlers) out.push_back(entry.second);
    return out;
}

void Deliver(const Message& m) {
    for (auto& subscriber : SnapshotSubscribers()) {
        // Checked right before each call, since an earlier handler in this same snapshot may have
        // unsubscribed this one.
        if (!subscriber->live.load()) continue;
        try {
            subscriber->handler(m.condition, m.stackTrace, m.type);
        } catch (const std::exception& e) {
            // Raise is under way here, so this report lands in g_nested and reaches the handlers
            // after the current line, the failing one included. If that one throws again,
            // kMaxNested bounds the repetition.
            Log::Error(std::string("log-message handler failed: ") + e.what());
        } catch (...) {
            Log::Error("log-message handler failed: unknown exception");
        }
    }
}

// Main thread only.
void Raise(Message m) {
    if (g_raising) {
        g_nested.push_back(std::move(m));
        return;
    }
    g_raising = true;
    Deliver(m);
    // Takes nested lines in the order written, including those added during the loop. A handler
    // that logs one line for each line it gets sees the outermost line plus 1000 nested ones; the
    // line left over is dropped by the clear below, so it cannot leak into the next raise.
    for (std::size_t n = 0; !g_nested.empty() && n < Log::kMaxNested; ++n) {
        Message next = std::move(g_nested.front());
        g_nested.pop_front();
        Deliver(next);
    }
    g_nested.clear();
    g_raising = false;
}

// Asked once and remembered, so redirecting stderr later does not change the answer.
bool IsTerminal() {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return terminal;
}

bool MarkupWanted() {
    if (!IsTerminal()) return false;
    // NO_COLOR counts only when it has a value; set but empty, it leaves markup on.
    if (const char* none = std::getenv("NO_COLOR"); none && *none) return false;
    const char* term = std::getenv("TERM");
    return !(term && std::string_view(term) == "dumb");
}

// How far down the levels a line sits: errors 0, warnings 1, information 2, debug 3.
LogLevel LevelOf(LogType type, bool debug) {
    if (debug) return LogLevel::Debug;
    switch (type) {
        case LogType::Log: return LogLevel::Info;
        case LogType::Warning: return LogLevel::Warning;
        case LogType::Error:
        case LogType::Exception: return LogLevel::Error;
    }
    // Reached only by a value outside the enumerators, which is treated as information.
    return LogLevel::Info;
}

// "2024-05-01T12:34:56.789Z", the file's time stamp.
std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The remainder keeps the part below one second: a count ending in 56789 gives 789. Below,
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
}

// The command line's word (-q, -v) beats the level setting; quiet never
// shows more than the level would.
LogLevel EffectiveLevel(LogLevel level) {
    switch (g_verbosity.load(std::memory_order_relaxed)) {
        // Lower values are more severe, so min picks the stricter level: Info becomes Warning
        // under Quiet, while Error stays Error. Verbose ignores the level altogether.
        case Verbosity::Quiet: return std::min(level, LogLevel::Warning);
        case Verbosity::Verbose: return LogLevel::Debug;
        case Verbosity::Normal: break;
    }
    return level;
}

// The caller holds the sink's mutex. The carriage return goes to the start of the line and the
// escape sequence erases to its end, so a log line does not land on leftover progress text.
void ClearProgressLine(Sink& sink) {
    if (!sink.progressOpen) return;
    std::fputs("\r\x1b[K", stderr);
    sink.progressOpen = false;
}

void WriteLine(LogType type, bool debug, std::string_view text, std::string_view stackTrace);

}  // namespace

// The match is exact, letter case included: "Info" gives none.
std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    if (text == "error") return LogLevel::Error;
    if (text == "warning") return LogLevel::Warning;
    if (text == "info") return LogLevel::Info;
    if (text == "debug") return LogLevel::Debug;
    return std::nullopt;
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "INFO";
        case LogType::Warning: return "WARNING";
        case LogType::Error: return "ERROR";
        case LogType::Exception: return "EXCEPTION";
    }
    return "INFO";
}

void Log::Write(LogType type, std::string_view text) {
    WriteLine(type, false, text, {});
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    WriteLine(type, false, text, stackTrace);
}

void Log::Debug(std::string_view text) {
    WriteLine(LogType::Log, true, text, {});
}

namespace {

// Everything that needs the sink happens in the locked block; callbacks wait until it ends,
// because a listener that logs would otherwise lock the same mutex again and hang.
void WriteLine(LogType type, bool debug, std::string_view text, std::string_view stackTrace) {
    Sink& sink = TheSink();
    std::vector<std::shared_ptr<Log::Listener>> listeners;
    bool raise = false;
    {
        std::lock_guard lock(sink.mutex);
        const char* name = debug ? "DEBUG" : LogTypeName(type);
        // Shown when the line is at least as severe as the level: at Info (2) a warning (1) passes
        // and a debug line (3) does not.
        const bool shown = LevelOf(type, debug) <= EffectiveLevel(sink.level);
        if (sink.toStderr && shown) {
            ClearProgressLine(sink);
            // Decided once, at the first line shown on stderr, unless SetStderrMarkup has set it
            // already.
            if (!sink.markup) sink.markup = MarkupWanted();
            if (*sink.markup) {
                const std::string rendered = RenderMarkupForTerminal(text);
                std::fprintf(stderr, "%s: %s\n", name, rendered.c_str());
            } else {
                std::fprintf(stderr, "%s: %.*s\n", name, static_cast<int>(text.size()), text.data());
            }
            if (!stackTrace.empty())
                std::fprintf(stderr, "%.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
        }
        if (sink.file.is_open() && shown) {
            sink.file << UtcStamp() << ' ' << name << ": " << text << '\n';
            if (!stackTrace.empty()) sink.file << stackTrace << '\n';
            // Flushed line by line, so what was logged before a crash of the process has already
            // left the stream's buffer.
            sink.file.flush();
        }
        // Outside the level check, so captures also get lines that stderr and the file leave out.
        // A debug line is stored with type Log.
        for (LogCapture::State* capture : sink.captures) {
            std::lock_guard captureLock(capture->mutex);
            capture->entries.push_back({type, std::string(text)});
        }
        listeners.reserve(sink.listeners.size());
        for (auto& entry : sink.listeners) listeners.push_back(entry.second);
        // Without a handler at this moment the line is not queued at all. A queued line goes to
        // whoever is subscribed when it is raised, not when it was written.
        raise = !sink.messageHandlers.empty();
    }
    for (auto& listener : listeners) (*listener)(type, text);
    if (!raise) return;
    // Owns copies of the texts, because the caller's views may be gone by the time the queue runs.
    Message m{std::string(text), std::string(stackTrace), type};
    if (Log::OnMainThread()) {
        Raise(std::move(m));
    } else if (g_handedOver.fetch_add(1) < Log::kMaxHandedOver) {
        // The slot frees when the work is gone, run or cleared from the queue.
        auto slot = std::make_shared<HandOverSlot>();
        // The closure holds the slot through a shared pointer, so however often it is copied, the
        // place is given back once, when the last copy goes.
        MainThreadQueue::Instance().Post([m = std::move(m), slot]() mutable {
            // The queue is drained by the frame driver; a drain elsewhere
            // must not raise the event off the main thread.
            if (Log::OnMainThread()) Raise(std::move(m));
        });
    } else {
        // Undoes the count added by the failed test. fetch_add returns the old value: with 9999
        // waiting the line is accepted as number 10000, and the next one ends here.
        g_handedOver.fetch_sub(1);
    }
}

}  // namespace

// Warnings are kept until the mutex is released, because Warning locks it again. By then the new
// file is open, so a failed rotation is also noted in the file itself, level permitting.
bool Log::SetFile(const std::filesystem::path& path, FileStart start) {
    Sink& sink = TheSink();
    std::string warning;
    bool open = false;
    {
        std::lock_guard lock(sink.mutex);
        // Closed before anything else, so rotating onto the same path moves a finished file. If
        // the new file then fails to open, no file is written until a later call succeeds.
        if (sink.file.is_open()) sink.file.close();
        if (path.empty()) return true;
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        std::ios::openmode mode = std::ios::binary | std::ios::out | std::ios::app;
        if (start == FileStart::Rotate) {
            std::filesystem::path previous = path;
            // Adds to the file name as it stands: run.log becomes run.log.1. When there is no old
            // file, no error is set and the truncating mode simply creates a new one.
            previous += ".1";
            ec.clear();
            if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, previous, ec);
            // A log that cannot be moved aside is kept and written after.
            if (ec)
                warning = fmt::format("cannot move the last log {} to {}: {}; appending to it", path.string(),
                                      previous.string(), ec.message());
            else
                mode = std::ios::binary | std::ios::out | std::ios::trunc;
        }
        sink.file.open(path, mode);
        open = sink.file.is_open();
    }
    if (!open) Warning("cannot open log file " + path.string());
    if (!warning.empty()) Warning(warning);
    return open;
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().level = level;
}

LogLevel Log::Level() {
    std::lock_guard lock(TheSink().mutex);
    return TheSink().level;
}

void Log::SetStderrMarkup(bool render) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().markup = render;
}

bool Log::StderrIsTerminal() {
    return IsTerminal();
}

// Goes to stderr alone and looks at neither level nor verbosity, so holding progress back under
// Quiet is up to the caller.
void Log::WriteProgressLine(std::string_view text, bool inPlace, bool done) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (!sink.toStderr) return;
    if (inPlace) {
        std::fprintf(stderr, "\r%.*s\x1b[K", static_cast<int>(text.size()), text.data());
        // While true, the next log line on stderr erases this one first. A finished line gets its
        // line feed and stays on screen.
        sink.progressOpen = !done;
        if (done) std::fputc('\n', stderr);
    } else {
        ClearProgressLine(sink);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
    std::fflush(stderr);
}

void Log::SetStderr(bool enabled) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().toStderr = enabled;
}

void Log::SetVerbosity(Verbosity verbosity) {
    g_verbosity.store(verbosity, std::memory_order_relaxed);
}

Verbosity Log::GetVerbosity() {
    return g_verbosity.load(std::memory_order_relaxed);
}

bool Log::StderrEnabled() {
    std::lock_guard lock(TheSink().mutex);
    return TheSink().toStderr;
}

std::uint64_t Log::AddListener(Listener listener) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    std::uint64_t id = sink.nextListener++;
    sink.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

// A line being written on another thread may already have copied the list and can still call the
// listener after this returns, so what the listener refers to must outlive that.
void Log::RemoveListener(std::uint64_t id) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    std::erase_if(sink.listeners, [id](const auto& entry) { return entry.first == id; });
}

std::uint64_t Log::SubscribeMessages(MessageHandler handler) {
    Sink& sink = TheSink();
    auto subscriber = std::make_shared<MessageSubscriber>();
    subscriber->handler = std::move(handler);
    std::lock_guard lock(sink.mutex);
    std::uint64_t id = sink.nextMessageHandler++;
    sink.messageHandlers.emplace_back(id, std::move(subscriber));
    return id;
}

void Log::UnsubscribeMessages(std::uint64_t id) {
    Sink& sink = TheSink();
    // Declared outside the locked block so that the handler, if this is its last owner, is
    // destroyed after the mutex is released; its captured objects may then log.
    std::shared_ptr<MessageSubscriber> removed;
    {
        std::lock_guard lock(sink.mutex);
        for (auto it = sink.messageHandlers.begin(); it != sink.messageHandlers.end(); ++it)
            if (it->first == id) {
                removed = std::move(it->second);
                sink.messageHandlers.erase(it);
                break;
            }
    }
    // Stops calls not yet begun, in snapshots already taken too. It does not wait for a call
    // running on the main thread.
    if (removed) removed->live.store(false);
}

void Log::SetMainThread(std::thread::id id) {
    g_mainThread.store(id);
}

bool Log::OnMainThread() {
    return std::this_thread::get_id() == g_mainThread.load();
}

LogCapture::LogCapture() : state_(new State()) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().captures.push_back(state_);
}

// Unregisters under the sink's mutex first. WriteLine fills captures under that same mutex, so
// once the entry is gone no writer can still be using the state and it can be deleted.
LogCapture::~LogCapture() {
    {
        std::lock_guard lock(TheSink().mutex);
        std::erase(TheSink().captures, state_);
    }
    delete state_;
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& e : state_->entries) out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogType type) const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& e : state_->entries)
        if (e.type == type) out.push_back(e.text);
    return out;
}

// Case-sensitive, within one line's text at a time; a needle spread over two entries is not found.
bool LogCapture::Contains(std::string_view needle) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& e : state_->entries)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

// Empties the list but stays registered, so later lines are collected from here on.
void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace engine
