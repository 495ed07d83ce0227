/*
 * Turns file change notifications into a callback run from Update, merging bursts into one call.
 * The watcher's handler just sets a flag under the lock; Update takes it and waits until no change
 * has been seen for the whole delay.
 */
#include "devtools/rerun/ListenFs.h"

#include <stdexcept>
#include <utility>

namespace Aio {

ListenFs::ListenFs(const std::string& path, const std::string& filter, int delayMillis,
                   engine::Stopwatch::Source clock)
    : _delay(delayMillis), _stopwatch(std::move(clock)), _watcher(path, filter) {
    if (delayMillis < 0) throw std::invalid_argument("ListenFs: the delay must not be negative");
    _watcher.SetHandler([this](const engine::FileChangeEvent& e) { OnChanged(e); });
}

void ListenFs::Watch() {
    _watcher.Start();
}

void ListenFs::OnChanged(const engine::FileChangeEvent&) {
    std::lock_guard lock(_lock);
    _changed = true;
}

void ListenFs::Call() {
    // A copy: the callback may replace itself.
    const FsChangedHandler handler = ChangedHander;
    handler();
}

void ListenFs::Update() {
    // Returning before the flag is taken keeps a pending change until a callback is set.
    if (!ChangedHander) return;
    bool changed;
    {
        std::lock_guard lock(_lock);
        changed = std::exchange(_changed, false);
    }
    if (_delay == 0) {
        if (changed) Call();
        return;
    }
    if (changed) {
        _inChangeDelay = true;
        // Each change restarts the wait: with a delay of 200, changes picked up at 0 and 150 ms
        // lead to one call, at the first Update from 350 ms on.
        _stopwatch.Restart();
    } else if (_inChangeDelay && _stopwatch.ElapsedMilliseconds() >= _delay) {
        _inChangeDelay = false;
        Call();
    }
}

}  // namespace Aio
