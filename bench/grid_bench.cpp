// Grid world: reading a block file, height queries over merged columns and
// ray casts over a 200 x 200 map with two slabs per cell.

#include <benchmark/benchmark.h>

#include "grid/files/BlockFile.h"
#include "grid/files/ColliderFile.h"
#include "grid/files/GridLoader.h"
#include "grid/move/GridRaycast.h"
#include "grid/model/GridScene.h"
#include "engine/io/ZipArchive.h"

using namespace Brisel;
using engine::Vec3;

namespace {

BlockFile::Map TwoLayerMap() {
    auto m = BlockFile::Map::Make(200, 200, 0.5f, 0.87f);
    for (int x = 0; x < 200; ++x)
        for (int z = 0; z < 200; ++z) {
            // The remainder runs from 0 to 49, so ground lies between 1.00 and 1.49 and differs
            // between neighbouring cells. At x = 10, z = 4, 82 % 50 = 32 gives 1.32, and the
            // second slab gets 7.32 and 6.32.
            const float ground = 1 + 0.01f * static_cast<float>((x * 7 + z * 3) % 50);
            m.Column(x, z) = {{GridCube::MASK_MAINLAND, ground, 0, 1}, {0, ground + 6, ground + 5, 2}};
        }
    return m;
}

const std::vector<std::uint8_t>& MapZip() {
    // Built and zipped on the first call; later calls return the same bytes.
    static const std::vector<std::uint8_t> zip =
        engine::Zip::Write({{"bench", BlockFile::Write(TwoLayerMap()), true}});
    return zip;
}

GridScene& Scene() {
    // Shared by the query benchmarks below and never deleted, so it lives until the process ends.
    static GridScene* scene = [] {
        auto shape = ColliderFile::Shape::Make(4, 4, 0.5f, 2, 2, 0);
        for (auto& column : shape.columns)
            column.push_back({1.5f, 0});
        // The entry name must match the "crate" passed to Add below.
        GridLoader::ApplySharedColliderArchive(engine::Zip::Write({{"crate", ColliderFile::Write(shape), true}}),
                                               "bench");
        auto* s = new GridScene(GridLoader::ReadBlockFile(MapZip(), "blockcfg/bench", {}));
        // Ten crates stand on the diagonal x = z, at 10, 18 and so on up to 82.
        for (int i = 0; i < 10; ++i)
            s->dynamicObjects.Add(i, "crate", Vec3(10 + 8 * i, 1, 10 + 8 * i), Vec3(0, 0, 1));
        return s;
    }();
    return *scene;
}

void BM_ReadBlockFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GridLoader::ReadBlockFile(MapZip(), "blockcfg/bench", {}));
}
BENCHMARK(BM_ReadBlockFile)->Unit(benchmark::kMillisecond);

void BM_GetLerpNearPlacedObjects(benchmark::State& state) {
    GridScene& scene = Scene();
    float x = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.GetLerp(x, 1.2f, x, std::nullopt));
        // Sweeps along the crates' diagonal. The test precedes the step, so a value just above 90
        // (about 90.29) is still queried before x returns to 10.
        x = x > 90 ? 10 : x + 0.37f;
    }
}
BENCHMARK(BM_GetLerpNearPlacedObjects);

// The direction has no y part: height 3 stays between the ground (at most 1.49) and the upper
// slabs (from 6.00).
void BM_CameraCast100Cells(benchmark::State& state) {
    GridScene& scene = Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            scene.raycast->GetRaycastPointByCamera(Vec3(5, 3, 5), Vec3(1, 0, 0.6f), 50, false, false));
}
BENCHMARK(BM_CameraCast100Cells);

void BM_SkillCastMerged(benchmark::State& state) {
    GridScene& scene = Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.raycast->GetRaycastPointBySkill(Vec3(5, 2, 5), 1, Vec3(90, 2.5f, 60)));
}
BENCHMARK(BM_SkillCastMerged);

}  // namespace

BENCHMARK_MAIN();
