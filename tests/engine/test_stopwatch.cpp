// The monotonic stopwatch on a hand-driven tick source.

#include <gtest/gtest.h>

#include "engine/core/Stopwatch.h"

namespace {

TEST(Stopwatch, MeasuresOnlyWhileRunningAndRestartsFromZero) {
    std::int64_t now = 1'000'000'000;
    // The source reads now by reference, so each change below is seen at the next call, and now
    // must outlive the stopwatch.
    engine::Stopwatch w([&] { return now; });
    EXPECT_FALSE(w.IsRunning());
    now += 5'000'000;
    EXPECT_EQ(w.ElapsedMilliseconds(), 0);  // not started

    w.Start();
    now += 250'000'000;
    // Ticks are nanoseconds: 250,000,000 / 1,000,000 = 250 ms.
    EXPECT_EQ(w.ElapsedMilliseconds(), 250);
    w.Stop();
    now += 1'000'000'000;
    EXPECT_EQ(w.ElapsedMilliseconds(), 250);  // stopped time does not count
    w.Start();
    now += 100'000'000;
    EXPECT_EQ(w.ElapsedMilliseconds(), 350);  // runs on from what it had

    w.Restart();
    // Restart drops the 350 ms but keeps the stopwatch running, so the next advance counts without
    // another Start.
    EXPECT_EQ(w.ElapsedNanoseconds(), 0);
    now += 499'999'999;
    // Milliseconds are cut off, not rounded to 500.
    EXPECT_EQ(w.ElapsedMilliseconds(), 499);
    w.Reset();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.ElapsedNanoseconds(), 0);
}

TEST(Stopwatch, ASourceThatStepsBackNeverGivesNegativeTime) {
    std::int64_t now = 10'000'000;
    engine::Stopwatch w([&] { return now; });
    w.Start();
    now -= 5'000'000;
    // The raw difference is -5,000,000, which is held at 0.
    EXPECT_EQ(w.ElapsedNanoseconds(), 0);
}

TEST(Stopwatch, TheDefaultSourceIsTheSteadyClock) {
    engine::Stopwatch w;
    w.Start();
    const std::int64_t a = w.ElapsedNanoseconds();
    const std::int64_t b = w.ElapsedNanoseconds();
    EXPECT_GE(a, 0);
    // Two readings may fall on the same tick, so equality is allowed.
    EXPECT_GE(b, a);
}

}  // namespace
