/*
 * Throttles progress reports for long work and formats them as text. Update stores the count and,
 * when enough time has passed, calls Emit, which builds the text with Line and hands it to the
 * sink or to the log's stderr. Finish ends an in-place line and turns later updates into no-ops.
 * The on/off switch is one atomic shared by the process; the other state belongs to a single
 * reporter and has no lock.
 */
#include "engine/log/Progress.h"

#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace engine {

namespace {

std::atomic<bool> g_enabled{true};

// A byte count in the unit that suits `scale` (the total, when known).
std::string InUnit(std::uint64_t bytes, std::uint64_t scale) {
    // The unit follows `scale`, not `bytes`, so both numbers of a line share it: 800000 with scale
    // 1500000 gives "0.8", next to "1.5" for the total.
    if (scale >= 1000000000) return fmt::format("{:.1f}", static_cast<double>(bytes) / 1e9);
    if (scale >= 1000000) return fmt::format("{:.1f}", static_cast<double>(bytes) / 1e6);
    if (scale >= 1000) return fmt::format("{:.1f}", static_cast<double>(bytes) / 1e3);
    return std::to_string(bytes);
}

const char* UnitName(std::uint64_t scale) {
    return scale >= 1000000000 ? "GB" : scale >= 1000000 ? "MB" : scale >= 1000 ? "KB" : "B";
}

}  // namespace

Progress::Progress(std::string label, std::uint64_t total, Unit unit)
    : Progress(std::move(label), total, unit, nullptr, nullptr) {}

Progress::Progress(std::string label, std::uint64_t total, Unit unit, Sink sink, Clock clock)
    : label_(std::move(label)), total_(total), unit_(unit), sink_(std::move(sink)), clock_(std::move(clock)) {
    start_ = clock_ ? clock_() : std::chrono::steady_clock::now();
    lastLine_ = start_;
}

Progress::~Progress() {
    Finish();
}

void Progress::SetEnabled(bool enabled) {
    g_enabled.store(enabled);
}

bool Progress::Enabled() {
    return g_enabled.load() && Log::GetVerbosity() != Verbosity::Quiet;
}

std::string Progress::Line(std::string_view label, std::uint64_t done, std::uint64_t total, Unit unit,
                           double seconds) {
    if (unit == Unit::Bytes) {
        // A duration of zero gives rate 0 instead of a division by zero.
        const auto rate = static_cast<std::uint64_t>(seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
        const std::uint64_t scale = total > 0 ? total : done;
        const std::string of = total > 0 ? " of " + InUnit(total, scale) : "";
        return fmt::format("{}: {}{} {} ({} {}/s)", label, InUnit(done, scale), of, UnitName(scale),
                           InUnit(rate, rate), UnitName(rate));
    }
    if (total == 0) return fmt::format("{}: {}", label, done);
    // Rounds down, so 1200 of 360000 is 120000 / 360000 = 0%. A count past the total stays at 100.
    const std::uint64_t percent = done >= total ? 100 : done * 100 / total;
    return fmt::format("{}: {} of {} ({}%)", label, done, total, percent);
}

void Progress::Update(std::uint64_t done) {
    if (finished_) return;
    // Stored before the early returns, so the line from Finish has the latest count even if the
    // throttle dropped its report.
    done_ = done;
    if (!Enabled()) return;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    if (now - start_ < kFirstAfter) return;
    // The gap counts only once a line went out; the first one waits for kFirstAfter alone.
    if (shown_ && now - lastLine_ < kEvery) return;
    lastLine_ = now;
    Emit(false);
}

void Progress::Finish() {
    if (finished_) return;
    finished_ = true;
    // Only an in-place line needs its end; elsewhere the last report stands.
    if (shown_ && Enabled() && !sink_ && Log::StderrIsTerminal()) Emit(true);
}

void Progress::Emit(bool last) {
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const std::string line = Line(label_, done_, total_, unit_, seconds);
    shown_ = true;
    if (sink_) {
        sink_(line, last);
        return;
    }
    Log::WriteProgressLine(line, Log::StderrIsTerminal(), last);
}

}  // namespace engine
