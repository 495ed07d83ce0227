#include "engine/log/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace engine {

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

namespace {

struct Sink {
    std::mutex mutex;
    bool toStderr = true;
    std::ofstream file;
    std::vector<LogCapture::State*> captures;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Log::Listener>>> listeners;
    std::uint64_t nextListener = 1;
};

Sink& TheSink() {
    static Sink* sink = new Sink();  // never destroyed: threads may log during exit
    return *sink;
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
    Sink& sink = TheSink();
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(sink.mutex);
        if (sink.toStderr) {
            std::fprintf(stderr, "%s: %.*s\n", LogTypeName(type), static_cast<int>(text.size()), text.data());
        }
        if (sink.file.is_open()) {
            sink.file << LogTypeName(type) << ": " << text << '\n';
            sink.file.flush();
        }
        for (LogCapture::State* capture : sink.captures) {
            std::lock_guard captureLock(capture->mutex);
            capture->entries.push_back({type, std::string(text)});
        }
        listeners.reserve(sink.listeners.size());
        for (auto& entry : sink.listeners) listeners.push_back(entry.second);
    }
    for (auto& listener : listeners) (*listener)(type, text);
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
