/*
 * Elapsed time is a banked total plus the span since the last start, so a stopped watch answers
 * without reading its source.
 */
#include "engine/core/Stopwatch.h"

#include <chrono>
#include <utility>

namespace engine {

std::int64_t Stopwatch::SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Stopwatch::Stopwatch(Source source) : source_(source ? std::move(source) : Source(SteadyNanoseconds)) {}

void Stopwatch::Start() {
    if (running_) return;
    startedAt_ = source_();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    // Must come before running_ is cleared, or the current span would be lost: with 5 banked, a
    // start at 100 and a reading of 130, this banks 35.
    banked_ = ElapsedNanoseconds();
    running_ = false;
}

void Stopwatch::Reset() {
    banked_ = 0;
    running_ = false;
}

void Stopwatch::Restart() {
    banked_ = 0;
    startedAt_ = source_();
    running_ = true;
}

std::int64_t Stopwatch::ElapsedNanoseconds() const {
    if (!running_) return banked_;
    const std::int64_t now = source_();
    // A source that steps back (a test's, say) never makes time negative.
    return banked_ + (now > startedAt_ ? now - startedAt_ : 0);
}

}  // namespace engine
