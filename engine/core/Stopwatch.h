#pragma once
// A monotonic stopwatch. It reads a tick source in nanoseconds, the steady
// clock by default; tests give it a source they advance by hand.

#include <cstdint>
#include <functional>

namespace engine {

class Stopwatch {
public:
    using Source = std::function<std::int64_t()>;  // Monotonic nanoseconds.

    static std::int64_t SteadyNanoseconds();

    explicit Stopwatch(Source source = SteadyNanoseconds);

    void Start();    // Runs on from the time already measured.
    void Stop();     // Keeps the time measured so far.
    void Reset();    // Stops and forgets the time measured.
    void Restart();  // Forgets the time measured and runs from zero.
    bool IsRunning() const { return running_; }
    std::int64_t ElapsedNanoseconds() const;
    std::int64_t ElapsedMilliseconds() const { return ElapsedNanoseconds() / 1000000; }

private:
    Source source_;               // Where the ticks come from.
    std::int64_t startedAt_ = 0;  // Source reading at the last start.
    std::int64_t banked_ = 0;     // Time measured before the last start.
    bool running_ = false;        // Measuring now.
};

}  // namespace engine
