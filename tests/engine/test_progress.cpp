// Progress of long work: silent for the first second, then at most one
// line a second, off when the process is quiet; and how a report reads.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/log/Progress.h"

namespace {

using engine::Progress;
using namespace std::chrono_literals;

// Stands in for the clock and the output, so tests move time by hand instead of sleeping. Both
// callbacks capture this: the FakeRun must stay in place and outlive the Progress it makes.
struct FakeRun {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::string> lines;
    Progress Make(std::uint64_t total, Progress::Unit unit = Progress::Unit::Count) {
        // The line arrives as a view, so it is copied into a string to remain valid after the
        // callback returns.
        return Progress("baking", total, unit, [this](std::string_view line, bool) { lines.emplace_back(line); },
                        [this] { return now; });
    }
};

TEST(Progress, FirstLineAfterASecondThenAtMostOneASecond) {
    FakeRun run;
    Progress p = run.Make(100);
    // (time since the start in ms, count reached)
    const std::pair<int, int> steps[] = {{0, 1}, {400, 5}, {999, 9}, {1000, 10}, {1500, 15},
                                         {1999, 19}, {2000, 20}, {2100, 21}, {3500, 35}};
    for (const auto& [ms, done] : steps) {
        // Set from the start rather than added up, so the milliseconds in the table are absolute.
        run.now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
        p.Update(static_cast<std::uint64_t>(done));
    }
    // Adds no line here: the count of 35 was already reported at 3500 ms. The earlier lines fall
    // at 1000 and 2000, while 2100 comes only 100 ms after a report and is dropped.
    p.Finish();
    EXPECT_EQ(run.lines, (std::vector<std::string>{"baking: 10 of 100 (10%)", "baking: 20 of 100 (20%)",
                                                   "baking: 35 of 100 (35%)"}));
}

TEST(Progress, WorkWithinTheFirstSecondSaysNothingAndQuietSilencesAll) {
    FakeRun quick;
    {
        Progress p = quick.Make(3);
        for (int i = 1; i <= 3; ++i) {
            // Three steps end at 600 ms, inside the silent first second. The enclosing block
            // destroys the Progress before the check, so a line from its destructor would be
            // noticed too.
            quick.now += 200ms;
            p.Update(static_cast<std::uint64_t>(i));
        }
    }
    EXPECT_TRUE(quick.lines.empty());

    FakeRun quiet;
    // The switch is process-wide and must be turned on again below, or later tests would get no
    // lines.
    Progress::SetEnabled(false);
    {
        Progress p = quiet.Make(10);
        for (int i = 1; i <= 10; ++i) {
            quiet.now += 1s;
            p.Update(static_cast<std::uint64_t>(i));
        }
    }
    Progress::SetEnabled(true);
    EXPECT_TRUE(quiet.lines.empty());
}

TEST(Progress, ReportsReadAsCountsOrBytesWithTheRate) {
    using U = Progress::Unit;
    const struct {
        // A total of 0 means the total is unknown: the line then shows only what is done, without
        // "of" or a percentage.
        std::uint64_t done, total;
        U unit;
        double seconds;
        const char* line;
    } cases[] = {
        {1200, 360000, U::Count, 2, "work: 1200 of 360000 (0%)"},
        {360000, 360000, U::Count, 2, "work: 360000 of 360000 (100%)"},
        {7, 0, U::Count, 2, "work: 7"},
        {800000, 1500000, U::Bytes, 2, "work: 0.8 of 1.5 MB (400.0 KB/s)"},
        {9, 18, U::Bytes, 3, "work: 9 of 18 B (3 B/s)"},
        {2048, 0, U::Bytes, 1, "work: 2.0 KB (2.0 KB/s)"},
        {0, 3000000000, U::Bytes, 0, "work: 0.0 of 3.0 GB (0 B/s)"},
    };
    // Byte sizes step by 1000 and both amounts use the total's unit: 800000 of 1500000 reads 0.8
    // of 1.5 MB, and over 2 seconds gives 400.0 KB/s. Percentages are cut to whole numbers, so
    // 1200 of 360000 is 0%. Zero seconds yields a rate of 0 instead of a division by zero.
    for (const auto& c : cases)
        EXPECT_EQ(Progress::Line("work", c.done, c.total, c.unit, c.seconds), c.line);
}

}  // namespace
