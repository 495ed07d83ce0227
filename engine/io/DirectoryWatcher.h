#pragma once
// Watches one folder (not its sub-folders) for files that change, appear or
// disappear. A thread of its own reads the system's notifications and hands
// each event to the engine main-thread queue, so the handler always runs on
// the thread that drains the queue (the frame driver's). Renames are not
// reported. Construction, Start, Stop and the handler belong to the main
// thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

// A folder that cannot be watched; the message names the folder.
class WatcherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FileChange { Changed, Created, Deleted };

struct FileChangeEvent {
    FileChange change;  // What happened.
    std::string name;   // The file's name in the folder; empty when the system lost events.
};

class DirectoryWatcher {
public:
    using Handler = std::function<void(const FileChangeEvent&)>;
    // Events that may wait in the main-thread queue at once. Beyond that the
    // watcher hands over one Changed event with an empty name instead.
    static constexpr std::size_t kMaxHandedOver = 10000;

    // `filter` is a file-name pattern ("*.lua"); "", "*" and "*.*" match
    // every name. Throws WatcherError when `directory` is not a folder.
    DirectoryWatcher(std::filesystem::path directory, std::string filter = "*");
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    void SetHandler(Handler handler);
    // Starts reporting changes made from now on. Throws WatcherError when the
    // system refuses to watch the folder. Does nothing while running.
    void Start();
    // Stops the thread; events it handed over and not yet run are dropped.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    const std::filesystem::path& Directory() const { return directory_; }
    const std::string& Filter() const { return filter_; }
    static bool Matches(std::string_view filter, std::string_view name);

    struct Shared;  // Internal: the state that queued events share.

private:
    void ReadLoop(int inotifyFd, int wakeFd, std::uint64_t generation);
    void HandOver(const FileChangeEvent& event, std::uint64_t generation);

    std::filesystem::path directory_;  // The folder watched.
    std::string filter_;               // File-name pattern.
    std::shared_ptr<Shared> shared_;   // Handler and run state, also held by queued events.
    std::thread thread_;               // Reads the notifications while running.
    int inotifyFd_ = -1;               // The system watch, while running.
    int wakeFd_ = -1;                  // Wakes the thread to stop.
};

}  // namespace engine
