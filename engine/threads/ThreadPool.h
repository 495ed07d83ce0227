#pragma once
// A small pool of worker threads running fire-and-forget items. An item
// that has a result to hand back enqueues its own completion wherever its
// owner drains it; the pool itself returns nothing and never calls back.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
public:
    using Item = std::function<void()>;

    explicit ThreadPool(int threadCount = 1);
    // Runs every item already queued, then joins the threads.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues an item. An exception escaping an item is written to the
    // engine's exception log; the thread goes on with the next item.
    void QueueUserWorkItem(Item item);

    // Items queued and not yet started.
    int PendingCount() const;
    int ThreadCount() const { return static_cast<int>(threads_.size()); }

    // The engine's shared pool (one thread), started on first use.
    static ThreadPool& Shared();

private:
    void Run();

    std::vector<std::thread> threads_;  // The workers.
    std::deque<Item> items_;            // Queued items, oldest first.
    mutable std::mutex lock_;           // Guards items_ and stopping_.
    std::condition_variable wake_;      // Signalled on a new item or on stop.
    bool stopping_ = false;             // Set by the destructor.
};

}  // namespace engine
