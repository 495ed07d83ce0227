#pragma once
// The one hand-over from other threads to the main thread: a first-in
// first-out queue under a single lock of its own. No operation calls out while
// holding the lock, so the queue never takes part in a lock cycle; items run
// on the thread that took them out, after the lock is released.

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace Aio {

// A unit of work without arguments or result.
using IoAction = std::function<void()>;

template <typename T>
class ConcurrentQueue {
public:
    ConcurrentQueue() = default;
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    void Enqueue(T item) {
        std::lock_guard lock(_obj);
        _inner.push_back(std::move(item));
    }

    // Takes the oldest item; on an empty queue gives the empty value and false.
    bool TryDequeue(T& item) {
        std::unique_lock lock(_obj);
        if (_inner.empty()) {
            lock.unlock();
            item = T{};
            return false;
        }
        T taken = std::move(_inner.front());
        _inner.pop_front();
        lock.unlock();
        // Assigning may run the old item's destructor (a captured callback
        // owner, say): do it outside the lock.
        item = std::move(taken);
        return true;
    }

    int Count() const {
        std::lock_guard lock(_obj);
        return static_cast<int>(_inner.size());
    }

    void Clear() {
        std::deque<T> dropped;
        {
            std::lock_guard lock(_obj);
            dropped.swap(_inner);
        }
        // Items are destroyed outside the lock for the same reason.
    }

private:
    std::deque<T> _inner;     // The items, oldest first.
    mutable std::mutex _obj;  // Private lock of this queue.
};

}  // namespace Aio
