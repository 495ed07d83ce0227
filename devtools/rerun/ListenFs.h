#pragma once
// Watches one folder and calls back on the thread that polls it, at once or
// once the changes have settled for a delay: the owner builds it, starts it
// and polls Update once a frame on the main thread.

#include <functional>
#include <mutex>
#include <string>

#include "engine/core/Stopwatch.h"
#include "engine/io/DirectoryWatcher.h"

namespace Aio {

using FsChangedHandler = std::function<void()>;

class ListenFs {
public:
    // Watches `path` for files matching `filter` ("*.lua"); `delayMillis` 0
    // calls back at the first poll after a change. Throws
    // engine::WatcherError naming the path when it is not a folder, and
    // std::invalid_argument for a negative delay. `clock` replaces the
    // stopwatch's steady clock (tests).
    ListenFs(const std::string& path, const std::string& filter, int delayMillis,
             engine::Stopwatch::Source clock = {});
    ListenFs(const ListenFs&) = delete;
    ListenFs& operator=(const ListenFs&) = delete;

    // Starts reporting changes.
    void Watch();
    // A change, created or deleted file (renames are not watched).
    void OnChanged(const engine::FileChangeEvent& e);
    // The owner's per-frame poll; the callback runs inside it.
    void Update();

    FsChangedHandler ChangedHander;  // Called once per settled burst of changes; unset: changes stay pending.

private:
    void Call();

    int _delay;                         // Settle time in milliseconds; 0: at once.
    engine::Stopwatch _stopwatch;       // Time since the last poll that saw a change.
    engine::DirectoryWatcher _watcher;  // The folder watch.
    std::mutex _lock;                   // Guards _changed.
    bool _changed = false;              // A change arrived since the last poll took it.
    bool _inChangeDelay = false;        // A settle period runs.
};

}  // namespace Aio
