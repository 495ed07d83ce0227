#pragma once
// What the pair benchmarks share: a console reporter that also keeps every
// repetition's time per benchmark (in the benchmark's own unit), and the
// min and median of the per-repetition ratios of two of them. The machine
// is shared, so pairs are compared within one run, repetition by repetition.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <initializer_list>
#include <string>
#include <vector>

namespace benchtimes {

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    // By "name" or "name/args", in run order; failed runs are left out.
    std::map<std::string, std::vector<double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                    .push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
};

struct MinMedian {
    std::size_t count = 0;  // Repetitions compared; 0 when either side is missing.
    double min = 0, median = 0;
};

// numerator[i] / denominator[i] over the repetitions both have.
inline MinMedian Ratios(const std::vector<double>& numerator, const std::vector<double>& denominator) {
    MinMedian m;
    m.count = std::min(numerator.size(), denominator.size());
    if (m.count == 0) return m;
    std::vector<double> r;
    for (std::size_t i = 0; i < m.count; ++i)
        r.push_back(numerator[i] / denominator[i]);
    std::sort(r.begin(), r.end());
    m.min = r.front();
    m.median = r[r.size() / 2];
    return m;
}

// benchmark::Initialize with `defaults` (whole flags, "--benchmark_...=V")
// ahead of the command line's own, which come later and win. False when
// the command line holds a flag the library does not know (it says which).
inline bool Initialize(int argc, char** argv, std::initializer_list<const char*> defaults) {
    static std::vector<std::string> kept;  // the library may keep what it parsed
    kept.assign(defaults.begin(), defaults.end());
    std::vector<char*> args{argv[0]};
    for (std::string& flag : kept)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

// Initialize for the benches that print ratios of paired runs: interleaved
// repetitions, long enough each to steady a short call's timing.
inline bool InitializePaired(int argc, char** argv) {
    return Initialize(argc, argv,
                      {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                       "--benchmark_min_time=0.2"});
}

}  // namespace benchtimes
