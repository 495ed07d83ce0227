#pragma once
// The engine main-thread queue: the one place where other threads hand work
// to the main thread. Post from any thread; the frame driver drains it once a
// frame, right after the clocks advance.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& Instance();

    void Post(std::function<void()> work);
    // Runs the work posted before the call, in posting order, on the calling
    // thread. Work posted while draining waits for the next drain, so a
    // callback that posts again cannot stall the frame. An exception thrown by
    // one item is logged and the rest still run. Returns the number run.
    std::size_t Drain();
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;  // Pending work, oldest first.
};

}  // namespace engine
