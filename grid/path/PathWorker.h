#pragma once
// The background path worker of an asynchronous grid world. Searches run on
// the engine thread pool, one at a time; each request carries a type and an
// id, only the newest request of a type is kept, and a result is handed out
// only to a poll that asks for its id. Completions come back through the
// worker's own queue, which only the poll drains, so nothing runs on the
// main thread behind the scripts' back.
//
// The worker holds its world's scene and path finder by shared ownership,
// so an unload or a reload during a search only drops references: the
// running search keeps the map, its columns and the node pool alive until
// it ends, and its completion is dropped once the worker is disposed.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/threads/ThreadPool.h"
#include "grid/path/AStar.h"
#include "net/link/ConcurrentQueue.h"

namespace Brisel {
class GridScene;
}

namespace AStarPathfinding {

struct AsyncPathRequest {
    AsyncPathRequest(int typeindex, int requestid, PathRequest request)
        : Typeindex(typeindex), Requestid(requestid), Request(request) {}
    int Typeindex;        // Request slot.
    int Requestid;        // The scripts' id of the request.
    PathRequest Request;  // What to search.
};

struct AsyncPathResult {
    AsyncPathResult(AsyncPathRequest request_, PathResult result_)
        : request(std::move(request_)), result(std::move(result_)) {}
    AsyncPathRequest request;  // The request that was searched.
    PathResult result;         // Its answer.
};

class AsyncPathfinding {
public:
    // The slot arrays get impl's typeCount entries, fixed from here on.
    AsyncPathfinding(std::shared_ptr<Pathfinding> impl, std::shared_ptr<Brisel::GridScene> scene,
                     engine::ThreadPool& pool = engine::ThreadPool::Shared());
    ~AsyncPathfinding();
    AsyncPathfinding(const AsyncPathfinding&) = delete;
    AsyncPathfinding& operator=(const AsyncPathfinding&) = delete;

    // Files a request, replacing the pending one of its type. A type index
    // outside the slot arrays raises std::out_of_range (a script error).
    void Findpath(int typeindex, int requestid, const PathRequest& request);
    // The poll: runs the completions that arrived, then hands out and clears
    // the type's result. True only when the result is for requestid.
    bool TryGetAndCleanResult(int typeindex, int requestid, PathResult& resultOut);
    // Runs an action now, or right after the running search's completion.
    void ExecuteWhileNotWorking(std::function<void()> action);
    void Dispose();

    bool IsWorking() const { return _isWorking; }
    int TypeCount() const { return static_cast<int>(_current.size()); }

private:
    void CheckType(int typeindex) const;
    void BeginFindPath();
    std::optional<AsyncPathRequest> TryGetOneRequest() const;
    void Complete(const AsyncPathRequest& request, PathResult result);

    using ActionQueue = Aio::ConcurrentQueue<Aio::IoAction>;

    std::shared_ptr<Pathfinding> _impl;                     // The search; none after Dispose.
    std::shared_ptr<Brisel::GridScene> _scene;              // The world searched; none after Dispose.
    engine::ThreadPool* _pool;                              // Where searches run.
    std::shared_ptr<ActionQueue> _actions;                  // Completions and error reports, from the pool.
    std::vector<std::function<void()>> _notWorkingActions;  // Held back while a search runs (FIFO).
    std::vector<std::optional<AsyncPathRequest>> _current;  // Per type: newest unanswered request.
    std::vector<std::optional<AsyncPathResult>> _result;    // Per type: newest unread result.
    bool _isWorking = false;                                // A search runs or its completion is unread.
    bool _disposed = false;                                 // Dispose ran.
};

}  // namespace AStarPathfinding
