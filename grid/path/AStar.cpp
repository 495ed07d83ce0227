/*
 * Finds paths over the slabs of a static map with A* and smooths them into a short list of points.
 * FindPath resolves both ends to slabs, prepares the node pool and the step costs, and runs
 * RunSearch on packed 32-bit keys or, where costs might not fit, on 64-bit ones. RetracePath then
 * follows the parent links back from the end, cutting the path at its first jump, and Floyd drops
 * the points that a straight walk can skip. The node pool, both open sets and the path buffers are
 * members reused between searches, so one Pathfinding runs one search at a time.
 */
#include "grid/path/AStar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/gizmo/Gizmos.h"
#include "grid/debug/GridMarkers.h"
#include "grid/model/GridScene.h"
#include "grid/path/Penalty.h"

namespace AStarPathfinding {

using Brisel::GridCube;
using Brisel::GridScene;
using engine::Vec3;

namespace {

// Even indices are straight steps and odd ones diagonal, which the search reads from the lowest
// bit. The index is also the bit number in a node's usable and upper masks, so the order must
// match the one those were built with.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirZ[8] = {1, 1, 0, -1, -1, -1, 0, 1};

template <class Table>
void CheckLength(const Table& table, int n, const char* name) {
    // The product is taken in 64 bits so that a large count cannot overflow. A count of 3 asks for
    // 9 entries.
    if (static_cast<long long>(table.size()) != static_cast<long long>(n) * n)
        throw std::invalid_argument(fmt::format("{} has {} entries, expected {} ({} terrain types squared)",
                                                name, table.size(), static_cast<long long>(n) * n, n));
}

// The estimate from cell (ax, az) at height aTop to (bx, bz) at bTop.
std::int64_t Heuristic(int ax, int az, float aTop, int bx, int bz, float bTop) {
    // Diagonal steps cover the shorter side at 14 each, straight ones the rest at 10, and height
    // adds 20 per unit, cut to a whole number. For 5 by 2 cells and a height difference of 0.26
    // that is 28 + 30 + 5 = 63.
    const std::int64_t dx = std::abs(ax - bx), dz = std::abs(az - bz);
    const auto dy = static_cast<std::int64_t>(std::fabs(aTop - bTop) * 20.0f);
    return 14 * std::min(dx, dz) + 10 * std::abs(dx - dz) + dy;
}

// Widen means that a jump cost did not fit the packed keys and the search has to start over on the
// wide ones.
enum class SearchOutcome { Failed, Found, Widen };

// What one run of the search loop needs, fixed for the search.
struct SearchPlan {
    AStarNodePool* pool = nullptr;
    const PathHooks* hooks = nullptr;
    const PathfindingSetting* setting = nullptr;
    bool canJump = false;            // Jump links may be taken.
    bool keepCosts = false;          // Keep each expanded node's cost (for the markers).
    int countZ = 1;                  // Cells along Z: a ground node's id is x · countZ + z.
    std::uint32_t cellCount = 0;     // Ground node ids are below it.
    // Node ids in the pool, not slab indices of a column.
    std::uint32_t startSlab = 0, endSlab = 0;
    int startX = 0, startZ = 0, endX = 0, endZ = 0;
    float endTop = 0;                // Top of the end slab, for the estimate.
    int initial = 0, maxCapacity = 0;  // Open-set sizes.
    double stepBound = 0;            // Dearest step a packed-key search may take.
    // Cost of a straight [..][..][0] or diagonal [..][..][1] step from one
    // terrain to another, negative where the tables do not reach.
    std::int64_t stepCost[16][16][2];
};

// The search loop on one kind of open-set key. Everything it reads in the
// loop is held in locals, so the stores into the node records and the heap
// cannot make the compiler fetch it again.
template <class Queue, class KeyOf>
SearchOutcome RunSearch(Queue& openSet, KeyOf keyOf, bool narrow, const SearchPlan& plan) {
    AStarNodePool& pool = *plan.pool;
    // Both ends are made current before the loop, as the start's record is read for the first
    // estimate.
    pool.Take(plan.startSlab);
    pool.Take(plan.endSlab);
    // These pointers are held for the whole run, so the pool must not move its arrays until the
    // search returns.
    AStarNodeRecord* const records = pool.Records();
    AStarPathLink* const links = pool.Links();
    const std::uint16_t generation = pool.Generation();
    const std::uint32_t cellCount = plan.cellCount;
    const std::uint32_t endSlab = plan.endSlab;
    const bool keepCosts = plan.keepCosts;
    const int countZ = plan.countZ;
    const int endX = plan.endX, endZ = plan.endZ;
    const float endTop = plan.endTop;
    auto heuristic = [endX, endZ, endTop](int x, int z, float top) {
        return Heuristic(x, z, top, endX, endZ, endTop);
    };
    // x of a ground node (its cell index) by one multiplication.
    const std::uint64_t divisor =
        std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(countZ) + 1;
    // The divisor is 2^64 / countZ rounded up, so the upper half of the product is the exact
    // quotient for any 32-bit cell. With countZ 10, cell 37 gives x 3. For countZ 1 the divisor
    // would wrap to 0, hence the separate case.
    auto cellX = [divisor, countZ](std::uint32_t cell) {
        return countZ == 1
                   ? cell
                   : static_cast<std::uint32_t>((static_cast<unsigned __int128>(divisor) * cell) >> 64);
    };
    // Backward steps wrap around as unsigned numbers, and adding them wraps back. With countZ 10,
    // direction 5 is -11, which takes cell 37 to 26.
    std::uint32_t cellStep[8];
    for (int i = 0; i < 8; ++i)
        cellStep[i] = static_cast<std::uint32_t>(kDirX[i] * countZ + kDirZ[i]);
    auto stepCost = [&plan](int from, int to, int diagonal) {
        // A negative entry is looked up again in the settings, which raise their error for a
        // terrain outside the tables. A covered pair with a negative coefficient just gets the
        // same product a second time.
        const std::int64_t c = plan.stepCost[from][to][diagonal];
        return c >= 0 ? c : (diagonal ? 14 : 10) * static_cast<std::int64_t>(plan.setting->PenaltyCoefficient(from, to));
    };
    // Upper nodes have no cell in their id: their links carry it from the
    // moment they are queued.
    auto noteCell = [links, cellCount](std::uint32_t node, int x, int z) {
        if (node >= cellCount) {
            links[node].gridX = static_cast<std::uint16_t>(x);
            links[node].gridZ = static_cast<std::uint16_t>(z);
        }
    };
    int taken = 0;  // Nodes the loop took; the pool learns them on the way out.

    noteCell(plan.startSlab, plan.startX, plan.startZ);
    openSet.Reset(plan.initial, plan.maxCapacity);
    // The payload is a parent link: the node id shifted up by one, with the connection type in the
    // lowest bit, so the type must fit in that bit. The start is entered as its own parent, and
    // retracing stops there without following it.
    openSet.Enqueue(plan.startSlab,
                    keyOf(heuristic(plan.startX, plan.startZ, records[plan.startSlab].topY), 0),
                    plan.startSlab << 1 | GridCube::CONNECTION_TYPE_WALK);

    // node is taken and not closed; queued is its slot (0 = not queued), and
    // a queued node's cost is in its slot.
    auto relax = [&](std::uint32_t index, const AStarNodeRecord& node, int queued, int x, int z,
                     std::int64_t g, std::uint32_t parentLink) __attribute__((always_inline)) {
        // Only a strictly lower cost replaces a queued entry, so on a tie the parent found first
        // stays.
        if (queued <= 0 || g < CostG(openSet.At(queued).key)) {
            const std::int64_t f = g + heuristic(x, z, node.topY);
            if (queued > 0) {
                openSet.UpdatePriority(queued, keyOf(f, g), parentLink);
            } else {
                noteCell(index, x, z);
                openSet.Enqueue(index, keyOf(f, g), parentLink);
            }
        }
    };

    while (openSet.Count() > 0) {
        const auto entry = openSet.Dequeue();
        const std::uint32_t from = entry.id;
        int fromX, fromZ;
        if (from < cellCount) {
            fromX = static_cast<int>(cellX(from));
            fromZ = static_cast<int>(from - static_cast<std::uint32_t>(fromX) * static_cast<std::uint32_t>(countZ));
        } else {
            fromX = links[from].gridX;
            fromZ = links[from].gridZ;
        }
        const std::int64_t fromG = CostG(entry.key);
        AStarNodeRecord& fromNode = records[from];
        // The parent is stored when a node is closed, not when it is queued. It must happen before
        // the test for the end, because RetracePath starts from the end's parent.
        AStarNodePool::Close(fromNode, generation, entry.payload);
        if (keepCosts) links[from].gCost = fromG;
        // The search ends when the end is taken from the queue, not when it is first seen, so a
        // cheaper way found in between still counts.
        if (from == endSlab) {
            pool.AddTaken(taken);
            return SearchOutcome::Found;
        }
        if (openSet.Count() > 0) {
            // The next node to expand is most likely the new first one: start
            // loading its neighbours' ground nodes while this one is worked on.
            const std::uint32_t next = openSet.First().id;
            const std::uint32_t row = static_cast<std::uint32_t>(countZ);
            // Keeps the neighbour addresses inside the ground nodes. It also rules out upper
            // nodes, whose ids start at cellCount and say nothing about their cell.
            if (next >= row + 1 && next + row + 1 < cellCount) {
                __builtin_prefetch(records + next - row - 1);
                __builtin_prefetch(records + next - row + 1);
                __builtin_prefetch(records + next - 1);
                __builtin_prefetch(records + next + 1);
                __builtin_prefetch(records + next + row - 1);
                __builtin_prefetch(records + next + row + 1);
            }
        }
        const float fromTop = fromNode.topY;
        const int fromTerrain = fromNode.Terrain();
        const std::uint8_t upper = fromNode.upper;
        // Computed from x and z because the id of an upper node is not its cell index.
        const std::uint32_t fromCell =
            static_cast<std::uint32_t>(fromX) * static_cast<std::uint32_t>(countZ) + static_cast<std::uint32_t>(fromZ);
        const std::uint32_t fromLink = from << 1 | GridCube::CONNECTION_TYPE_WALK;
        // The usable directions were found when the nodes were built, with the
        // same neighbour query and corner rule, so only those are visited, in
        // direction order.
        for (unsigned usable = fromNode.usable; usable != 0; usable &= usable - 1) {
            // Takes the lowest set bit, which the loop header then clears: a mask with bits 0 and
            // 2 visits direction 0, then 2. A bit set in upper means that the neighbour is not the
            // ground node of its cell and must be found by height.
            const int i = __builtin_ctz(usable);
            const int nx = fromX + kDirX[i], nz = fromZ + kDirZ[i];
            const std::uint32_t n =
                (upper & (1u << i)) != 0 ? pool.UpperNeighbour(nx, nz, fromTop) : fromCell + cellStep[i];
            AStarNodeRecord& node = records[n];
            // An age of 0 is a node taken in this search, 1 a closed one, and anything else is
            // left from an earlier search. The 16-bit subtraction survives the wrap: a mark of 0
            // against generation 65535 still gives 1. Generations must therefore be at least two
            // apart.
            const std::uint16_t age = static_cast<std::uint16_t>(node.generation - generation);
            if (age == 1) continue;  // closed
            // Taken now if it was stale; written either way, which needs no branch.
            const bool fresh = age != 0;
            // The slot in a stale record belongs to an earlier queue and must not be used, so it
            // counts as not queued.
            const int queued = fresh ? 0 : node.queueIndex;
            node.generation = generation;
            node.queueIndex = queued;
            taken += fresh;
            // The penalty of the slab entered is added on top of the step. From a cost of 20, a
            // straight step with coefficient 1 onto a slab with penalty 3 gives 20 + 10 + 3 = 33.
            const std::int64_t g = fromG + stepCost(fromTerrain, node.Terrain(), i & 1) + node.movementPenalty;
            relax(n, node, queued, nx, nz, g, fromLink);
        }
        JumpLinkView link;
        // The jump link comes last for a node, so the continue below goes straight on to the next
        // entry of the queue.
        if (plan.canJump && plan.hooks->tryGetJumpLink &&
            plan.hooks->tryGetJumpLink(*pool.CubeOf(from, fromX, fromZ), link) && link.landing) {
            const std::uint32_t landing = pool.NodeOf(link.landing, link.gridX, link.gridZ);
            if (pool.IsClosed(landing)) continue;
            const AStarNodeRecord& node = records[landing];
            // Tested before the cost is added, since a sum beyond 32 bits would spoil the order of
            // the packed keys. Negative jump costs go to the wide keys as well.
            if (narrow &&
                (link.jumpCost < 0 || static_cast<double>(link.jumpCost) + node.movementPenalty > plan.stepBound)) {
                pool.AddTaken(taken);
                return SearchOutcome::Widen;
            }
            // Must come before the queue slot is read: the landing slab may not have been seen in
            // this search, and its old slot would point into a queue that is gone.
            pool.Take(landing);
            const std::int64_t g = fromG + link.jumpCost + node.movementPenalty;
            relax(landing, node, node.queueIndex, link.gridX, link.gridZ, g,
                  from << 1 | GridCube::CONNECTION_TYPE_JUMP);
        }
    }
    // The queue ran empty, so the end cannot be reached over the usable directions and the links
    // allowed.
    pool.AddTaken(taken);
    return SearchOutcome::Failed;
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
    // The counts are checked before anything is copied. Index relies on this, as it only compares
    // the terrain types with terrainTypeCount and not with the table sizes.
    const int n = arg.terrainTypeCount;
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

// The reverse of FromArg. A field added to the settings has to be copied in both, or it is lost on
// the way through.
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

std::size_t PathfindingSetting::Index(int from, int to) const {
    const int n = terrainTypeCount;
    if (from < 0 || from >= n || to < 0 || to >= n)
        throw std::out_of_range(fmt::format(
            "terrain type {} or {} is outside the path-finding tables of {} terrain types", from, to, n));
    // Tables are stored row by row with the terrain left as the row: of 4 types, from 2 to 1 is
    // entry 9.
    return static_cast<std::size_t>(from) * static_cast<std::size_t>(n) + static_cast<std::size_t>(to);
}

// ---- Path finder ----------------------------------------------------------

Pathfinding::Pathfinding(const PathfindingSettingArg& settingArg, int totalCubeCount)
    : setting(PathfindingSetting::FromArg(settingArg)),
      penaltyMin(std::numeric_limits<int>::max()),
      penaltyMax(std::numeric_limits<int>::min()) {
    // A negative capacity setting stands for the number of slabs given by the caller.
    const int capacity = setting.astarNodePoolCapacity < 0 ? totalCubeCount : setting.astarNodePoolCapacity;
    nodePool = std::make_unique<AStarNodePool>(capacity);
}

Pathfinding::~Pathfinding() = default;

// Initialize and a second Dispose accept the missing pool, while FindPath throws once it gets as
// far as needing one.
void Pathfinding::Dispose() {
    if (nodePool) nodePool->Clear();
    nodePool.reset();
}

void Pathfinding::DrawGizmos(const GridScene& scene) const {
    const Brisel::StaticMap& map = *scene.staticMap;
    const float step = map.step();
    // Subtracted as floats, because the limits start at the ends of the int range and their
    // difference would overflow an int.
    const float span = static_cast<float>(penaltyMax) - static_cast<float>(penaltyMin);
    for (int x = 0; x < map.collider.gridCountX; ++x)
        for (int z = 0; z < map.collider.gridCountZ; ++z) {
            auto column = map.GetCubeArray(x, z);
            if (column.empty()) continue;
            const GridCube& cube = column[0];
            // Red marks a first slab outside region 1. The others run from white at the lowest
            // penalty to black at the highest: with a range of 0 to 20, a penalty of 5 is a
            // quarter of the way. An empty range gives white.
            if (cube.regionID != 1)
                engine::Gizmos::color = engine::Color::red();
            else
                engine::Gizmos::color = engine::Lerp(
                    engine::Color::white(), engine::Color::black(),
                    span > 0 ? (static_cast<float>(cube.movementPenalty) - penaltyMin) / span : 0.0f);
            engine::Gizmos::DrawCube(map.GetCubePosition(x, z, cube), Vec3(step, step, step));
        }
}

// Has to run again when the penalties of the map change, because the pool keeps copies of the slab
// fields and a search reads those.
void Pathfinding::Initialize(GridScene& scene) {
    PenaltyRange range{penaltyMin, penaltyMax};
    BlurPenaltyMap(*scene.staticMap, setting.obstacleProximityPenalty, setting.blurKernelSize, range);
    penaltyMin = range.penaltyMin;
    penaltyMax = range.penaltyMax;
    // The nodes' copies of the slab fields are stale now.
    if (nodePool) nodePool->Clear();
}

void Pathfinding::FillWalkableNeighbours(const GridScene& scene, int gridX, int gridZ, float topY,
                                         GridCube* neighbours[8]) {
    const Brisel::StaticMap& map = *scene.staticMap;
    // The entries follow the order of kDirX and kDirZ, so entry i belongs to direction i of the
    // search.
    for (int i = 0; i < 8; ++i)
        // The search owns the slabs' search fields, so it may write through
        // the static map's read-only lookups.
        neighbours[i] = const_cast<GridCube*>(
            map.GetWalkableNeighbourCube(topY, gridX + kDirX[i], gridZ + kDirZ[i], map.maxHeightThatCanWalk));
}

std::int64_t Pathfinding::GetHeuristicCost(const AStarNode& a, const AStarNode& b) {
    return Heuristic(a.gridX, a.gridZ, a.cube->topY, b.gridX, b.gridZ, b.cube->topY);
}

std::int64_t Pathfinding::GetNeighbourCost(const AStarNode& from, const AStarNode& to,
                                           const PathfindingSetting& setting) {
    // Sharing a row or a column means a straight step. The penalty of the slab entered is not part
    // of this cost; the search adds it separately.
    const std::int64_t base = (from.gridX == to.gridX || from.gridZ == to.gridZ) ? 10 : 14;
    return base * setting.PenaltyCoefficient(from.cube->GetTerrainType(), to.cube->GetTerrainType());
}

bool Pathfinding::IsNeighbourWakableByPathfindingSmooth(const GridCube& cube, const GridCube& neighbour,
                                                        const PathfindingSetting& setting) {
    // All eight mask bits of the neighbour must be set, so a smoothed line keeps off slabs that
    // have an unwalkable side.
    return setting.AllowSmooth(cube.GetTerrainType(), neighbour.GetTerrainType()) &&
           neighbour.neighbourWalkableMask == 255;
}

bool Pathfinding::CheckReachable(GridScene& scene, const PathRequest& request) const {
    const GridCube* startCube = scene.staticMap->GetUnderfootingCube(request.PathStart);
    const GridCube* endCube = scene.staticMap->GetUnderfootingCube(request.PathEnd);
    if (!startCube || !endCube) return false;
    // Without a hook, a slab under each of the two points is enough for a yes.
    return !hooks.checkReachable || hooks.checkReachable(*startCube, *endCube, request.CanJump);
}

// Takes the log and marker options from the global switches and uses this object's own settings.
PathResult Pathfinding::FindPath(GridScene& scene, const PathRequest& request) {
    SearchOptions options;
    options.logInfo = Utils::GameLogger::IsInfo();
    options.logPool = Utils::GameLogger::IsPool();
    options.markers = Brisel::GridMarkers::IsEnabled(Brisel::EDrawPointType::PathFinding);
    return FindPath(scene, request, setting, options);
}

PathResult Pathfinding::FindPath(GridScene& scene, const PathRequest& request, const PathfindingSetting& s,
                                 const SearchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    Brisel::StaticMap& map = *scene.staticMap;
    auto [startC, startX, startZ] = map.GetUnderfootingCubeAndGrid(request.PathStart);
    auto [endC, endX, endZ] = map.GetUnderfootingCubeAndGrid(request.PathEnd);
    if (!startC || !endC) return {};
    // Asked before the search, since a search for an unreachable end would expand everything it
    // can reach before giving up.
    if (hooks.checkReachable && !hooks.checkReachable(*startC, *endC, request.CanJump)) return {};
    if (!nodePool) throw std::logic_error("Pathfinding used after Dispose");
    if (options.markers) Brisel::GridMarkers::Clear(Brisel::EDrawPointType::PathFinding);

    AStarNodePool& pool = *nodePool;
    bool created = false;
    // Makes the nodes of earlier searches stale without clearing them one by one.
    pool.BeginSearch(map, created);
    if (created && options.logPool) Emit(options, fmt::format("Create AStarNode {}", pool.createCnt));
    // The pool gives back what exceeds its capacity on every way out.
    struct End {
        AStarNodePool& pool;
        ~End() { pool.EndSearch(); }
    } end{pool};

    SearchPlan plan;
    plan.pool = &pool;
    plan.hooks = &hooks;
    plan.setting = &s;
    plan.canJump = request.CanJump;
    plan.keepCosts = options.markers;
    plan.countZ = map.collider.gridCountZ;
    plan.cellCount = pool.CellCount();
    plan.startSlab = pool.NodeOf(startC, startX, startZ);
    plan.endSlab = pool.NodeOf(endC, endX, endZ);
    plan.startX = startX;
    plan.startZ = startZ;
    plan.endX = endX;
    plan.endZ = endZ;
    plan.endTop = pool.Info(plan.endSlab).topY;
    const int dx = std::abs(startX - endX), dz = std::abs(startZ - endZ);
    // Room for eight entries per cell of distance: 10 by 5 cells ask for 120, which is then
    // clamped to the limits for a first size.
    const long long wanted = (static_cast<long long>(dx) + dz) * 8;
    plan.initial = static_cast<int>(std::clamp<long long>(wanted, OPEN_SET_MIN, OPEN_SET_MAX_START));
    plan.maxCapacity = std::max(map.totalCubeCount, plan.initial);

    // Step costs by terrain pair and straight or diagonal step, negative
    // where the tables do not reach (entering such a pair raises the
    // settings error).
    std::int64_t maxCoefficient = 0;
    // The table is fixed at 16 by 16, so terrain values must stay below 16. A coefficient of 2
    // gives 20 for a straight step and 28 for a diagonal one.
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) {
            const bool covered = a < s.TerrainTypeCount() && b < s.TerrainTypeCount();
            const std::int64_t c = covered ? s.PenaltyCoefficient(a, b) : -1;
            plan.stepCost[a][b][0] = covered ? 10 * c : -1;
            plan.stepCost[a][b][1] = covered ? 14 * c : -1;
            maxCoefficient = std::max(maxCoefficient, c);
        }

    // Costs fit the packed 32-bit keys when no path can sum past them: each
    // slab is expanded once, so a cost is at most (slabs - 1) steps of the
    // dearest step, and the estimate adds at most 14 per cell of the map's
    // larger side and 20 per unit of its height range. Jumps are checked as
    // they are taken; a dearer one than the bound allows (or a negative one)
    // runs the search again on 64-bit keys, which gives the same result.
    const int countX = map.collider.gridCountX, countZ = map.collider.gridCountZ;
    const double keyLimit = 4294967295.0;
    // (The height term is computed in float: a margin covers its rounding.)
    const double estimateBound =
        14.0 * std::max(countX, countZ) +
        std::ceil((static_cast<double>(pool.MaxTop()) - pool.MinTop()) * 20.0 * 1.0001) + 2.0;
    // At least 1, so an empty map does not divide by zero.
    const double steps = std::max<double>(1.0, static_cast<double>(map.collider.CubeCount()));
    // For 100 by 100 cells, 10000 slabs and a height range of 10, the estimate is bounded by 1400
    // + 201 + 2 = 1603. A step may then cost up to 429496.
    plan.stepBound = std::floor((keyLimit - estimateBound) / steps);
    // Heights that are not finite make the bound unusable and lead to the wide keys. The dearest
    // step is a diagonal one with the highest coefficient onto the slab with the highest penalty.
    const bool narrowFits = std::isfinite(plan.stepBound) &&
                            static_cast<double>(14 * maxCoefficient + pool.MaxPenalty()) <= plan.stepBound;

    SearchOutcome outcome = SearchOutcome::Failed;
    int queueSize = 0;
    if (narrowFits) {
        // The queue writes each entry's slot into the node records, which is how the search finds
        // a queued node again. The writer holds the address of the record array, so it is set anew
        // for each search.
        narrowSet_.SetSlots(SlotWriter{pool.Records()});
        outcome = RunSearch(
            narrowSet_, [](std::int64_t f, std::int64_t g) { return PackCosts(f, g); }, true, plan);
        queueSize = narrowSet_.MaxSize();
    }
    if (!narrowFits || outcome == SearchOutcome::Widen) {
        // Queue slots and closed marks of the abandoned run must not count in the second one.
        if (outcome == SearchOutcome::Widen) pool.BeginSearch(map, created);  // every node stale again
        wideSet_.SetSlots(SlotWriter{pool.Records()});
        outcome = RunSearch(
            wideSet_, [](std::int64_t f, std::int64_t g) { return WideCosts(f, g); }, false, plan);
        queueSize = wideSet_.MaxSize();
    }
    const bool found = outcome == SearchOutcome::Found;

    PathResult result;
    // Success can come with an empty path: when both points lie on the same slab, or when the
    // first step is a jump from the start slab. In the second case jumpAtEnd is set.
    if (found) {
        bool jumpAtEnd = false;
        result.path =
            RetracePath(map, plan.startSlab, plan.endSlab, request.PathStart, request.PathEnd, jumpAtEnd, s, options);
        result.jumpAtEnd = jumpAtEnd;
        result.success = true;
    }
    if (options.logInfo)
        Emit(options,
             fmt::format("{}{} ms\uff0c allNodes = {}, openQueueMaxSize = {}",
                         found ? "SUCCESS: " : "FAILED: ", ElapsedMs(started), pool.TakenCount(), queueSize));
    return result;
}

std::vector<Vec3> Pathfinding::RetracePath(const Brisel::StaticMap& map, std::uint32_t startSlab,
                                           std::uint32_t endSlab, const Vec3& start, const Vec3& end,
                                           bool& jumpAtEnd, const PathfindingSetting& s,
                                           const SearchOptions& options) {
    AStarNodePool& pool = *nodePool;
    auto positionOf = [&](std::uint32_t slab) {
        int x, z;
        pool.CellOf(slab, x, z);
        return map.GetCubePosition(x, z, *pool.CubeOf(slab, x, z));
    };
    std::vector<std::uint32_t>& nodes = path_;
    nodes.clear();
    Vec3 endPoint = end;
    jumpAtEnd = false;
    // Collects the nodes end first. For S, a, b, a jump to c, then E, the walk takes E, drops it
    // at c because c was reached by the jump, and goes on with b and a. That leaves b, a, S, with
    // the position of b as the end point.
    for (std::uint32_t cur = endSlab; cur != startSlab; cur = pool.Parent(cur)) {
        if (pool.ConnectionType(cur) == GridCube::CONNECTION_TYPE_JUMP) {
            // Walking backwards, the last jump met is the first along the path:
            // the path stops at its take-off slab.
            nodes.clear();
            jumpAtEnd = true;
            endPoint = positionOf(pool.Parent(cur));
            continue;
        }
        nodes.push_back(cur);
    }
    nodes.push_back(startSlab);
    if (options.markers) {
        // The costs shown were kept only because markers were on during the search.
        for (std::uint32_t slab : nodes)
            Brisel::GridMarkers::Add(Brisel::EDrawPointType::PathFinding,
                                     fmt::format("r_{}", pool.Link(slab).gCost), positionOf(slab),
                                     engine::Color::red(), Vec3(0.2f));
    }
    return Floyd(map, start, endPoint, s, options);
}

// Turns the end-first nodes round and keeps the start, the end, the corners and the places where
// the terrain change does not allow smoothing. Cells (0,0), (1,0), (2,0), (3,1) on one smoothable
// terrain become (0,0), (2,0), (3,1).
void Pathfinding::ReverseAndSimplifyPath(const PathfindingSetting& s) {
    std::vector<std::uint32_t>& out = simplified_;
    out.clear();
    const std::vector<std::uint32_t>& nodes = path_;  // end first
    if (nodes.empty()) return;
    AStarNodePool& pool = *nodePool;
    auto terrainOf = [&pool](std::uint32_t slab) { return pool.Info(slab).Terrain(); };
    int prevDx = 0, prevDz = 0;
    // k runs forward along the path: forward[k] = nodes[last - k].
    const std::size_t last = nodes.size() - 1;
    for (std::size_t k = 0; k < last; ++k) {
        int hereX, hereZ, nextX, nextZ;
        pool.CellOf(nodes[last - k], hereX, hereZ);
        pool.CellOf(nodes[last - k - 1], nextX, nextZ);
        const int dirX = hereX - nextX;
        const int dirZ = hereZ - nextZ;
        const int terrain = terrainOf(nodes[last - k]);
        // The test for k being 0 must stay first, as the terrain test reads the node before this
        // one and the first has none.
        const bool keep = k == 0 || dirX != prevDx || dirZ != prevDz ||
                          !s.AllowSmooth(terrainOf(nodes[last - k + 1]), terrain);
        if (keep) out.push_back(nodes[last - k]);
        prevDx = dirX;
        prevDz = dirZ;
    }
    // The end is added outside the loop, which needs a next node for its direction. A path of one
    // node therefore yields just that node.
    out.push_back(nodes.front());
}

std::vector<Vec3> Pathfinding::Floyd(const Brisel::StaticMap& map, const Vec3& start, const Vec3& end,
                                     const PathfindingSetting& s, const SearchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    ReverseAndSimplifyPath(s);
    const std::vector<std::uint32_t>& S = simplified_;
    AStarNodePool& pool = *nodePool;
    std::vector<Vec3> result;
    const int m = static_cast<int>(S.size());
    // A single node means there is nowhere to go. The start itself is not part of the result,
    // which is why one entry less is reserved below.
    if (m < 2) return result;
    result.reserve(S.size() - 1);
    const int last = m - 1;
    auto cubeOf = [&](int c) -> const GridCube& {
        const std::uint32_t node = S[static_cast<std::size_t>(c)];
        int x, z;
        pool.CellOf(node, x, z);
        return *pool.CubeOf(node, x, z);
    };
    auto pointOf = [&](int c) {
        // The last point is the exact position asked for, or the take-off position, rather than
        // that of its slab.
        if (c == last) return end;
        int x, z;
        pool.CellOf(S[static_cast<std::size_t>(c)], x, z);
        return map.GetCubePosition(x, z, cubeOf(c));
    };
    const IsNeighbourWakable smoothTest = [&s](const GridCube& cube, const GridCube& neighbour) {
        return IsNeighbourWakableByPathfindingSmooth(cube, neighbour, s);
    };
    int anchor = 0;
    // The first line starts at the real start point, later ones at the point chosen last.
    float anchorX = start.x, anchorZ = start.z;
    int i = 0, j = 0;
    while (i < last) {
        // With 6 nodes and i at 0, j moves to 2 if S[1] has a fitting terrain and to 4 if S[3] has
        // too, so 4, 3 and 2 are tried. At the last but one node j keeps its old value, which is
        // too small for the loop below to run.
        if (i < m - 2) {
            j = i;
            // The scan looks at every second node: S[i+1], S[i+3], …
            while (j < m - 2 &&
                   s.AllowSmooth(cubeOf(anchor).GetTerrainType(), cubeOf(j + 1).GetTerrainType()))
                j += 2;
        }
        // The next node needs no line test, because the search already found the way to it. It
        // also guarantees progress when no longer line works, and without a hook every kept node
        // stays.
        int chosen = i + 1;
        if (hooks.isLineWalkable) {
            // Tried from the farthest back, so the first walkable line skips the most nodes.
            for (int c = j; c >= i + 2; --c) {
                const Vec3 p = pointOf(c);
                if (hooks.isLineWalkable(cubeOf(anchor), anchorX, anchorZ, cubeOf(c), p.x, p.z, smoothTest)) {
                    chosen = c;
                    break;
                }
            }
        }
        const Vec3 p = pointOf(chosen);
        result.push_back(p);
        anchor = chosen;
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
