// Path search on generated worlds of 256 x 256, 512 x 512 and 1024 x 1024:
// the bench world (walls, holes, a second slab layer of raised platforms,
// several terrains), an open world and a braided maze (AStarBenchWorld.h):
// FindPath against the general-purpose A* of Boost.Graph over the same
// 8-neighbour graph (same step costs, entry penalties, corner rule and
// heuristic; no smoothing on either side), each world's pair run one after
// the other with repetitions; the speed of ours against Boost per
// repetition is printed at the end (min and median). Also counts heap
// allocations per search and times an unreachable goal on the 1024 bench
// world, which the region pre-check answers without searching.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>

#include "bench/RunTimes.h"
#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"
#include "grid/model/StaticMap.h"
#include "tests/support/AStarBenchWorld.h"

// ---- Allocation counter ------------------------------------------------------
// The replaced operators pair malloc with free; GCC cannot see that through
// inlining and warns at every delete in this file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace AStarPathfinding;
using Brisel::GridCube;

namespace {

using astarbench::kDirX;
using astarbench::kDirZ;
using astarbench::Kind;
using astarbench::N;
using World = astarbench::World;

const char* KindName(Kind kind) {
    return kind == Kind::Bench ? "bench" : kind == Kind::Open ? "open" : "maze";
}

// One world at a time: the benchmarks of a world run one after the other.
// Each world built gets the next generation, for what is made from it.
int worldGeneration = 0;

World& TheWorld(Kind kind = Kind::Bench, int n = N) {
    static std::unique_ptr<World> w;
    static std::pair<Kind, int> key{};
    if (!w || key != std::pair{kind, n}) {
        w.reset();
        w = std::make_unique<World>(astarbench::BuildWorld(n, kind));
        key = {kind, n};
        ++worldGeneration;
    }
    return *w;
}

World& WorldOf(const benchmark::State& state) {
    return TheWorld(static_cast<Kind>(state.range(0)), static_cast<int>(state.range(1)));
}

// ---- Our search --------------------------------------------------------------

void BM_FindPath(benchmark::State& state) {
    World& w = WorldOf(state);
    SearchOptions options;
    std::size_t k = 0;
    long long searches = 0;
    // Warm the pool, open set and node-set chunks once.
    for (const auto& p : w.pairs)
        w.pf->FindPath(*w.scene, PathRequest(p.first, p.second, false), w.pf->setting, options);
    const long long allocBefore = g_allocations.load();
    const int createdBefore = w.pf->nodePool->createCnt;
    for (auto _ : state) {
        const auto& p = w.pairs[k++ % w.pairs.size()];
        PathResult r =
            w.pf->FindPath(*w.scene, PathRequest(p.first, p.second, false), w.pf->setting, options);
        benchmark::DoNotOptimize(r.path.data());
        ++searches;
    }
    // Read before the counters below, whose map allocates too.
    const long long allocations = g_allocations.load() - allocBefore;
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    // Allocations per search, the returned path's one block included.
    state.counters["allocs/search"] = static_cast<double>(allocations) / static_cast<double>(searches);
    state.counters["nodesCreated"] = w.pf->nodePool->createCnt - createdBefore;
}

// Nodes per second, counted from the node count of the search's info log
// line (every node the search reached, which includes the last frontier and
// so is a little more than Boost's expanded count).
void BM_FindPathExpanded(benchmark::State& state) {
    World& w = TheWorld();
    long long nodes = 0;
    SearchOptions options;
    options.logInfo = true;
    options.logLine = [&nodes](std::string line) {
        const auto at = line.find("allNodes = ");
        if (at != std::string::npos) nodes += std::atoll(line.c_str() + at + 11);
    };
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& p = w.pairs[k++ % w.pairs.size()];
        benchmark::DoNotOptimize(
            w.pf->FindPath(*w.scene, PathRequest(p.first, p.second, false), w.pf->setting, options));
    }
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindPathExpanded)->Unit(benchmark::kMillisecond)->Iterations(64);

void BM_UnreachableGoal(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        PathResult r = w.pf->FindPath(*w.scene, PathRequest(w.pairs[0].first, w.walledIn, false));
        benchmark::DoNotOptimize(r.success);
    }
}
BENCHMARK(BM_UnreachableGoal)->Unit(benchmark::kMicrosecond);

// ---- Boost.Graph on the same graph ---------------------------------------

using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                 boost::property<boost::edge_weight_t, long long>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct BoostWorld {
    Graph graph;
    std::vector<std::size_t> index;  // Slab pointer index → vertex (identity).
};

BoostWorld& TheBoostWorld(World& w) {
    static std::unique_ptr<BoostWorld> made;
    static int madeFor = 0;  // The world generation it was made from (a new world may reuse the old address).
    if (made && madeFor == worldGeneration) return *made;
    made.reset();
    made = std::make_unique<BoostWorld>([&w] {
        const Brisel::StaticMap& map = *w.scene->staticMap;
        const GridCube* base = map.GetCubeArray(0, 0).data();
        std::vector<std::pair<std::size_t, std::size_t>> edges;
        std::vector<long long> weights;
        const PathfindingSetting& s = w.pf->setting;
        for (std::size_t i = 0; i < w.slabs.size(); ++i) {
            const GridCube& from = *w.slabs[i];
            for (int d = 0; d < 8; ++d) {
                const GridCube* n = map.GetWalkableNeighbourCube(
                    from.topY, w.vx[i] + kDirX[d], w.vz[i] + kDirZ[d], map.maxHeightThatCanWalk);
                if (!n) continue;
                if (d & 1) {
                    auto bit = [](std::uint8_t m, int b) { return (m >> (b & 7)) & 1; };
                    if (!bit(from.neighbourWalkableMask, d + 7) || !bit(from.neighbourWalkableMask, d + 1) ||
                        !bit(n->neighbourWalkableMask, d + 3) || !bit(n->neighbourWalkableMask, d + 5))
                        continue;
                }
                const long long step = (d & 1) ? 14 : 10;
                edges.push_back({i, static_cast<std::size_t>(n - base)});
                weights.push_back(step * s.PenaltyCoefficient(from.GetTerrainType(), n->GetTerrainType()) +
                                  n->movementPenalty);
            }
        }
        BoostWorld bw{Graph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), weights.begin(),
                            w.slabs.size()),
                      {}};
        return bw;
    }());
    madeFor = worldGeneration;
    return *made;
}

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex u, const Graph&) {
        ++*expanded;
        if (u == goal_) throw FoundGoal();
    }
    long long* expanded = nullptr;

private:
    Vertex goal_;
};

class Heuristic : public boost::astar_heuristic<Graph, long long> {
public:
    Heuristic(const World& w, Vertex goal) : w_(&w), goal_(goal) {}
    long long operator()(Vertex v) const {
        const long long dx = std::abs(w_->vx[v] - w_->vx[goal_]), dz = std::abs(w_->vz[v] - w_->vz[goal_]);
        return 14 * std::min(dx, dz) + 10 * std::abs(dx - dz) +
               static_cast<long long>(std::fabs(w_->vtop[v] - w_->vtop[goal_]) * 20.0f);
    }

private:
    const World* w_;
    Vertex goal_;
};

void BM_BoostAStar(benchmark::State& state) {
    World& w = WorldOf(state);
    BoostWorld& b = TheBoostWorld(w);
    const Brisel::StaticMap& map = *w.scene->staticMap;
    const GridCube* base = map.GetCubeArray(0, 0).data();
    const std::size_t V = w.slabs.size();
    std::vector<Vertex> pred(V);
    std::vector<long long> dist(V), cost(V);
    std::vector<boost::default_color_type> color(V);
    std::size_t k = 0;
    long long searches = 0, expanded = 0;
    for (auto _ : state) {
        const auto& p = w.pairs[k++ % w.pairs.size()];
        const Vertex s = static_cast<Vertex>(map.GetUnderfootingCube(p.first) - base);
        const Vertex g = static_cast<Vertex>(map.GetUnderfootingCube(p.second) - base);
        GoalVisitor vis(g);
        vis.expanded = &expanded;
        try {
            boost::astar_search(
                b.graph, s, Heuristic(w, g),
                boost::predecessor_map(
                    boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, b.graph)))
                    .distance_map(boost::make_iterator_property_map(dist.begin(),
                                                                    boost::get(boost::vertex_index, b.graph)))
                    .rank_map(boost::make_iterator_property_map(cost.begin(),
                                                                boost::get(boost::vertex_index, b.graph)))
                    .color_map(boost::make_iterator_property_map(color.begin(),
                                                                 boost::get(boost::vertex_index, b.graph)))
                    .visitor(vis));
        } catch (const FoundGoal&) {
        }
        // The same output as ours: the cell list, end first.
        std::vector<Vertex> path;
        for (Vertex v = g; v != s; v = pred[v])
            path.push_back(v);
        benchmark::DoNotOptimize(path.data());
        ++searches;
    }
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    // Each world's two searches are registered side by side, so a world is
    // built once; each run searches every pair exactly once on both sides.
    std::vector<std::string> worlds;
    for (Kind kind : {Kind::Bench, Kind::Open, Kind::Maze})
        for (int n : {256, 512, 1024}) {
            const std::string args = std::to_string(static_cast<int>(kind)) + "/" + std::to_string(n);
            worlds.push_back(args);
            for (auto [name, fn] : {std::pair{"BM_FindPath", &BM_FindPath}, std::pair{"BM_BoostAStar", &BM_BoostAStar}})
                benchmark::RegisterBenchmark(name, fn)
                    ->Args({static_cast<int>(kind), n})
                    ->ArgNames({"kind", "n"})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(64);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchtimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& args : worlds) {
        const auto slash = args.find('/');
        const std::string named = "kind:" + args.substr(0, slash) + "/n:" + args.substr(slash + 1);
        const auto r = benchtimes::Ratios(reporter.times["BM_BoostAStar/" + named], reporter.times["BM_FindPath/" + named]);
        if (r.count == 0) continue;
        const int n = std::stoi(args.substr(slash + 1));
        std::printf("A* speed / Boost.Graph, %s world %d x %d, over %zu repetitions: min %.2f, median %.2f "
                    "(target >= %d)\n",
                    KindName(static_cast<Kind>(std::stoi(args.substr(0, slash)))), n, n, r.count, r.min, r.median,
                    n == 1024 ? 4 : 3);
    }
    benchmark::Shutdown();
    return 0;
}
