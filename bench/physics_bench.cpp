// Ray casts and overlaps on the collision world, and the cost that the scene
// layer adds by bringing colliders up to date before each query.
//
// World: a grid of N colliders (boxes, spheres, capsules in turn) on the
// plane y = 0; rays come down from above onto random points, boxes overlap
// random spots. Scene: a grid of unit boxes as objects with collider
// components, queried through Physics, with and without one object moving
// per query; the same boxes straight in the world are its reference.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

ColliderShape ShapeFor(int i) {
    switch (i % 3) {
        case 0:
            return ColliderShape::Box({1, 1, 1});
        case 1:
            return ColliderShape::Sphere(0.5f);
        default:
            return ColliderShape::Capsule(0.4f, 1.5f);
    }
}

int Side(int n) {
    int side = 1;
    while (side * side < n)
        ++side;
    return side;
}

std::vector<Vec3> Targets(int side) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(0.0f, static_cast<float>(side) * 2.0f);
    std::vector<Vec3> out(1024);
    for (auto& p : out)
        p = {d(rng), 10.0f, d(rng)};
    return out;
}

void BM_WorldRaycast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int side = Side(n);
    PhysicsWorld world;
    for (int i = 0; i < n; ++i)
        world.Add(ShapeFor(i), Pose{{(i % side) * 2.0f, 0, (i / side) * 2.0f}, Quat(1, 0, 0, 0), Vec3(1)});
    const std::vector<Vec3> targets = Targets(side);
    size_t k = 0, hits = 0;
    for (auto _ : state) {
        PhysicsHit hit;
        hits += world.Raycast(targets[k++ & 1023], {0, -1, 0}, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldRaycast)->Arg(100)->Arg(10000);

// The scene benchmark's layout straight in the world: unit boxes only.
void BM_WorldRaycastBoxes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int side = Side(n);
    PhysicsWorld world;
    for (int i = 0; i < n; ++i)
        world.Add(ColliderShape::Box({1, 1, 1}),
                  Pose{{(i % side) * 2.0f, 0, (i / side) * 2.0f}, Quat(1, 0, 0, 0), Vec3(1)});
    const std::vector<Vec3> targets = Targets(side);
    size_t k = 0;
    for (auto _ : state) {
        PhysicsHit hit;
        benchmark::DoNotOptimize(world.Raycast(targets[k++ & 1023], {0, -1, 0}, hit));
    }
}
BENCHMARK(BM_WorldRaycastBoxes)->Arg(100)->Arg(10000);

void BM_WorldRaycastAllAlongARow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int side = Side(n);
    PhysicsWorld world;
    for (int i = 0; i < n; ++i)
        world.Add(ShapeFor(i), Pose{{(i % side) * 2.0f, 0, (i / side) * 2.0f}, Quat(1, 0, 0, 0), Vec3(1)});
    for (auto _ : state)
        benchmark::DoNotOptimize(world.RaycastAll({-5, 0, 0}, {1, 0, 0}));
}
BENCHMARK(BM_WorldRaycastAllAlongARow)->Arg(100)->Arg(10000);

void BM_WorldOverlapBox(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int side = Side(n);
    PhysicsWorld world;
    for (int i = 0; i < n; ++i)
        world.Add(ShapeFor(i), Pose{{(i % side) * 2.0f, 0, (i / side) * 2.0f}, Quat(1, 0, 0, 0), Vec3(1)});
    const std::vector<Vec3> targets = Targets(side);
    size_t k = 0;
    for (auto _ : state) {
        Vec3 c = targets[k++ & 1023];
        c.y = 0;
        benchmark::DoNotOptimize(world.OverlapBox(c, {1.5f, 1.5f, 1.5f}));
    }
}
BENCHMARK(BM_WorldOverlapBox)->Arg(100)->Arg(10000);

void BM_SceneRaycast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    const int side = Side(n);
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("C");
        go->transform()->SetPosition({(i % side) * 2.0f, 0, (i / side) * 2.0f});
        go->AddComponent<BoxCollider>();
        objects.push_back(go);
    }
    // The colliders join the physics world once, before the measured queries.
    Physics::SyncTransforms();
    const std::vector<Vec3> targets = Targets(side);
    size_t k = 0;
    for (auto _ : state) {
        if (moving) {
            Transform* t = objects[k % objects.size()]->transform();
            t->SetPosition(t->position() + Vec3(0, 0.001f, 0));
        }
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(targets[k++ & 1023], {0, -1, 0}, hit));
    }
}
BENCHMARK(BM_SceneRaycast)->Args({100, 0})->Args({100, 1})->Args({10000, 0})->Args({10000, 1});

}  // namespace

BENCHMARK_MAIN();
