// The engine thread pool: items run on the workers, in order for one
// thread, a failing item is logged and does not stop the thread, and the
// destructor runs what is queued before it joins.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/threads/ThreadPool.h"

TEST(ThreadPool, RunsItemsInOrderOffTheCallerThreadAndSurvivesAFailure) {
    engine::LogCapture capture;
    std::mutex lock;
    std::vector<int> ran;
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    {
        engine::ThreadPool pool(1);
        EXPECT_EQ(pool.ThreadCount(), 1);
        for (int i = 0; i < 5; ++i) {
            pool.QueueUserWorkItem([&, i] {
                if (std::this_thread::get_id() == caller) offCaller = false;
                if (i == 2) throw std::runtime_error("boom");
                std::lock_guard guard(lock);
                ran.push_back(i);
            });
        }
        pool.QueueUserWorkItem({});  // an empty item is ignored
    }                                // joins after running everything queued
    EXPECT_TRUE(offCaller);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(ThreadPool, SeveralThreadsShareTheItems) {
    std::atomic<int> count{0};
    {
        engine::ThreadPool pool(3);
        EXPECT_EQ(pool.ThreadCount(), 3);
        for (int i = 0; i < 200; ++i)
            pool.QueueUserWorkItem([&] { count.fetch_add(1); });
    }
    EXPECT_EQ(count.load(), 200);
    EXPECT_EQ(engine::ThreadPool(0).ThreadCount(), 1);  // at least one thread
}
