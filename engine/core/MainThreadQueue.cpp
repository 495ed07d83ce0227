/*
 * Work is appended under one mutex and taken out in a single swap, so items run with the lock
 * released and may themselves call Post, Count or Clear without a deadlock.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // From here Count no longer includes this batch and Clear cannot cancel it; both see just
        // what is posted later.
        batch.swap(items_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(std::string("main-thread work failed: ") + e.what());
        } catch (...) {
            Log::Exception("main-thread work failed: unknown exception");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

}  // namespace engine
