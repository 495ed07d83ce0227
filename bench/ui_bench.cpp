// The virtualised table view under a fling: a list of 100 000 rows of 40 in
// a 720 high view (a phone screen: 18 to 19 rows live) scrolled 1 to 5 rows
// per frame, down to the end and back. Each iteration is one frame's
// refresh of the live rows plus the layout (and graphics) it causes:
//
//   BM_FlingRefresh   the table view's own refresh: only the rows at the two
//                     ends change;
//   BM_FlingRebuild   the same fling with the range rebuilt from scratch
//                     every frame (every live row back to the pool and
//                     filled again), the reference.
//
// The machine is shared, so the pair runs interleaved with repetitions in
// one process; the min and median of the per-repetition ratios are printed
// at the end, with the number of cells made against the visible rows.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/canvas/Canvas.h"
#include "tools/uisim/TableScene.h"

namespace {

constexpr int kItems = 100000;
constexpr float kRow = 40;
constexpr float kView = 720;
// Rows moved per frame: a fling that speeds up and slows down.
constexpr int kSteps[] = {1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 1, 3};

struct FlingResult {
    std::size_t cells = 0;  // Template copies made.
    int maxVisible = 0;     // Most rows live at once.
};
std::map<std::string, FlingResult> results;

template <bool Rebuild>
void Fling(benchmark::State& state) {
    engine::Log::SetStderr(false);
    uisim::TableScene scene({kRow, kView, 0});
    Brisel::TableView& tv = *scene.table;
    tv.SetItemCount(kItems);
    scene.world.Tick(1.0f / 30);
    const float end = tv.GetScrollYForRow(tv.rowCount() - 1, true);
    float y = 0, dir = 1;
    std::size_t step = 0;
    int maxVisible = 0;
    for (auto _ : state) {
        y += dir * kRow * static_cast<float>(kSteps[step++ % std::size(kSteps)]);
        if (y >= end || y <= 0) {
            y = std::clamp(y, 0.0f, end);
            dir = -dir;
        }
        tv.SetScrollY(y);
        if constexpr (Rebuild)
            tv.RecalculateVisibleRowsFromScratch();
        else
            tv.RefreshVisibleRows();
        engine::Canvas::ForceUpdateCanvases();
        maxVisible = std::max(maxVisible, tv.visibleRowRange().count);
    }
    state.counters["cells"] = static_cast<double>(tv.createdCellCount());
    state.counters["visible"] = maxVisible;
    results[Rebuild ? "rebuild" : "refresh"] = {tv.createdCellCount(), maxVisible};
}

void BM_FlingRefresh(benchmark::State& state) {
    Fling<false>(state);
}
BENCHMARK(BM_FlingRefresh)->Unit(benchmark::kMicrosecond);

void BM_FlingRebuild(benchmark::State& state) {
    Fling<true>(state);
}
BENCHMARK(BM_FlingRebuild)->Unit(benchmark::kMicrosecond);

// Console output plus every repetition's time per frame.
class PairReporter : public benchmark::ConsoleReporter {
public:
    PairReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, std::vector<double>> nsPerFrame;  // By benchmark, in run order.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nsPerFrame[run.run_name.function_name].push_back(run.GetAdjustedRealTime() * 1e3);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Flags given on the command line come later and win.
    std::string reps = "--benchmark_repetitions=7",
                interleave = "--benchmark_enable_random_interleaving=true",
                minTime = "--benchmark_min_time=0.2";
    std::vector<char*> args{argv[0], reps.data(), interleave.data(), minTime.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ours = reporter.nsPerFrame["BM_FlingRefresh"];
    const auto& ref = reporter.nsPerFrame["BM_FlingRebuild"];
    const std::size_t pairs = std::min(ours.size(), ref.size());
    if (pairs > 0) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < pairs; ++i)
            ratios.push_back(ours[i] / ref[i]);
        std::sort(ratios.begin(), ratios.end());
        std::printf(
            "\nrefresh / rebuild per frame over %zu repetitions: min %.3f, median %.3f (target <= 0.5)\n",
            pairs, ratios.front(), ratios[ratios.size() / 2]);
    }
    for (const auto& [name, r] : results)
        std::printf("%s: %zu cells made, at most %d rows visible (target <= visible + 1)\n", name.c_str(),
                    r.cells, r.maxVisible);
    benchmark::Shutdown();
    return 0;
}
