#pragma once
// The walking-path search over the static slabs of a grid world: A* with
// eight neighbours per cell, terrain step costs, per-slab movement penalties
// that keep paths off walls, optional jump links, and a straightening pass.
// Dynamic objects are ignored: paths are planned on the baked world.
//
// One search runs at a time per Pathfinding. A search writes only its own
// nodes, the open set and node set it reuses, and the slabs' astarNode
// pointers, all of which it clears before returning.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "grid/GridCube.h"
#include "grid/ObjectPool.h"
#include "grid/OpenSet.h"

namespace Brisel {
class GridScene;
}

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

// One search node per slab the running search touched.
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

// Every node taken during one search, in chunks of `piece`. Clear keeps the
// chunks' storage so later searches reuse it.
template <class T>
class AStarNodeSet {
public:
    explicit AStarNodeSet(int piece_ = 1024) : piece(piece_ < 1 ? 1 : piece_) {}

    void Add(T* item) {
        if (used_ == 0 || fill_ == piece) {
            ++used_;
            fill_ = 0;
            if (used_ > static_cast<int>(chunks_.size()))
                chunks_.emplace_back(static_cast<std::size_t>(piece));
        }
        chunks_[static_cast<std::size_t>(used_ - 1)][static_cast<std::size_t>(fill_++)] = item;
    }
    int Count() const { return used_ == 0 ? 0 : (used_ - 1) * piece + fill_; }
    template <class Action>
    void ForeachItem(Action&& action) const {
        for (int c = 0; c < used_; ++c) {
            const int n = c == used_ - 1 ? fill_ : piece;
            for (int i = 0; i < n; ++i)
                action(chunks_[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
        }
    }
    void Clear() {
        used_ = 0;
        fill_ = 0;
    }

    const int piece;  // Nodes per chunk.

private:
    std::vector<std::vector<T*>> chunks_;  // Chunk storage, kept across searches.
    int used_ = 0;                         // Chunks in use; the last one is the current chunk.
    int fill_ = 0;                         // Nodes in the current chunk.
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

    PathfindingSetting setting;                               // The scripts' settings.
    std::unique_ptr<Brisel::ObjectPool<AStarNode>> nodePool;  // Idle search nodes.
    int penaltyMin;                                           // Smallest blurred penalty (debug view).
    int penaltyMax;                                           // Largest blurred penalty (debug view).
    PathHooks hooks;                                          // Link graph and straight walks.

private:
    struct SearchState;
    AStarNode* GetAStarNode(Brisel::GridCube& cube, int gridX, int gridZ, const SearchOptions& options);
    void ReleaseNodes();
    std::vector<engine::Vec3> RetracePath(Brisel::GridScene& scene, AStarNode* startNode, AStarNode* endNode,
                                          const engine::Vec3& start, const engine::Vec3& end, bool& jumpAtEnd,
                                          const PathfindingSetting& setting, const SearchOptions& options);
    // nodes end first → out start first, turning points only.
    void ReverseAndSimplifyPath(const std::vector<AStarNode*>& nodes, const PathfindingSetting& setting,
                                std::vector<AStarNode*>& out);
    std::vector<engine::Vec3> Floyd(Brisel::GridScene& scene, const std::vector<AStarNode*>& nodes,
                                    const engine::Vec3& start, const engine::Vec3& end,
                                    const PathfindingSetting& setting, const SearchOptions& options);

    AStarNodeSet<AStarNode> nodeSet_{NODE_SET_PIECE};                   // Nodes of the running search.
    std::vector<AStarNode*> retraced_;                                  // Path nodes, end first (reused).
    std::vector<AStarNode*> forward_;                                   // Path nodes, start first (reused).
    std::vector<AStarNode*> simplified_;                                // Turning points (reused).
    FastPriorityQueue<AStarNode> openSet_{OPEN_SET_MIN, OPEN_SET_MIN};  // Reused across searches.
};

}  // namespace AStarPathfinding
