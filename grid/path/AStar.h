#pragma once
// The walking-path search over the static slabs of a grid world: A* with
// eight neighbours per cell, terrain step costs, per-slab movement penalties
// that keep paths off walls, optional jump links, and a straightening pass.
// Dynamic objects are ignored: paths are planned on the baked world.
//
// One search runs at a time per Pathfinding. A search writes only its own
// node pool and open set, both reused by the next search; it leaves the
// slabs untouched (their astarNode pointers stay null).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "grid/path/AStarNodePool.h"
#include "grid/model/GridCube.h"
#include "grid/path/OpenSet.h"

namespace Brisel {
class GridScene;
class StaticMap;
}  // namespace Brisel

namespace AStarPathfinding {

// The scripts' form of the settings, passed in the grid load arguments.
struct PathfindingSettingArg {
    std::uint16_t obstacleProximityPenalty = 0;             // Penalty per missing walkable neighbour.
    std::uint16_t blurKernelSize = 0;                       // k: box blur over (2k+1)² cells.
    int terrainTypeCount = 0;                               // n: size of the terrain tables.
    std::vector<std::uint16_t> penaltyCoefficientListList;  // n·n step cost factors, [i·n + j].
    std::vector<bool> allowSmoothListList;                  // n·n straightening permissions, [i·n + j].
    bool isAsync = false;                                   // Search on the background worker.
    int typeCount = 0;                                      // Request slots of the background worker.
    int astarNodePoolCapacity = -1;                         // Node pool size; negative = slab count.
};

// The settings as the path finder holds them.
class PathfindingSetting {
public:
    PathfindingSetting() = default;
    // Copies [i, j] = list[i·n + j]. A negative n, or a table whose length is
    // not n·n, raises std::invalid_argument naming the table.
    static PathfindingSetting FromArg(const PathfindingSettingArg& arg);
    PathfindingSettingArg ToSettingArg() const;

    int TerrainTypeCount() const { return terrainTypeCount; }
    // Raise std::out_of_range for a terrain type the tables do not cover.
    std::uint16_t PenaltyCoefficient(int from, int to) const { return penaltyCoefficient[Index(from, to)]; }
    bool AllowSmooth(int from, int to) const { return allowSmooth[Index(from, to)] != 0; }

    std::uint16_t obstacleProximityPenalty = 0;     // Penalty per missing walkable neighbour.
    std::uint16_t blurKernelSize = 0;               // k of the penalty blur.
    int terrainTypeCount = 0;                       // n: first dimension of both tables.
    std::vector<std::uint16_t> penaltyCoefficient;  // n×n, row-major.
    std::vector<std::uint8_t> allowSmooth;          // n×n, row-major, 0 or 1.
    bool isAsync = false;                           // Searches run on the background worker.
    int typeCount = 0;                              // Request slots of the background worker.
    int astarNodePoolCapacity = -1;                 // Node pool size; negative = slab count.

private:
    std::size_t Index(int from, int to) const;
};

// A search node as a FastPriorityQueue element: lower f first, then lower g.
// The search itself keeps its nodes in AStarNodePool and orders them by the
// same rule through KeyedPriorityQueue.
class AStarNode {
public:
    bool HasHigherPriority(const AStarNode& lower) const {
        return fCost < lower.fCost || (fCost == lower.fCost && gCost < lower.gCost);
    }
    bool HasHigherOrEqualPriority(const AStarNode& lower) const {
        return fCost < lower.fCost || (fCost == lower.fCost && lower.gCost >= gCost);
    }
    void Init(std::uint16_t x, std::uint16_t z, Brisel::GridCube* c) {
        gridX = x;
        gridZ = z;
        cube = c;
        isClosed = false;
    }
    void Destory() {
        cube = nullptr;
        parent = nullptr;
        QueueIndex = 0;
    }

    std::uint16_t gridX = 0;           // Cell X.
    std::uint16_t gridZ = 0;           // Cell Z.
    Brisel::GridCube* cube = nullptr;  // The slab.
    std::int64_t gCost = 0;            // Cost from the start (64-bit: long paths cannot overflow).
    std::int64_t fCost = 0;            // gCost plus the estimate to the end.
    std::uint8_t connectionType = 0;   // How the parent reached it: walk 0, jump 1.
    AStarNode* parent = nullptr;       // Previous node on the best path so far.
    int QueueIndex = 0;                // Slot in the open set; 0 = not in it.
    bool isClosed = false;             // Expanded already.
};

struct PathRequest {
    PathRequest() = default;
    PathRequest(const engine::Vec3& start, const engine::Vec3& end, bool canJump)
        : PathStart(start), PathEnd(end), CanJump(canJump) {}
    engine::Vec3 PathStart{0.0f};  // Where the walk starts.
    engine::Vec3 PathEnd{0.0f};    // Where it should end.
    bool CanJump = false;          // Whether jump links may be used.
};

struct PathResult {
    PathResult() = default;
    PathResult(std::vector<engine::Vec3> path_, bool jumpAtEnd_, bool success_)
        : path(std::move(path_)), jumpAtEnd(jumpAtEnd_), success(success_) {}
    std::vector<engine::Vec3> path;  // Waypoints, start excluded, end (or take-off point) last.
    bool jumpAtEnd = false;          // The path stops at a jump link's take-off point.
    bool success = false;            // A path was found.
};

// A jump link leaving a slab, as the search sees it.
struct JumpLinkView {
    const Brisel::GridCube* landing = nullptr;  // Slab the jump lands on.
    int gridX = 0;                              // Landing cell X.
    int gridZ = 0;                              // Landing cell Z.
    int jumpCost = 0;                           // Step cost of the jump.
};

using IsNeighbourWakable =
    std::function<bool(const Brisel::GridCube& cube, const Brisel::GridCube& neighbour)>;

// What the search asks of the jump links and of straight walks, which live
// with the world's link graph and mover. Each must be safe to call from the
// background search (static slabs only). Unset: every pair is reachable by
// the search itself, there are no links, and no straight walk is allowed
// (paths then keep all their turning points).
struct PathHooks {
    std::function<bool(const Brisel::GridCube& start, const Brisel::GridCube& end, bool canJump)>
        checkReachable;  // Region/link pre-check.
    std::function<bool(const Brisel::GridCube& from, JumpLinkView& link)>
        tryGetJumpLink;  // Link leaving a slab.
    std::function<bool(const Brisel::GridCube& startCube, float startX, float startZ,
                       const Brisel::GridCube& targetCube, float targetX, float targetZ,
                       const IsNeighbourWakable& test)>
        isLineWalkable;  // Straight walk over static slabs.
};

// How one search runs: its settings copy, the log switches read when it was
// queued, and where its log lines go.
struct SearchOptions {
    bool logInfo = false;                           // Time and log the search.
    bool logPool = false;                           // Log node creations.
    bool markers = false;                           // Add the path-finding debug markers.
    std::function<void(std::string line)> logLine;  // Sink of "pathfinding" lines; unset = GameLogger.
};

class Pathfinding {
public:
    static constexpr int NODE_SET_PIECE = 1024;
    static constexpr int OPEN_SET_MIN = 8;
    static constexpr int OPEN_SET_MAX_START = 1536;

    Pathfinding(const PathfindingSettingArg& settingArg, int totalCubeCount);
    ~Pathfinding();
    Pathfinding(const Pathfinding&) = delete;
    Pathfinding& operator=(const Pathfinding&) = delete;

    // The penalty set-up; the loader runs it once after building the world.
    void Initialize(Brisel::GridScene& scene);

    // Synchronous search with the current setting, logging and markers as
    // the switches are now.
    PathResult FindPath(Brisel::GridScene& scene, const PathRequest& request);
    // The search itself, with a given setting and options (the background
    // worker passes its own copies). Errors (a terrain type outside the
    // tables) propagate after every node is back in the pool.
    PathResult FindPath(Brisel::GridScene& scene, const PathRequest& request,
                        const PathfindingSetting& setting, const SearchOptions& options);
    bool CheckReachable(Brisel::GridScene& scene, const PathRequest& request) const;

    PathfindingSettingArg SettingArg() const { return setting.ToSettingArg(); }
    void SettingArg(const PathfindingSettingArg& arg) { setting = PathfindingSetting::FromArg(arg); }
    bool IsAsync() const { return setting.isAsync; }
    void IsAsync(bool value) { setting.isAsync = value; }
    int TypeCount() const { return setting.typeCount; }
    void TypeCount(int value) { setting.typeCount = value; }

    void Dispose();

    // Debug view of the penalties: a cell-sized box at each cell's lowest
    // slab, white at penaltyMin to black at penaltyMax, red off region 1.
    // Empty cells draw nothing.
    void DrawGizmos(const Brisel::GridScene& scene) const;

    // Helpers, exposed for tests.
    static std::int64_t GetHeuristicCost(const AStarNode& a, const AStarNode& b);
    static std::int64_t GetNeighbourCost(const AStarNode& from, const AStarNode& to,
                                         const PathfindingSetting& setting);
    static bool IsNeighbourWakableByPathfindingSmooth(const Brisel::GridCube& cube,
                                                      const Brisel::GridCube& neighbour,
                                                      const PathfindingSetting& setting);
    // The walkable neighbour slab in each of the eight directions, or null.
    static void FillWalkableNeighbours(const Brisel::GridScene& scene, int gridX, int gridZ, float topY,
                                       Brisel::GridCube* neighbours[8]);

    PathfindingSetting setting;               // The scripts' settings.
    std::unique_ptr<AStarNodePool> nodePool;  // Search nodes, one per slab, reused across searches.
    int penaltyMin;                           // Smallest blurred penalty (debug view).
    int penaltyMax;                           // Largest blurred penalty (debug view).
    PathHooks hooks;                          // Link graph and straight walks.

private:
    // Keeps each node's open-set slot in its record (the pool's array,
    // set anew for every search).
    struct SlotWriter {
        AStarNodeRecord* records = nullptr;
        void operator()(std::uint32_t node, int slot) const { records[node].queueIndex = slot; }
    };

    std::vector<engine::Vec3> RetracePath(const Brisel::StaticMap& map, std::uint32_t startSlab,
                                          std::uint32_t endSlab, const engine::Vec3& start,
                                          const engine::Vec3& end, bool& jumpAtEnd,
                                          const PathfindingSetting& setting, const SearchOptions& options);
    // path_ (end first) → simplified_ (start first), turning points only.
    void ReverseAndSimplifyPath(const PathfindingSetting& setting);
    std::vector<engine::Vec3> Floyd(const Brisel::StaticMap& map, const engine::Vec3& start,
                                    const engine::Vec3& end, const PathfindingSetting& setting,
                                    const SearchOptions& options);

    std::vector<std::uint32_t> path_;        // Path nodes, end first (reused).
    std::vector<std::uint32_t> simplified_;  // Turning points, start first (reused).
    // The open set, reused across searches: packed 32-bit costs when the map
    // and settings guarantee they fit, else 64-bit. Each entry carries the
    // node's parent link (parent << 1 | connection type) until expansion.
    KeyedPriorityQueue<SlotWriter, PackedCostKey, std::uint32_t> narrowSet_;
    KeyedPriorityQueue<SlotWriter, WideCostKey, std::uint32_t> wideSet_;
};

}  // namespace AStarPathfinding
