// Path search on a generated 1024 x 1024 world (walls, holes, a second slab
// layer of raised platforms, several terrains): FindPath against the
// general-purpose A* of Boost.Graph over the same 8-neighbour graph (same
// step costs, entry penalties, corner rule and heuristic; no smoothing on
// either side). Also counts heap allocations per search and times an
// unreachable goal, which the region pre-check answers without searching.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>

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
using astarbench::N;
using World = astarbench::World;

World& TheWorld() {
    static World w = astarbench::BuildWorld();
    return w;
}

// ---- Our search --------------------------------------------------------------

void BM_FindPath(benchmark::State& state) {
    World& w = TheWorld();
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
// Each run searches every pair exactly once, on both sides, so the two
// figures cover the same searches.
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond)->Iterations(64);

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

BoostWorld& TheBoostWorld() {
    static BoostWorld b = [] {
        World& w = TheWorld();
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
    }();
    return b;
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
    World& w = TheWorld();
    BoostWorld& b = TheBoostWorld();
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
BENCHMARK(BM_BoostAStar)->Unit(benchmark::kMillisecond)->Iterations(64);

}  // namespace

BENCHMARK_MAIN();
