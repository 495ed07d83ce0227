// Hand-over queue: order per producer, nothing lost under contention, Clear
// racing producers, and the drain pattern of the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/link/ConcurrentQueue.h"

using Aio::ConcurrentQueue;

TEST(ConcurrentQueue, EmptyQueueGivesFalseAndTheEmptyValueAtOnce) {
    ConcurrentQueue<int> q;
    // Starts non-zero so that the 0 checked below can only come from the failed TryDequeue
    // overwriting its argument.
    int item = 5;
    EXPECT_FALSE(q.TryDequeue(item));
    EXPECT_EQ(item, 0);
    ConcurrentQueue<Aio::IoAction> actions;
    // Non-empty for the same reason: a failed dequeue must not leave an old action behind that a
    // caller could run again.
    Aio::IoAction action = [] {};
    EXPECT_FALSE(actions.TryDequeue(action));
    EXPECT_FALSE(action);
    EXPECT_EQ(actions.Count(), 0);
}

TEST(ConcurrentQueue, SeveralProducersOneConsumerLoseNothingAndKeepEachProducersOrder) {
    constexpr int producers = 4, perProducer = 5000;
    ConcurrentQueue<std::pair<int, int>> q;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&q, p] {
            for (int i = 0; i < perProducer; ++i)
                q.Enqueue({p, i});
        });
    }
    // next[p] is the index due from producer p. Producers may interleave freely, but after {2, 0}
    // the next item from producer 2 must be {2, 1}; a gap, repeat or swap fails at once.
    std::vector<int> next(producers, 0);
    int received = 0;
    // Turns a lost item into a failed count below instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received < producers * perProducer && std::chrono::steady_clock::now() < deadline) {
        std::pair<int, int> item;
        // Empty here may just mean the producers are behind, so only the received count or the
        // deadline ends the loop.
        if (!q.TryDequeue(item)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(item.second, next[item.first]) << "producer " << item.first;
        ++next[item.first];
        ++received;
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(received, producers * perProducer);
    EXPECT_EQ(q.Count(), 0);
}

TEST(ConcurrentQueue, ClearDuringEnqueuesLeavesOnlyLaterItems) {
    ConcurrentQueue<int> q;
    std::atomic<bool> cleared{false};
    std::thread producer([&] {
        for (int i = 0; i < 20000; ++i)
            q.Enqueue(i);
    });
    // Ensures that item 0 is already queued when Clear runs.
    while (q.Count() < 100)
        std::this_thread::yield();
    q.Clear();
    cleared = true;
    // Joined before draining, so that an empty queue means the end and not a pause in production.
    producer.join();
    // What is left must be a run that ends with the last item and has no gaps.
    std::vector<int> left;
    int item;
    while (q.TryDequeue(item))
        left.push_back(item);
    ASSERT_TRUE(cleared);
    // Nothing left is valid too: the producer may have queued all 20000 items before Clear.
    if (!left.empty()) {
        EXPECT_EQ(left.back(), 19999);
        for (std::size_t i = 1; i < left.size(); ++i)
            ASSERT_EQ(left[i], left[i - 1] + 1);
        EXPECT_GT(left.front(), 0);
    }
}

TEST(ConcurrentQueue, DrainingRunsActionsThatArriveDuringTheDrain) {
    ConcurrentQueue<Aio::IoAction> q;
    std::vector<int> ran;
    // By the time this action adds 3, action 2 is already waiting, so the order is 1, 2, 3.
    q.Enqueue([&] {
        ran.push_back(1);
        q.Enqueue([&] { ran.push_back(3); });  // re-entrant: the lock is not held while running
    });
    q.Enqueue([&] { ran.push_back(2); });
    Aio::IoAction action;
    while (q.TryDequeue(action))
        action();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
