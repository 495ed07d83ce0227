// Presentation: the camera's pull-in against the grid world, on a block map
// where the camera stands behind a wall so that all four corner rays are
// cast, against the same four rays cast straight through the grid facade;
// and AnimationCurve evaluation (the shake attenuation, spread and tween
// curves) on 2- and 8-key curves, 10^6 samples per iteration, against a
// direct cubic Hermite loop over the same keys.
// Run the pairs in one process with repetitions (interleaved) and compare:
//   presentation_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/files/BlockFile.h"
#include "grid/GridApi.h"
#include "grid/model/GridCube.h"
#include "grid/files/GridLoader.h"
#include "engine/io/ZipArchive.h"
#include "engine/math/AnimationCurve.h"
#include "presentation/camera/CameraUtils.h"

using engine::Vec3;

namespace {

constexpr float kMinOffset = 0.3f;
constexpr float kFov = 60.0f;
constexpr float kAspect = 16.0f / 9.0f;
const Vec3 kTarget(4.5f, 2.0f, 4.2f);
const Vec3 kCamera(70.0f, 2.6f, 5.1f);  // beyond the map's end: not above its ground

// 64 x 8 cells of ground (top 1) with a wall (top 10) across x = 48.
std::shared_ptr<Brisel::GridApi> Grid() {
    static std::shared_ptr<Brisel::GridApi> api = [] {
        auto map = Brisel::BlockFile::Map::Make(64, 8, 1.0f, 0.6f);
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 8; ++z)
                map.Column(x, z).push_back({Brisel::GridCube::MASK_MAINLAND, x == 48 ? 10.0f : 1.0f, 0.0f, 1});
        const auto zip = engine::Zip::Write({{"bench", Brisel::BlockFile::Write(map), true}});
        Brisel::GridLoaderArg arg;
        arg.pathfindingSettingArg.terrainTypeCount = 1;
        arg.pathfindingSettingArg.penaltyCoefficientListList = {1};
        arg.pathfindingSettingArg.allowSmoothListList = {true};
        arg.pathfindingSettingArg.typeCount = 1;
        return Brisel::GridLoader::BuildGrid(Brisel::GridLoader::ReadBlockFile(zip, "blockcfg/bench", {}), arg);
    }();
    Brisel::GridLoader::gridApi = api;
    return api;
}

void BM_CameraCollision(benchmark::State& state) {
    Grid();
    float x = 0, y = 0, z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Utils::CameraUtils::CameraCollision(kCamera, kTarget, kMinOffset, kFov, kAspect, x, y, z));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_CameraCollision);

// The four corner rays of the pull-in, worked out once and cast directly.
void BM_FourCameraRaysDirect(benchmark::State& state) {
    auto api = Grid();
    const Vec3 dir = engine::Normalize(kCamera - kTarget);
    const Vec3 right = engine::Normalize(Vec3(dir.z, 0.0f, -dir.x));
    const Vec3 up = engine::Normalize(glm::cross(dir, right));
    const float halfH = std::tan(kFov * 0.5f * 0.017453292f) * kMinOffset;
    const float halfW = halfH * kAspect;
    const float length = glm::length(kTarget - kCamera) - kMinOffset;
    const Vec3 starts[4] = {kTarget - right * halfW + up * halfH, kTarget + right * halfW + up * halfH,
                            kTarget - right * halfW - up * halfH, kTarget + right * halfW - up * halfH};
    for (auto _ : state) {
        Vec3 hit(0.0f);
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(api->GetRaycastPointByCamera(starts[i], dir, length, true, i == 0, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_FourCameraRaysDirect);

// Keys with tangents off the segment slopes, so every segment is a cubic.
std::vector<engine::Keyframe> CurveKeys(int count) {
    std::vector<engine::Keyframe> keys;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        keys.push_back({t, std::sin(3.0f * t) + 0.25f * static_cast<float>(i % 2), 0.5f - t, 1.5f * t - 0.2f});
    }
    return keys;
}

constexpr int kSamples = 1000000;
// Sample times from a little before the first key to a little after the last.
float SampleTime(int i) {
    return -0.05f + 1.1f * static_cast<float>(i) / static_cast<float>(kSamples);
}

void BM_AnimationCurveEvaluate(benchmark::State& state) {
    const engine::AnimationCurve curve(CurveKeys(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kSamples; ++i)
            sum += curve.Evaluate(SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_AnimationCurveEvaluate)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

// The same sampling as a plain clamped Hermite evaluation over the key array.
float DirectHermite(const std::vector<engine::Keyframe>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float time, const engine::Keyframe& k) { return time < k.time; });
    const engine::Keyframe& k0 = *(it - 1);
    const engine::Keyframe& k1 = *it;
    const float dt = k1.time - k0.time;
    const float u = (t - k0.time) / dt;
    const float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * k0.outTangent * dt +
           (-2 * u3 + 3 * u2) * k1.value + (u3 - u2) * k1.inTangent * dt;
}

void BM_DirectHermite(benchmark::State& state) {
    const std::vector<engine::Keyframe> keys = CurveKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kSamples; ++i)
            sum += DirectHermite(keys, SampleTime(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DirectHermite)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
