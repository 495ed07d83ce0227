/*
 * Carries inotify events from a reader thread to a handler on the main thread. Start opens the
 * descriptors and launches ReadLoop, which filters each record and passes it to HandOver; that
 * posts a closure to the MainThreadQueue, and Deliver calls the handler when the queue runs it.
 * The closures hold the Shared block instead of the watcher, so they can run after the watcher is
 * destroyed. Every run has its own generation number, which ties an event to the Start that
 * produced it.
 */
#include "engine/io/DirectoryWatcher.h"

#include <fnmatch.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"

namespace engine {

struct DirectoryWatcher::Shared {
    Handler handler;                           // Main thread only.
    std::atomic<std::uint64_t> generation{0};  // Bumped by every Start and Stop; stale events are dropped.
    std::atomic<std::size_t> handedOver{0};    // Events waiting in the main-thread queue.
    std::atomic<bool> overflowQueued{false};   // A lost-events report waits in the queue.
};

namespace {

// Renames are left out on purpose: the owners only care about content.
constexpr std::uint32_t kWatchMask =
    IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_ONLYDIR | IN_EXCL_UNLINK;

std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Frees a hand-over slot when the queued work is gone, run or cleared.
struct Slot {
    explicit Slot(std::shared_ptr<DirectoryWatcher::Shared> s) : shared(std::move(s)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot();
    std::shared_ptr<DirectoryWatcher::Shared> shared;  // The watcher's state.
};

void Deliver(DirectoryWatcher::Shared& shared, std::uint64_t generation, const FileChangeEvent& event) {
    if (shared.generation.load() != generation) return;
    // A copy: the handler may replace itself.
    if (DirectoryWatcher::Handler handler = shared.handler) handler(event);
}

}  // namespace

Slot::~Slot() {
    shared->handedOver.fetch_sub(1);
}

DirectoryWatcher::DirectoryWatcher(std::filesystem::path directory, std::string filter)
    : directory_(std::move(directory)), filter_(std::move(filter)), shared_(std::make_shared<Shared>()) {
    std::error_code ec;
    if (!std::filesystem::exists(directory_, ec))
        throw WatcherError("cannot watch " + Quoted(directory_) + ": no such folder");
    if (!std::filesystem::is_directory(directory_, ec))
        throw WatcherError("cannot watch " + Quoted(directory_) + ": not a folder");
}

// Stop joins the reader first. Queued closures may still hold the shared state, so the handler is
// cleared here to release what it captured now and not when the last closure goes.
DirectoryWatcher::~DirectoryWatcher() {
    Stop();
    shared_->handler = nullptr;
}

void DirectoryWatcher::SetHandler(Handler handler) {
    shared_->handler = std::move(handler);
}

void DirectoryWatcher::Start() {
    if (Running()) return;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) throw WatcherError("cannot watch " + Quoted(directory_) + ": " + std::strerror(errno));
    if (inotify_add_watch(fd, directory_.c_str(), kWatchMask) < 0) {
        // Saved at once, because close may overwrite errno before the message is built.
        const int err = errno;
        ::close(fd);
        throw WatcherError("cannot watch " + Quoted(directory_) + ": " + std::strerror(err));
    }
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        const int err = errno;
        ::close(fd);
        throw WatcherError("cannot watch " + Quoted(directory_) + ": " + std::strerror(err));
    }
    inotifyFd_ = fd;
    wakeFd_ = wake;
    // fetch_add returns the old value, so the plus one gives this run's own number: the first
    // Start gets 1, the Stop after it moves the counter to 2, and events marked 1 no longer match.
    const std::uint64_t generation = shared_->generation.fetch_add(1) + 1;
    thread_ = std::thread([this, fd, wake, generation] { ReadLoop(fd, wake, generation); });
}

void DirectoryWatcher::Stop() {
    if (!Running()) return;
    // Bumped before the join, so whatever the thread still hands over while it winds down is
    // already stale.
    shared_->generation.fetch_add(1);
    const std::uint64_t one = 1;
    // The thread waits in poll without a timeout; in a quiet folder this write is what ends the
    // wait.
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    // The descriptors may be closed only after the join, since the thread polls and reads them
    // until it returns.
    thread_.join();
    ::close(inotifyFd_);
    ::close(wakeFd_);
    inotifyFd_ = wakeFd_ = -1;
}

bool DirectoryWatcher::Matches(std::string_view filter, std::string_view name) {
    // fnmatch would demand a dot for "*.*", so a name such as "Makefile" matches that filter only
    // through this shortcut.
    if (filter.empty() || filter == "*" || filter == "*.*") return true;
    return fnmatch(std::string(filter).c_str(), std::string(name).c_str(), 0) == 0;
}

void DirectoryWatcher::HandOver(const FileChangeEvent& event, std::uint64_t generation) {
    std::shared_ptr<Shared> shared = shared_;
    // fetch_add returns the count before this event: with 9999 waiting it takes the last place,
    // with 10000 it is refused and its increment undone.
    if (shared->handedOver.fetch_add(1) >= kMaxHandedOver) {
        shared->handedOver.fetch_sub(1);
        // The main thread is far behind: one report that events were lost
        // stands for all of them.
        if (!shared->overflowQueued.exchange(true))
            MainThreadQueue::Instance().Post([shared, generation] {
                // Cleared before the handler runs, so events lost during that call can queue a
                // fresh report.
                shared->overflowQueued.store(false);
                Deliver(*shared, generation, {FileChange::Changed, {}});
            });
        return;
    }
    // Copies of the closure share this one Slot, so the count taken above drops once per event.
    auto slot = std::make_shared<Slot>(shared);
    MainThreadQueue::Instance().Post(
        [slot, generation, event] { Deliver(*slot->shared, generation, event); });
}

void DirectoryWatcher::ReadLoop(int inotifyFd, int wakeFd, std::uint64_t generation) {
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Log::Error("watching " + Quoted(directory_) + " failed: " + std::strerror(errno));
            return;
        }
        if (fds[1].revents != 0) return;
        const ssize_t got = ::read(inotifyFd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            Log::Error("watching " + Quoted(directory_) + " failed: " + std::strerror(errno));
            return;
        }
        // One read can return several packed records. Each is a header followed by len bytes of
        // name, so the next one starts that much further on.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Bypasses the filter, because the names of the lost events are unknown.
                HandOver({FileChange::Changed, {}}, generation);
                continue;
            }
            if (e->mask & IN_IGNORED) {
                Log::Warning("stopped watching " + Quoted(directory_) + ": the folder is gone");
                return;
            }
            const std::string name = e->len > 0 ? std::string(e->name) : std::string();
            if (!Matches(filter_, name)) continue;
            if (e->mask & IN_CREATE)
                HandOver({FileChange::Created, name}, generation);
            else if (e->mask & IN_DELETE)
                HandOver({FileChange::Deleted, name}, generation);
            else if (e->mask & (IN_MODIFY | IN_ATTRIB))
                HandOver({FileChange::Changed, name}, generation);
        }
    }
}

}  // namespace engine
