/*
 * Runs A* searches over the walkable slabs of a grid scene and turns the slab chain found into a
 * short list of points. Initialize prepares the map's penalties and has to run before a search,
 * which reads each slab's penalty and neighbour mask. FindPath expands slabs through pooled nodes,
 * then RetracePath walks the parents back to the start and Floyd straightens the result. The node
 * sets, the scratch buffers and the node pointer on each slab are shared state, so two searches on
 * one object or one scene must not overlap.
 */
#include "grid/AStar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "core/GameLogger.h"
#include "engine/gizmo/Gizmos.h"
#include "grid/GridMarkers.h"
#include "grid/GridScene.h"
#include "grid/Penalty.h"

namespace AStarPathfinding {

using Brisel::GridCube;
using Brisel::GridScene;
using engine::Vec3;

namespace {

// Directions run round the compass from +z: even indices are straight steps, odd ones diagonals,
// and i + 4 is the opposite of i. The neighbour masks use the same numbering, so the order can't
// change here alone.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirZ[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// The direction wraps modulo 8, so callers can pass i + 7 for the direction before i: for i = 0
// that tests bit 7.
bool HasBit(std::uint8_t mask, int direction) {
    return (mask & (1u << (direction & 7))) != 0;
}

// The tables are flat n by n arrays. The square is taken in 64 bits because n * n overflows an int
// from n = 46341 on.
template <class Table>
void CheckLength(const Table& table, int n, const char* name) {
    if (static_cast<long long>(table.size()) != static_cast<long long>(n) * n)
        throw std::invalid_argument(fmt::format("{} has {} entries, expected {} ({} terrain types squared)",
                                                name, table.size(), static_cast<long long>(n) * n, n));
}

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void Emit(const SearchOptions& options, const std::string& line) {
    if (options.logLine)
        options.logLine(line);
    else
        Utils::GameLogger::LogInfo("pathfinding", line);
}

}  // namespace

// ---- Settings -------------------------------------------------------------

PathfindingSetting PathfindingSetting::FromArg(const PathfindingSettingArg& arg) {
    const int n = arg.terrainTypeCount;
    // Must come before the length checks: squaring hides the sign, so a count of -2 would accept
    // tables of 4 entries.
    if (n < 0) throw std::invalid_argument(fmt::format("terrainTypeCount {} is negative", n));
    CheckLength(arg.penaltyCoefficientListList, n, "penaltyCoefficientListList");
    CheckLength(arg.allowSmoothListList, n, "allowSmoothListList");
    PathfindingSetting s;
    s.obstacleProximityPenalty = arg.obstacleProximityPenalty;
    s.blurKernelSize = arg.blurKernelSize;
    s.terrainTypeCount = n;
    s.penaltyCoefficient = arg.penaltyCoefficientListList;
    s.allowSmooth.assign(arg.allowSmoothListList.begin(), arg.allowSmoothListList.end());
    s.isAsync = arg.isAsync;
    s.typeCount = arg.typeCount;
    s.astarNodePoolCapacity = arg.astarNodePoolCapacity;
    return s;
}

PathfindingSettingArg PathfindingSetting::ToSettingArg() const {
    PathfindingSettingArg arg;
    arg.obstacleProximityPenalty = obstacleProximityPenalty;
    arg.blurKernelSize = blurKernelSize;
    arg.terrainTypeCount = terrainTypeCount;
    arg.penaltyCoefficientListList = penaltyCoefficient;
    arg.allowSmoothListList.assign(allowSmooth.begin(), allowSmooth.end());
    arg.isAsync = isAsync;
    arg.typeCount = typeCount;
    arg.astarNodePoolCapacity = astarNodePoolCapacity;
    return arg;
}

// Row-major, with the terrain being left as the row: with 3 terrain types, from 1 to 2 is entry 5.
// Both indices are checked separately, since from 0 to 4 would otherwise land on a valid entry of
// another row.
std::size_t PathfindingSetting::Index(int from, int to) const {
    const int n = terrainTypeCount;
    if (from < 0 || from >= n || to < 0 || to >= n)
        throw std::out_of_range(fmt::format(
            "terrain type {} or {} is outside the path-finding tables of {} terrain types", from, to, n));
    return static_cast<std::size_t>(from) * static_cast<std::size_t>(n) + static_cast<std::size_t>(to);
}

// ---- Path finder ----------------------------------------------------------

Pathfinding::Pathfinding(const PathfindingSettingArg& settingArg, int totalCubeCount)
    : setting(PathfindingSetting::FromArg(settingArg)),
      penaltyMin(std::numeric_limits<int>::max()),
      penaltyMax(std::numeric_limits<int>::min()) {
    // A negative capacity stands for one node per slab of the map.
    const int capacity = setting.astarNodePoolCapacity < 0 ? totalCubeCount : setting.astarNodePoolCapacity;
    nodePool = std::make_unique<Brisel::ObjectPool<AStarNode>>(capacity, "AStarNode");
}

Pathfinding::~Pathfinding() = default;

// May be called twice. Afterwards a FindPath whose ends are found and reachable throws, while
// other requests still return an empty result.
void Pathfinding::Dispose() {
    if (nodePool) nodePool->Clear();
    nodePool.reset();
}

void Pathfinding::DrawGizmos(const GridScene& scene) const {
    const Brisel::StaticMap& map = *scene.staticMap;
    const float step = map.step();
    // Each bound becomes a float before the subtraction, because the starting bounds (int max and
    // int min) would overflow as ints. Until a real range is set the span is negative, and on a
    // uniform map it is 0; both draw white instead of dividing.
    const float span = static_cast<float>(penaltyMax) - static_cast<float>(penaltyMin);
    for (int x = 0; x < map.collider.gridCountX; ++x)
        for (int z = 0; z < map.collider.gridCountZ; ++z) {
            auto column = map.GetCubeArray(x, z);
            if (column.empty()) continue;
            const GridCube& cube = column[0];
            if (cube.regionID != 1)
                engine::Gizmos::color = engine::Color::red();
            else
                engine::Gizmos::color = engine::Lerp(
                    engine::Color::white(), engine::Color::black(),
                    span > 0 ? (static_cast<float>(cube.movementPenalty) - penaltyMin) / span : 0.0f);
            engine::Gizmos::DrawCube(map.GetCubePosition(x, z, cube), Vec3(step, step, step));
        }
}

void Pathfinding::Initialize(GridScene& scene) {
    // The current bounds go in and the updated ones come back. Only DrawGizmos reads them here, to
    // scale its grey shades; the search uses the penalties on the slabs.
    PenaltyRange range{penaltyMin, penaltyMax};
    BlurPenaltyMap(*scene.staticMap, setting.obstacleProximityPenalty, setting.blurKernelSize, range);
    penaltyMin = range.penaltyMin;
    penaltyMax = range.penaltyMax;
}

// Fills all eight entries by asking the map, without relying on the slab's neighbour mask, so it
// takes a bare position and height.
void Pathfinding::FillWalkableNeighbours(const GridScene& scene, int gridX, int gridZ, float topY,
                                         GridCube* neighbours[8]) {
    const Brisel::StaticMap& map = *scene.staticMap;
    for (int i = 0; i < 8; ++i)
        // The search owns the slabs' search fields, so it may write through
        // the static map's read-only lookups.
        neighbours[i] = const_cast<GridCube*>(
            map.GetWalkableNeighbourCube(topY, gridX + kDirX[i], gridZ + kDirZ[i], map.maxHeightThatCanWalk));
}

// Grid distance with 10 per straight and 14 per diagonal step, plus 20 per unit of height,
// truncated. For dx 5, dz 2 and a height difference of 0.5 this is 14 * 2 + 10 * 3 + 10 = 68.
// GetNeighbourCost has no height term, so height counts in this estimate only.
std::int64_t Pathfinding::GetHeuristicCost(const AStarNode& a, const AStarNode& b) {
    const std::int64_t dx = std::abs(static_cast<int>(a.gridX) - static_cast<int>(b.gridX));
    const std::int64_t dz = std::abs(static_cast<int>(a.gridZ) - static_cast<int>(b.gridZ));
    const auto dy = static_cast<std::int64_t>(std::fabs(a.cube->topY - b.cube->topY) * 20.0f);
    return 14 * std::min(dx, dz) + 10 * std::abs(dx - dz) + dy;
}

// Expects adjacent nodes: sharing a row or column means a straight step. The coefficient is looked
// up in the direction of travel, so entering a terrain can cost more than leaving it. A diagonal
// step with coefficient 3 costs 42; the target's movementPenalty is added by FindPath.
std::int64_t Pathfinding::GetNeighbourCost(const AStarNode& from, const AStarNode& to,
                                           const PathfindingSetting& setting) {
    const std::int64_t base = (from.gridX == to.gridX || from.gridZ == to.gridZ) ? 10 : 14;
    return base * setting.PenaltyCoefficient(from.cube->GetTerrainType(), to.cube->GetTerrainType());
}

// A mask of 255 means all eight neighbours are walkable, which keeps smoothed lines off slabs
// beside an edge or obstacle.
bool Pathfinding::IsNeighbourWakableByPathfindingSmooth(const GridCube& cube, const GridCube& neighbour,
                                                        const PathfindingSetting& setting) {
    return setting.AllowSmooth(cube.GetTerrainType(), neighbour.GetTerrainType()) &&
           neighbour.neighbourWalkableMask == 255;
}

// Applies the same tests FindPath makes before it searches. Without a checkReachable hook, two
// ends that both stand on a slab count as reachable.
bool Pathfinding::CheckReachable(GridScene& scene, const PathRequest& request) const {
    const GridCube* startCube = scene.staticMap->GetUnderfootingCube(request.PathStart);
    const GridCube* endCube = scene.staticMap->GetUnderfootingCube(request.PathEnd);
    if (!startCube || !endCube) return false;
    return !hooks.checkReachable || hooks.checkReachable(*startCube, *endCube, request.CanJump);
}

// Gives each slab one node per search, so nodes can be compared by pointer; the grid position is
// used only when the node is first made. Recording it in nodeSet_ is what lets ReleaseNodes find
// it again.
AStarNode* Pathfinding::GetAStarNode(GridCube& cube, int gridX, int gridZ, const SearchOptions& options) {
    if (cube.astarNode) return cube.astarNode;
    const bool creates = nodePool->IdleCount() == 0;
    AStarNode* node = nodePool->Get(false);
    if (creates && options.logPool) Emit(options, fmt::format("Create AStarNode {}", nodePool->createCnt));
    node->Init(static_cast<std::uint16_t>(gridX), static_cast<std::uint16_t>(gridZ), &cube);
    nodeSet_.Add(node);
    cube.astarNode = node;
    return node;
}

// Unhooks each slab before its node is recycled; a pointer left behind would hand the next search
// a node that belongs elsewhere. With the pool gone, the nodes are deleted instead.
void Pathfinding::ReleaseNodes() {
    nodeSet_.ForeachItem([this](AStarNode* node) {
        if (node->cube) node->cube->astarNode = nullptr;
        node->Destory();
        if (nodePool)
            nodePool->Release(node);
        else
            delete node;
    });
    nodeSet_.Clear();
    openSet_.Clear();
}

PathResult Pathfinding::FindPath(GridScene& scene, const PathRequest& request) {
    SearchOptions options;
    options.logInfo = Utils::GameLogger::IsInfo();
    options.logPool = Utils::GameLogger::IsPool();
    options.markers = Brisel::GridMarkers::IsEnabled(Brisel::EDrawPointType::PathFinding);
    return FindPath(scene, request, setting, options);
}

// Costs and smoothing follow the settings passed in, not the object's own. The ends are checked
// before the pool, so a request without a path returns early and takes no nodes.
PathResult Pathfinding::FindPath(GridScene& scene, const PathRequest& request, const PathfindingSetting& s,
                                 const SearchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    Brisel::StaticMap& map = *scene.staticMap;
    auto [startC, startX, startZ] = map.GetUnderfootingCubeAndGrid(request.PathStart);
    auto [endC, endX, endZ] = map.GetUnderfootingCubeAndGrid(request.PathEnd);
    if (!startC || !endC) return {};
    if (hooks.checkReachable && !hooks.checkReachable(*startC, *endC, request.CanJump)) return {};
    if (!nodePool) throw std::logic_error("Pathfinding used after Dispose");
    if (options.markers) Brisel::GridMarkers::Clear(Brisel::EDrawPointType::PathFinding);

    // Every node goes back to the pool on every way out, errors included.
    struct Release {
        Pathfinding* self;
        ~Release() { self->ReleaseNodes(); }
    } release{this};

    auto* startCube = const_cast<GridCube*>(startC);
    auto* endCube = const_cast<GridCube*>(endC);
    // If both ends stand on one slab, these are the same node: the first dequeue ends the search,
    // and the result is a success with an empty path.
    AStarNode* startNode = GetAStarNode(*startCube, startX, startZ, options);
    AStarNode* endNode = GetAStarNode(*endCube, endX, endZ, options);
    const int dx = std::abs(startX - endX), dz = std::abs(startZ - endZ);
    // Sizes the queue by the distance, clamped to the two limits: dx 30 and dz 10 ask for 320
    // places. The upper limit given to Reset is raised to the initial size where a small map has
    // fewer slabs.
    const long long wanted = (static_cast<long long>(dx) + dz) * 8;
    const int initial = static_cast<int>(std::clamp<long long>(wanted, OPEN_SET_MIN, OPEN_SET_MAX_START));
    openSet_.Reset(initial, std::max(map.totalCubeCount, initial));

    startNode->gCost = 0;
    startNode->fCost = GetHeuristicCost(*startNode, *endNode);
    startNode->parent = startNode;
    startNode->connectionType = GridCube::CONNECTION_TYPE_WALK;
    openSet_.Enqueue(startNode);

    // A node not yet queued is accepted whatever gCost it holds, so a new node needs no infinite
    // starting cost. Closed nodes are not queued either, so callers must filter them out first or
    // they would be searched again.
    auto relax = [&](AStarNode* from, AStarNode* node, std::int64_t g, std::uint8_t connection) {
        const bool queued = openSet_.Contains(node);
        if (g < node->gCost || !queued) {
            node->gCost = g;
            node->fCost = g + GetHeuristicCost(*node, *endNode);
            node->parent = from;
            node->connectionType = connection;
            if (queued)
                openSet_.UpdatePriority(node);
            else
                openSet_.Enqueue(node);
        }
    };

    bool found = false;
    GridCube* neighbours[8];
    while (openSet_.Count() > 0) {
        // The goal is accepted when dequeued, not when first reached, so a cheaper route can still
        // replace its parent while it waits.
        AStarNode* from = openSet_.Dequeue();
        from->isClosed = true;
        if (from == endNode) {
            found = true;
            break;
        }
        // The mask holds exactly the directions that have a walkable
        // neighbour (Initialize found them with the same query), so only
        // those are looked up.
        const std::uint8_t fromMask = from->cube->neighbourWalkableMask;
        for (int i = 0; i < 8; ++i)
            neighbours[i] = HasBit(fromMask, i) ? const_cast<GridCube*>(map.GetWalkableNeighbourCube(
                                                      from->cube->topY, from->gridX + kDirX[i],
                                                      from->gridZ + kDirZ[i], map.maxHeightThatCanWalk))
                                                : nullptr;
        for (int i = 0; i < 8; ++i) {
            GridCube* n = neighbours[i];
            if (!n || (n->astarNode && n->astarNode->isClosed)) continue;
            // For i = 1 (+x, +z) the slab needs bits 0 and 2, and the neighbour, looking back,
            // needs bits 4 and 6.
            if ((i & 1) != 0) {
                // No corner cutting: both side cells must be open, seen from both ends.
                if (!HasBit(fromMask, i + 7) || !HasBit(fromMask, i + 1) ||
                    !HasBit(n->neighbourWalkableMask, i + 3) || !HasBit(n->neighbourWalkableMask, i + 5))
                    continue;
            }
            AStarNode* node = GetAStarNode(*n, from->gridX + kDirX[i], from->gridZ + kDirZ[i], options);
            const std::int64_t g = from->gCost + GetNeighbourCost(*from, *node, s) + n->movementPenalty;
            relax(from, node, g, GridCube::CONNECTION_TYPE_WALK);
        }
        // A jump link adds one more edge, whose landing may be anywhere on the grid. Its own
        // jumpCost replaces the distance and terrain cost, but the landing's penalty still counts.
        JumpLinkView link;
        if (request.CanJump && hooks.tryGetJumpLink && hooks.tryGetJumpLink(*from->cube, link) &&
            link.landing) {
            auto* landing = const_cast<GridCube*>(link.landing);
            if (landing->astarNode && landing->astarNode->isClosed) continue;
            AStarNode* node = GetAStarNode(*landing, link.gridX, link.gridZ, options);
            const std::int64_t g = from->gCost + link.jumpCost + landing->movementPenalty;
            relax(from, node, g, GridCube::CONNECTION_TYPE_JUMP);
        }
    }

    PathResult result;
    if (found) {
        bool jumpAtEnd = false;
        result.path =
            RetracePath(scene, startNode, endNode, request.PathStart, request.PathEnd, jumpAtEnd, s, options);
        result.jumpAtEnd = jumpAtEnd;
        result.success = true;
    }
    // The node count is read here while the set is still full; the release guard empties it only
    // on return.
    if (options.logInfo)
        Emit(options, fmt::format("{}{} ms\uff0c allNodes = {}, openQueueMaxSize = {}",
                                  found ? "SUCCESS: " : "FAILED: ", ElapsedMs(started), nodeSet_.Count(),
                                  openSet_.MaxSize()));
    return result;
}

// Collects nodes from the end back to the start and leaves the reversing to Floyd. A path that
// crosses a jump is cut at the first take-off, and jumpAtEnd reports it.
std::vector<Vec3> Pathfinding::RetracePath(GridScene& scene, AStarNode* startNode, AStarNode* endNode,
                                           const Vec3& start, const Vec3& end, bool& jumpAtEnd,
                                           const PathfindingSetting& s, const SearchOptions& options) {
    const Brisel::StaticMap& map = *scene.staticMap;
    std::vector<AStarNode*>& nodes = retraced_;
    nodes.clear();
    Vec3 endPoint = end;
    jumpAtEnd = false;
    for (AStarNode* cur = endNode; cur != startNode; cur = cur->parent) {
        // For S, A, B, a jump to C, then D, the walk drops D and C, moves the end point to B and
        // goes on with B, A, S. If the jump leaves from S itself, only S remains and the path is
        // empty.
        if (cur->connectionType == GridCube::CONNECTION_TYPE_JUMP) {
            // Walking backwards, the last jump met is the first along the path:
            // the path stops at its take-off slab.
            nodes.clear();
            jumpAtEnd = true;
            endPoint = map.GetCubePosition(cur->parent->gridX, cur->parent->gridZ, *cur->parent->cube);
            continue;
        }
        nodes.push_back(cur);
    }
    nodes.push_back(startNode);
    if (options.markers) {
        for (AStarNode* node : nodes)
            Brisel::GridMarkers::Add(Brisel::EDrawPointType::PathFinding, fmt::format("r_{}", node->gCost),
                                     map.GetCubePosition(node->gridX, node->gridZ, *node->cube),
                                     engine::Color::red(), Vec3(0.2f));
    }
    return Floyd(scene, nodes, start, endPoint, s, options);
}

// Puts the nodes in travel order and keeps the first, the last, each turn, and each slab entered
// across a terrain change that forbids smoothing. On smoothable terrain (0,0), (1,0), (2,0), (2,1)
// becomes (0,0), (2,0), (2,1). out is cleared first, so it must not be the same vector as nodes.
void Pathfinding::ReverseAndSimplifyPath(const std::vector<AStarNode*>& nodes, const PathfindingSetting& s,
                                         std::vector<AStarNode*>& out) {
    out.clear();
    if (nodes.empty()) return;
    std::vector<AStarNode*>& forward = forward_;
    forward.assign(nodes.rbegin(), nodes.rend());
    int prevDx = 0, prevDz = 0;
    for (std::size_t k = 0; k + 1 < forward.size(); ++k) {
        const int dirX = forward[k]->gridX - forward[k + 1]->gridX;
        const int dirZ = forward[k]->gridZ - forward[k + 1]->gridZ;
        const int terrain = forward[k]->cube->GetTerrainType();
        // The k == 0 test must stay first: it guards the read of forward[k - 1].
        const bool keep = k == 0 || dirX != prevDx || dirZ != prevDz ||
                          !s.AllowSmooth(forward[k - 1]->cube->GetTerrainType(), terrain);
        if (keep) out.push_back(forward[k]);
        prevDx = dirX;
        prevDz = dirZ;
    }
    out.push_back(forward.back());
}

// Replaces runs of kept nodes by straight lines wherever the isLineWalkable hook allows. The start
// point is left out of the result, so fewer than two nodes give an empty path.
std::vector<Vec3> Pathfinding::Floyd(GridScene& scene, const std::vector<AStarNode*>& nodes,
                                     const Vec3& start, const Vec3& end, const PathfindingSetting& s,
                                     const SearchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const Brisel::StaticMap& map = *scene.staticMap;
    ReverseAndSimplifyPath(nodes, s, simplified_);
    const std::vector<AStarNode*>& S = simplified_;
    std::vector<Vec3> result;
    const int m = static_cast<int>(S.size());
    if (m < 2) return result;
    result.reserve(S.size() - 1);
    const int last = m - 1;
    // The final point is the exact end asked for, or the take-off position; the others are slab
    // positions.
    auto pointOf = [&](int c) {
        return c == last ? end : map.GetCubePosition(S[c]->gridX, S[c]->gridZ, *S[c]->cube);
    };
    const IsNeighbourWakable smoothTest = [&s](const GridCube& cube, const GridCube& neighbour) {
        return IsNeighbourWakableByPathfindingSmooth(cube, neighbour, s);
    };
    const AStarNode* anchor = S[0];
    float anchorX = start.x, anchorZ = start.z;
    int i = 0, j = 0;
    while (i < last) {
        // j moves on by 2 only while below m - 2, so it never passes the last index. At i = m - 2
        // the scan is skipped and j keeps its old value, which is below i + 2, so no line is
        // tested.
        if (i < m - 2) {
            j = i;
            // The scan looks at every second node: S[i+1], S[i+3], …
            while (j < m - 2 &&
                   s.AllowSmooth(anchor->cube->GetTerrainType(), S[j + 1]->cube->GetTerrainType()))
                j += 2;
        }
        // The next node is the fallback and needs no line test. It also guarantees that i grows on
        // each pass, so the loop ends.
        int chosen = i + 1;
        if (hooks.isLineWalkable) {
            // Tries the farthest candidate first, so the first walkable line is the longest
            // shortcut among them.
            for (int c = j; c >= i + 2; --c) {
                const Vec3 p = pointOf(c);
                if (hooks.isLineWalkable(*anchor->cube, anchorX, anchorZ, *S[c]->cube, p.x, p.z,
                                         smoothTest)) {
                    chosen = c;
                    break;
                }
            }
        }
        const Vec3 p = pointOf(chosen);
        result.push_back(p);
        anchor = S[chosen];
        anchorX = p.x;
        anchorZ = p.z;
        i = chosen;
    }
    if (options.logInfo) Emit(options, fmt::format("Floyd Smooth : {} ms", ElapsedMs(started)));
    if (options.markers)
        for (const Vec3& p : result)
            Brisel::GridMarkers::Add(Brisel::EDrawPointType::PathFinding, "rr", p, engine::Color::green(),
                                     Vec3(0.3f));
    return result;
}

}  // namespace AStarPathfinding
