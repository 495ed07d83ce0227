#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/core/MainThreadQueue.h"

namespace engine {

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

struct Sink {
    std::mutex mutex;
    bool toStderr = true;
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
std::atomic<Verbosity> g_verbosity{Verbosity::Normal};

struct HandOverSlot {
    HandOverSlot() = default;
    HandOverSlot(const HandOverSlot&) = delete;
    HandOverSlot& operator=(const HandOverSlot&) = delete;
    ~HandOverSlot() { g_handedOver.fetch_sub(1); }
};

// Raising state of the main thread: a line written by a handler waits in
// `nested` until the current line has reached every handler.
bool g_raising = false;
std::deque<Message> g_nested;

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
        if (!subscriber->live.load()) continue;
        try {
            subscriber->handler(m.condition, m.stackTrace, m.type);
        } catch (const std::exception& e) {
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
    for (std::size_t n = 0; !g_nested.empty() && n < Log::kMaxNested; ++n) {
        Message next = std::move(g_nested.front());
        g_nested.pop_front();
        Deliver(next);
    }
    g_nested.clear();
    g_raising = false;
}

}  // namespace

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
    Write(type, text, {});
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    Sink& sink = TheSink();
    std::vector<std::shared_ptr<Listener>> listeners;
    bool raise = false;
    {
        std::lock_guard lock(sink.mutex);
        if (sink.toStderr) {
            std::fprintf(stderr, "%s: %.*s\n", LogTypeName(type), static_cast<int>(text.size()), text.data());
            if (!stackTrace.empty())
                std::fprintf(stderr, "%.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
        }
        if (sink.file.is_open()) {
            sink.file << LogTypeName(type) << ": " << text << '\n';
            if (!stackTrace.empty()) sink.file << stackTrace << '\n';
            sink.file.flush();
        }
        for (LogCapture::State* capture : sink.captures) {
            std::lock_guard captureLock(capture->mutex);
            capture->entries.push_back({type, std::string(text)});
        }
        listeners.reserve(sink.listeners.size());
        for (auto& entry : sink.listeners) listeners.push_back(entry.second);
        raise = !sink.messageHandlers.empty();
    }
    for (auto& listener : listeners) (*listener)(type, text);
    if (!raise) return;
    Message m{std::string(text), std::string(stackTrace), type};
    if (OnMainThread()) {
        Raise(std::move(m));
    } else if (g_handedOver.fetch_add(1) < kMaxHandedOver) {
        // The slot frees when the work is gone, run or cleared from the queue.
        auto slot = std::make_shared<HandOverSlot>();
        MainThreadQueue::Instance().Post([m = std::move(m), slot]() mutable {
            // The queue is drained by the frame driver; a drain elsewhere
            // must not raise the event off the main thread.
            if (OnMainThread()) Raise(std::move(m));
        });
    } else {
        g_handedOver.fetch_sub(1);
    }
}

bool Log::SetFile(const std::filesystem::path& path) {
    Sink& sink = TheSink();
    bool failed = false;
    {
        std::lock_guard lock(sink.mutex);
        if (sink.file.is_open()) sink.file.close();
        if (path.empty()) return true;
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        sink.file.open(path, std::ios::app | std::ios::binary);
        failed = !sink.file.is_open();
    }
    if (failed) Warning("cannot open log file " + path.string());
    return !failed;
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

LogCapture::~LogCapture() {
    {
        std::lock_guard lock(TheSink().mutex);
        std::erase(TheSink().captures, state_);
    }
    delete state_;
}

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

bool LogCapture::Contains(std::string_view needle) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& e : state_->entries)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

}  // namespace engine
