#pragma once
// Progress of long work: nothing for the first second, then one line
// ("worldtool: sampling columns: 1200 of 360000 (0%)") at most once a
// second. On a terminal stderr the line is updated in place; elsewhere each
// report is a line of its own. A caller may send the lines somewhere else
// instead (the host logs its download progress).
//
// Update is cheap (a clock read), so it may be called once per unit of
// work. One reporter belongs to one thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Progress {
public:
    enum class Unit {
        Count,  // "1200 of 360000 (0%)"
        Bytes,  // "0.8 of 1.5 MB (420.5 KB/s)": B, KB, MB or GB by the total (and the rate)
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Receives each line; `last` marks the line of Finish.
    using Sink = std::function<void(std::string_view line, bool last)>;

    // `label` names the work ("worldtool: sampling columns"); `total` 0: unknown.
    Progress(std::string label, std::uint64_t total, Unit unit = Unit::Count);
    // Tests and callers with their own output: a clock and where the lines go.
    Progress(std::string label, std::uint64_t total, Unit unit, Sink sink, Clock clock);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void SetTotal(std::uint64_t total) { total_ = total; }
    void Update(std::uint64_t done);
    // Ends an in-place line with the final count; nothing otherwise (and
    // nothing at all for work that ended within the first second).
    void Finish();

    // Every reporter of the process; off also while the log's verbosity is
    // Quiet (-q).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // One report as it reads.
    static std::string Line(std::string_view label, std::uint64_t done, std::uint64_t total, Unit unit,
                            double seconds);

    static constexpr std::chrono::milliseconds kFirstAfter{1000};  // First line after this long.
    static constexpr std::chrono::milliseconds kEvery{1000};       // At most one line this often.

private:
    void Emit(bool last);

    std::string label_;
    std::uint64_t total_;
    Unit unit_;
    Sink sink_;    // Null: stderr.
    Clock clock_;  // Null: the steady clock.
    std::chrono::steady_clock::time_point start_, lastLine_;
    std::uint64_t done_ = 0;
    bool shown_ = false;     // A line went out.
    bool finished_ = false;  // Finish ran.
};

}  // namespace engine
