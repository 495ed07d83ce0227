// The static baker's box queries on a synthetic town: a ground mesh, about
// 200 hollow building meshes of about 500 triangles and about 500 solid
// boxes, baked 400 x 400 at step 0.5.
//
// Set-up runs one whole bake, timing it and recording every slice and
// bisection box it asks for. The benchmarks then replay a sample of those
// boxes through Physics::OverlapBox (the scene path, broadphase first) and
// through a brute-force loop that runs the same narrow-phase test against
// every collider; before timing, the two must agree on the result count of
// every sampled box. Repetitions are interleaved and the ratio of each
// repetition pair is reported (min and median), for the scene query and for
// the collision world's own query (without the scene's per-query sync).
// Set-up also times the rest of the panel's bake (closed spaces, regions,
// statistics) and the save of the block file.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RunTimes.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxOverlap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/scene/SceneBuilder.h"
#include "tools/world/scene/SceneDescription.h"
#include "tools/world/static/GridCreator.h"

using namespace engine;
using GridEditor::ColliderDesc;
using GridEditor::GridCreator;

namespace {

constexpr std::size_t kSample = 4000;  // Boxes replayed per benchmark iteration.

// A box mesh from `lo` to `hi` with every face cut into n x n quads, plus a
// floor halfway up: 6 * n * n * 2 + 2 * n * n triangles (504 for n = 6).
ColliderDesc BuildingMesh(const Vec3& lo, const Vec3& hi, int n) {
    ColliderDesc d;
    d.type = ColliderDesc::Type::Mesh;
    auto grid = [&](const Vec3& origin, const Vec3& u, const Vec3& v) {
        const int base = static_cast<int>(d.vertices.size());
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                d.vertices.push_back(origin + u * (static_cast<float>(i) / n) +
                                     v * (static_cast<float>(j) / n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int a = base + i * (n + 1) + j, b = a + n + 1;
                d.triangles.insert(d.triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
    };
    const Vec3 size = hi - lo, x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    grid(lo, x, z);      // floor
    grid(lo + y, x, z);  // roof
    grid(lo, x, y);      // walls
    grid(lo + z, x, y);
    grid(lo, z, y);
    grid(lo + x, z, y);
    grid(lo + y * 0.5f, x, z);  // upper storey
    return d;
}

GridEditor::SceneDescription Town() {
    std::mt19937 rng(38);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    GridEditor::SceneDescription town;
    town.name = "town";
    town.objects.push_back({});
    town.objects.back().name = "terrain";

    GridEditor::ObjectDesc ground;
    ground.name = "ground";
    ground.tag = "OutDoorGround";
    ground.parent = 0;
    ColliderDesc plane;
    plane.type = ColliderDesc::Type::Mesh;
    const int q = 20;  // 20 x 20 quads, gently rolling
    for (int i = 0; i <= q; ++i)
        for (int j = 0; j <= q; ++j)
            plane.vertices.push_back(
                {200.0f * i / q, 1.0f + 0.3f * std::sin(i * 0.7f) * std::cos(j * 0.5f), 200.0f * j / q});
    for (int i = 0; i < q; ++i)
        for (int j = 0; j < q; ++j) {
            const int a = i * (q + 1) + j, b = a + q + 1;
            plane.triangles.insert(plane.triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    ground.colliders.push_back(std::move(plane));
    town.objects.push_back(std::move(ground));

    for (int k = 0; k < 200; ++k) {
        GridEditor::ObjectDesc house;
        house.name = "house" + std::to_string(k);
        house.parent = 0;
        const Vec3 lo(uniform(2, 188), 1.2f, uniform(2, 188));
        house.colliders.push_back(
            BuildingMesh(lo, lo + Vec3(uniform(4, 10), uniform(4, 14), uniform(4, 10)), 6));
        town.objects.push_back(std::move(house));
    }
    const char* tags[] = {"Untagged", "Untagged", "Garden", "Bridge", "WallOfAir"};
    for (int k = 0; k < 500; ++k) {
        GridEditor::ObjectDesc crate;
        crate.name = "box" + std::to_string(k);
        crate.tag = tags[k % 5];
        crate.parent = 0;
        crate.position = {uniform(1, 199), 1.0f + uniform(0, 2), uniform(1, 199)};
        crate.rotation = {0, uniform(0, 90), 0};
        ColliderDesc box;
        box.size = {uniform(0.5f, 4), uniform(0.3f, 3), uniform(0.5f, 4)};
        crate.colliders.push_back(box);
        town.objects.push_back(std::move(crate));
    }
    GridEditor::ObjectDesc baker;
    baker.name = "baker";
    GridEditor::GridCreatorDesc settings;
    settings.terrain = 0;
    baker.components.push_back(settings);
    town.objects.push_back(std::move(baker));
    return town;
}

// The same shapes kept apart from the physics world, for the brute-force
// loop: every box against every collider with the world's own exact tests
// (a mesh through its own triangle tree), no broadphase.
struct BruteForce {
    struct Object {
        Vec3 origin{0.0f};                              // World origin of the shape's frame.
        Quat rotation{1, 0, 0, 0};                      // World rotation of the frame.
        Vec3 half{0.0f};                                // A box's half extents.
        std::unique_ptr<btTriangleMesh> mesh;           // A mesh's triangles, scaled.
        std::unique_ptr<btBvhTriangleMeshShape> shape;  // Their tree; null for a box.
    };
    std::vector<Object> objects;

    void Add(const Collider* c) {
        const Transform* t = c->transform();
        const Vec3 s = t->lossyScale();
        Object o;
        o.rotation = glm::normalize(t->rotation());
        o.origin = t->position();
        if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            o.half = glm::abs(box->size() * s) * 0.5f;
            o.origin += t->rotation() * (box->center() * s);
        } else if (const auto* mc = dynamic_cast<const MeshCollider*>(c)) {
            o.mesh = std::make_unique<btTriangleMesh>();
            const auto& v = mc->sharedMesh()->vertices;
            const auto& tri = mc->sharedMesh()->triangles;
            for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
                auto at = [&](int k) {
                    const Vec3 p = v[static_cast<std::size_t>(k)] * s;
                    return btVector3(p.x, p.y, p.z);
                };
                o.mesh->addTriangle(at(tri[i]), at(tri[i + 1]), at(tri[i + 2]));
            }
            o.shape = std::make_unique<btBvhTriangleMeshShape>(o.mesh.get(), true);
        } else {
            std::fprintf(stderr, "world_bench: unexpected collider type\n");
            std::abort();
        }
        objects.push_back(std::move(o));
    }

    struct Probe : btTriangleCallback {
        const physics_detail::OrientedBox* box = nullptr;
        bool hit = false;
        void processTriangle(btVector3* t, int, int) override {
            auto v = [](const btVector3& p) { return Vec3(p.x(), p.y(), p.z()); };
            hit = hit || physics_detail::BoxTouchesTriangle(*box, v(t[0]), v(t[1]), v(t[2]), kTouch);
        }
    };

    static constexpr float kTouch = 1e-4f;  // the physics world's touch tolerance

    // Colliders the axis-aligned box touches.
    std::size_t Count(const Vec3& center, const Vec3& half) const {
        std::size_t n = 0;
        for (const Object& o : objects) {
            const Quat inv = glm::inverse(o.rotation);
            physics_detail::OrientedBox box;
            box.center = inv * (center - o.origin);
            for (int j = 0; j < 3; ++j) {
                Vec3 axis(0.0f);
                axis[j] = 1;
                box.axis[j] = inv * axis;
            }
            box.half = half;
            if (!o.shape) {
                n += physics_detail::BoxTouchesBox(box, o.half, kTouch);
                continue;
            }
            const Vec3 reach = box.BoundsHalf() + Vec3(kTouch);
            const Vec3 lo = box.center - reach, hi = box.center + reach;
            Probe probe;
            probe.box = &box;
            o.shape->processAllTriangles(&probe, btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
            n += probe.hit;
        }
        return n;
    }
};

struct Box {
    Vec3 center, half;  // The query.
};

struct Setup {
    World world;
    GridCreator* creator = nullptr;
    std::vector<Box> sample;
    BruteForce brute;

    Setup() {
        Log::SetStderr(false);
        GridEditor::BuiltScene built = GridEditor::BuildScene(Town(), world);
        creator = built.gridCreators.front();
        world.Tick(0.0f);
        std::size_t triangles = 0, colliders = 0;
        for (Collider* c : creator->Terrain->GetComponentsInChildren<Collider>()) {
            ++colliders;
            if (auto* mc = dynamic_cast<MeshCollider*>(c))
                triangles += mc->sharedMesh()->triangles.size() / 3;
            brute.Add(c);
        }

        std::vector<Box> all;
        GridCreator::BoxQueryObserver = [&](const Vec3& c, const Vec3& h) { all.push_back({c, h}); };
        const auto start = std::chrono::steady_clock::now();
        creator->CreateGrid();
        const double bake = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        GridCreator::BoxQueryObserver = nullptr;
        std::size_t cubes = 0;
        for (const auto& column : creator->CubeArrayMap->columns)
            cubes += column.size();
        std::printf(
            "town: %zu colliders (%zu mesh triangles); bake %d x %d: %zu cubes, %zu box queries, %.1f s, "
            "%.0f queries/s\n",
            colliders, triangles, creator->CreateResult.GridCountX, creator->CreateResult.GridCountZ, cubes,
            all.size(), bake, static_cast<double>(all.size()) / bake);
        {
            // The rest of the panel's bake button: closed spaces, regions,
            // statistics and the block file, into a scratch project folder.
            const std::filesystem::path project =
                std::filesystem::temp_directory_path() / ("world_bench_" + std::to_string(getpid()));
            GridEditor::ProjectFolder::Set(project);
            const auto t0 = std::chrono::steady_clock::now();
            creator->RemoveClosedSpace();
            creator->MakeRegion();
            creator->DoStatistics();
            const auto t1 = std::chrono::steady_clock::now();
            creator->SaveGrid();
            const auto t2 = std::chrono::steady_clock::now();
            const auto bytes = std::filesystem::file_size(creator->SaveFile());
            std::printf("closed spaces, regions and statistics %.2f s; block file save %.3f s (%ju bytes)\n",
                        std::chrono::duration<double>(t1 - t0).count(),
                        std::chrono::duration<double>(t2 - t1).count(), static_cast<std::uintmax_t>(bytes));
            std::error_code ec;
            std::filesystem::remove_all(project, ec);
            GridEditor::ProjectFolder::Set(".");
        }

        const std::size_t stride = std::max<std::size_t>(1, all.size() / kSample);
        for (std::size_t i = 0; i < all.size() && sample.size() < kSample; i += stride)
            sample.push_back(all[i]);
        // The broadphase may only skip what the exact tests would reject.
        std::size_t hits = 0;
        for (const Box& b : sample) {
            const std::size_t ours = Physics::OverlapBox(b.center, b.half).size();
            const std::size_t reference = brute.Count(b.center, b.half);
            if (ours != reference) {
                std::fprintf(
                    stderr, "world_bench: box at (%g, %g, %g) half (%g, %g, %g): %zu vs %zu colliders\n",
                    b.center.x, b.center.y, b.center.z, b.half.x, b.half.y, b.half.z, ours, reference);
                std::exit(1);
            }
            hits += ours;
        }
        std::printf("sample: %zu boxes, result counts equal (%zu hits)\n", sample.size(), hits);
    }
};

Setup& Town1() {
    static Setup s;
    return s;
}

void BM_OverlapBox(benchmark::State& state) {
    Setup& s = Town1();
    for (auto _ : state)
        for (const Box& b : s.sample)
            benchmark::DoNotOptimize(Physics::OverlapBox(b.center, b.half));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.sample.size()));
}
BENCHMARK(BM_OverlapBox)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// The collision world's own query, without the scene's per-query sync of
// every collider: what the broadphase gives by itself.
void BM_WorldOverlapBox(benchmark::State& state) {
    Setup& s = Town1();
    Physics::SyncTransforms();
    PhysicsWorld& physics = PhysicsScene::For(&s.world)->physics();
    for (auto _ : state)
        for (const Box& b : s.sample)
            benchmark::DoNotOptimize(physics.OverlapBox(b.center, b.half));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.sample.size()));
}
BENCHMARK(BM_WorldOverlapBox)->Unit(benchmark::kMillisecond)->MinTime(0.3);

void BM_BruteForce(benchmark::State& state) {
    Setup& s = Town1();
    for (auto _ : state)
        for (const Box& b : s.sample)
            benchmark::DoNotOptimize(s.brute.Count(b.center, b.half));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.sample.size()));
}
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
    // The machine is shared: repeat, interleave the two, compare pairwise
    // (flags given on the command line come later and win).
    std::string reps = "--benchmark_repetitions=7",
                interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], reps.data(), interleave.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    Town1();
    std::printf("\n");
    benchtimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_OverlapBox", "BM_WorldOverlapBox"}) {
        const auto& ours = reporter.times[name];
        const auto r = benchtimes::Ratios(reporter.times["BM_BruteForce"], ours);
        if (r.count == 0) continue;
        std::vector<double> sorted = ours;
        std::sort(sorted.begin(), sorted.end());
        // Milliseconds per pass over the sample, to queries per second.
        const double perSecond = static_cast<double>(Town1().sample.size()) * 1e3 / sorted[sorted.size() / 2];
        std::printf(
            "brute force / %s over %zu repetitions: min %.1fx, median %.1fx (target 10x); %.0f queries/s\n",
            name + 3, r.count, r.min, r.median, perSecond);
    }
    benchmark::Shutdown();
    return 0;
}
