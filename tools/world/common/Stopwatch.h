#pragma once
// Wall-clock timing of a bake's phases for its log lines.

#include <chrono>
#include <cstdint>

namespace GridEditor {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    void Restart() { start_ = std::chrono::steady_clock::now(); }
    // Whole milliseconds since the start.
    std::int64_t ElapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_;  // When timing began.
};

}  // namespace GridEditor
