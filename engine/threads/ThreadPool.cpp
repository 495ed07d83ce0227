/*
 * Worker threads take items from one locked queue and run them outside the lock, so an item may
 * queue further work. Queuing wakes one worker; destruction sets the stop flag, wakes them all and
 * joins, and a worker leaves only once the queue is empty.
 */
#include "engine/threads/ThreadPool.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace engine {

ThreadPool::ThreadPool(int threadCount) {
    if (threadCount < 1) threadCount = 1;
    threads_.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i)
        threads_.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void ThreadPool::QueueUserWorkItem(Item item) {
    if (!item) return;
    {
        std::lock_guard guard(lock_);
        items_.push_back(std::move(item));
    }
    wake_.notify_one();
}

int ThreadPool::PendingCount() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(items_.size());
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(1);
    return pool;
}

void ThreadPool::Run() {
    for (;;) {
        Item item;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || !items_.empty(); });
            // Drain what is queued even when stopping, so no queued work is lost.
            if (items_.empty()) return;
            item = std::move(items_.front());
            items_.pop_front();
        }
        // An exception leaving the thread's function would terminate the whole program.
        try {
            item();
        } catch (const std::exception& e) {
            Log::Exception(std::string("ThreadPool item failed: ") + e.what());
        } catch (...) {
            Log::Exception("ThreadPool item failed");
        }
    }
}

}  // namespace engine
