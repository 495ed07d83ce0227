// Engine frame-driver, transform, file-replacement and cutscene costs.
//
// Dispatch: 10 000 components' Update through World::Tick against a plain
// loop of virtual calls over the same components; the ratio is printed at
// the end. Transforms: world-position reads at the bottom of a 10-deep
// hierarchy, with the cache warm and after a change at the root. Files: an
// atomic write of 4 KiB into a folder of 0 and 2000 other files, against
// the search for left-over temporaries that every write makes first.
// Cutscenes: a playhead move over 128 plain clips, with 0 or 16 other
// objects below the cutscene's object (which the move looks at for track
// groups).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/cutscene/Cutscene.h"
#include "engine/io/AtomicFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kComponents = 10000;

class Counter : public GameBehaviour {
public:
    void Update() override { ++count; }
    long count = 0;
};

struct DispatchScene {
    World world;
    std::vector<GameBehaviour*> plain;  // the same components, for the plain loop
    DispatchScene() {
        plain.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i)
            plain.push_back(GameObject::Create("c")->AddComponent<Counter>());
        world.Tick(0.001f);  // run the Start calls
    }
};

void BM_FrameDriverDispatch(benchmark::State& state) {
    DispatchScene scene;
    for (auto _ : state)
        scene.world.Tick(0.001f);  // short frames: no fixed step
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameDriverDispatch);

void BM_PlainVirtualLoop(benchmark::State& state) {
    DispatchScene scene;
    for (auto _ : state) {
        for (GameBehaviour* b : scene.plain)
            b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

Transform* Chain(int depth) {
    Transform* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        Transform* t = GameObject::Create("n")->transform();
        t->SetLocalPosition({1, 0, 0});
        t->SetLocalEulerAngles({0, 10, 0});
        if (parent) t->SetParent(parent, false);
        parent = t;
    }
    return parent;
}

void BM_WorldPositionUnchanged(benchmark::State& state) {
    World world;
    Transform* leaf = Chain(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(leaf->position());
}
BENCHMARK(BM_WorldPositionUnchanged);

void BM_WorldPositionAfterRootChange(benchmark::State& state) {
    World world;
    Transform* leaf = Chain(10);
    Transform* root = leaf->root();
    float x = 0;
    for (auto _ : state) {
        root->SetLocalPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_WorldPositionAfterRootChange);

// A folder of `others` files beside the one written.
struct WriteFolder {
    std::filesystem::path dir;
    explicit WriteFolder(int others) {
        dir = std::filesystem::temp_directory_path() /
              ("brisel-bench-write-" + std::to_string(::getpid()) + "-" + std::to_string(others));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < others; ++i)
            std::ofstream(dir / ("other-" + std::to_string(i)));
    }
    ~WriteFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_WriteFileAtomic(benchmark::State& state) {
    WriteFolder folder(static_cast<int>(state.range(0)));
    const std::string bytes(4096, 'x');
    for (auto _ : state)
        WriteFileAtomic(folder.dir / "prefs.json", bytes);
}
BENCHMARK(BM_WriteFileAtomic)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_LeftoverSearch(benchmark::State& state) {
    WriteFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state)
        RemoveLeftoverTemporaries(folder.dir / "prefs.json");
}
BENCHMARK(BM_LeftoverSearch)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

class CountingClip : public CutsceneClip {
public:
    void OnUpdate(float, float) override { ++updates; }
    long updates = 0;
};

void BM_CutsceneSample(benchmark::State& state) {
    World world;
    Cutscene* cutscene = GameObject::Create("cutscene")->AddComponent<Cutscene>();
    cutscene->duration = 10.0f;
    for (int g = 0; g < 8; ++g) {
        CutsceneGroup* group = cutscene->AddGroup();
        for (int t = 0; t < 4; ++t) {
            CutsceneTrack* track = group->AddTrack();
            for (int c = 0; c < 4; ++c)
                track->AddClip<CountingClip>(c * 2.0, 1.5f);
        }
    }
    for (int i = 0; i < state.range(0); ++i)
        GameObject::Create("prop")->transform()->SetParent(cutscene->transform(), false);
    double t = 0.0;
    for (auto _ : state) {
        t = t > 9.0 ? 0.5 : t + 0.1;
        cutscene->Sample(t);
    }
    state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_CutsceneSample)->Arg(0)->Arg(16);

// Console output plus the per-iteration times, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.iterations > 0)
                nsPerIteration[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond   ? 1e3
                                                 : run.time_unit == benchmark::kMillisecond ? 1e6
                                                 : run.time_unit == benchmark::kSecond      ? 1e9
                                                                                            : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The machine is shared: repeat and compare medians (flags given on the
    // command line come later and win).
    std::string reps = "--benchmark_repetitions=9", aggregates = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], reps.data(), aggregates.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const std::string& name) {
        auto& t = reporter.nsPerIteration;
        if (t.count(name + "_median")) return t[name + "_median"];
        return t.count(name) ? t[name] : 0.0;
    };
    double driver = time("BM_FrameDriverDispatch"), plain = time("BM_PlainVirtualLoop");
    if (driver > 0 && plain > 0)
        std::printf(
            "\n%d components: frame driver %.1f us/frame, plain virtual loop %.1f us/frame, ratio %.2f\n",
            kComponents, driver / 1e3, plain / 1e3, driver / plain);
    benchmark::Shutdown();
    return 0;
}
