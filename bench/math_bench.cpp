// Costs of the math helpers and the tween step that run every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

// Times Euler round trips, look rotations, curve lookups and tween steps, with the setup kept
// outside the measured loops. Inputs move on between iterations, by feeding the last result back
// in or by nudging a value, so the work cannot be folded into one constant answer.
static void BM_EulerRoundTrip(benchmark::State& state) {
    Vec3 e(10, 20, 30);
    for (auto _ : state) {
        e = ToEuler(Euler(e));
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_EulerRoundTrip);

static void BM_LookRotation(benchmark::State& state) {
    Vec3 d(0.3f, -0.2f, 0.9f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookRotation(d));
        d.x += 1e-6f;
    }
}
BENCHMARK(BM_LookRotation);

static void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve c;
    for (int i = 0; i < 8; ++i)
        c.AddKey(Keyframe{static_cast<float>(i), static_cast<float>(i % 3), 0.5f, -0.5f});
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.Evaluate(t));
        t += 0.001f;
        // Keys sit at t = 0 to 7, so going back to 0 past 7 keeps each lookup inside the keyed
        // range.
        if (t > 7) t = 0;
    }
}
BENCHMARK(BM_CurveEvaluate);

// One frame's step of N running tweens (restarting for ever so the count stays).
static void BM_TweenStep(benchmark::State& state) {
    TweenManager m;
    std::vector<Vec3> values(static_cast<std::size_t>(state.range(0)));
    // Each setter holds a reference into values, so the vector must not be resized while m can
    // still step.
    for (auto& v : values)
        m.FromTo<Vec3>([&v](Vec3 x) { v = x; }, Vec3(0), Vec3(1, 2, 3), 1.0f).SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) {
        m.Step(1.0f / 30.0f, 1.0f / 30.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
