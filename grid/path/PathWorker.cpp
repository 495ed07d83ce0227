/*
 * Runs path searches on a thread pool and delivers their results through a poll. Findpath files a
 * request in its type's slot, BeginFindPath posts a search, and the pool thread queues the log
 * lines and then a completion in _actions. TryGetAndCleanResult drains that queue, so Complete
 * stores the result and starts the next search on the polling thread. The slots and flags have no
 * lock, so the public methods must be called from one thread.
 */
#include "grid/path/PathWorker.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/log/GameLogger.h"
#include "engine/log/Log.h"
#include "grid/model/GridScene.h"

namespace AStarPathfinding {

AsyncPathfinding::AsyncPathfinding(std::shared_ptr<Pathfinding> impl,
                                   std::shared_ptr<Brisel::GridScene> scene, engine::ThreadPool& pool)
    : _impl(std::move(impl)),
      _scene(std::move(scene)),
      _pool(&pool),
      _actions(std::make_shared<ActionQueue>()) {
    // A null path finder or a negative count gives no slots, and CheckType then refuses every type
    // index.
    const int typeCount = _impl ? std::max(_impl->TypeCount(), 0) : 0;
    _current.resize(static_cast<std::size_t>(typeCount));
    _result.resize(static_cast<std::size_t>(typeCount));
}

AsyncPathfinding::~AsyncPathfinding() {
    Dispose();
}

void AsyncPathfinding::CheckType(int typeindex) const {
    if (typeindex < 0 || typeindex >= TypeCount())
        throw std::out_of_range(
            fmt::format("path request type {} is outside 0 .. {}", typeindex, TypeCount() - 1));
}

void AsyncPathfinding::Findpath(int typeindex, int requestid, const PathRequest& request) {
    CheckType(typeindex);
    if (_disposed) return;
    // The request is filed even while a search runs; Complete then reaches it through
    // BeginFindPath.
    _current[static_cast<std::size_t>(typeindex)].emplace(typeindex, requestid, request);
    if (!_isWorking) BeginFindPath();
}

// Scans from type 0 up, so with types 0 and 2 pending, type 0 is searched first. The slot stays
// filled during the search because Complete compares its id.
std::optional<AsyncPathRequest> AsyncPathfinding::TryGetOneRequest() const {
    for (const auto& slot : _current)
        if (slot) return slot;
    return std::nullopt;
}

void AsyncPathfinding::BeginFindPath() {
    if (_disposed) return;
    std::optional<AsyncPathRequest> request = TryGetOneRequest();
    if (!request) return;
    _isWorking = true;

    // Everything the search reads is captured here on the main thread: the
    // owners of the world and the path finder, a copy of the setting (the
    // scripts may replace it meanwhile) and the log switches.
    SearchOptions options;
    options.logInfo = Utils::GameLogger::IsInfo();
    options.logPool = Utils::GameLogger::IsPool();
    options.markers = false;  // Debug markers belong to the main thread.
    PathfindingSetting setting = _impl->setting;
    std::shared_ptr<Pathfinding> impl = _impl;
    std::shared_ptr<Brisel::GridScene> scene = _scene;
    std::shared_ptr<ActionQueue> actions = _actions;
    AsyncPathRequest taken = *request;
    // The search works on the captured owners and copies. `this` is merely carried along to the
    // completion, so the worker may be gone while the search still runs.
    _pool->QueueUserWorkItem(
        [this, impl, scene, actions, setting = std::move(setting), options, taken]() mutable {
            // Log lines go to the main thread with the completion.
            auto lines = std::make_shared<std::vector<std::string>>();
            options.logLine = [lines](std::string line) { lines->push_back(std::move(line)); };
            PathResult result;
            try {
                // Without a map the default result still goes through the completion, which is
                // what clears _isWorking.
                if (impl && scene && scene->staticMap)
                    result = impl->FindPath(*scene, taken.Request, setting, options);
            } catch (const std::exception& e) {
                actions->Enqueue([text = std::string(e.what())] { engine::Log::Exception(text); });
                result = PathResult();
            } catch (...) {
                actions->Enqueue([] { engine::Log::Exception("path search failed"); });
                result = PathResult();
            }
            if (!lines->empty())
                actions->Enqueue([lines] {
                    for (const std::string& line : *lines)
                        Utils::GameLogger::LogInfo("pathfinding", line);
                });
            // The completion runs only from this worker's poll, so `this` is alive
            // whenever it runs; a disposed worker's queue is never drained.
            actions->Enqueue(
                [this, taken, result = std::move(result)]() mutable { Complete(taken, std::move(result)); });
        });
}

void AsyncPathfinding::Complete(const AsyncPathRequest& request, PathResult result) {
    _isWorking = false;
    // Held-back actions may queue more held-back actions; take them in order.
    for (std::size_t i = 0; i < _notWorkingActions.size(); ++i) {
        // The action is moved out first because it may grow or clear the vector, which would
        // destroy the function while it runs.
        auto action = std::move(_notWorkingActions[i]);
        action();
    }
    _notWorkingActions.clear();
    const auto type = static_cast<std::size_t>(request.Typeindex);
    _result[type].emplace(request, std::move(result));
    // A slot refilled during the search is kept. If id 7 was searched and id 8 was filed
    // meanwhile, 8 stays pending and BeginFindPath starts it next.
    if (_current[type] && _current[type]->Requestid == request.Requestid) _current[type].reset();
    BeginFindPath();
}

bool AsyncPathfinding::TryGetAndCleanResult(int typeindex, int requestid, PathResult& resultOut) {
    CheckType(typeindex);
    resultOut = PathResult();
    if (_disposed) return false;
    Aio::IoAction action;
    while (_actions->TryDequeue(action)) {
        action();
        if (_disposed) return false;  // an action may dispose the world
    }
    std::optional<AsyncPathResult> taken;
    // The swap empties the slot whether or not the id matches, so a poll for id 8 that finds the
    // result of id 7 discards it and returns false.
    taken.swap(_result[static_cast<std::size_t>(typeindex)]);
    if (taken && taken->request.Requestid == requestid) {
        resultOut = std::move(taken->result);
        return true;
    }
    return false;
}

void AsyncPathfinding::ExecuteWhileNotWorking(std::function<void()> action) {
    if (!action) return;
    if (_isWorking)
        _notWorkingActions.push_back(std::move(action));
    else
        action();
}

// May run more than once. A search under way keeps its own references, and what it queues later
// stays unread because the poll returns before draining. The slot arrays keep their size, so
// CheckType still works.
void AsyncPathfinding::Dispose() {
    _disposed = true;
    _actions->Clear();
    _notWorkingActions.clear();
    _impl.reset();
    _scene.reset();
}

}  // namespace AStarPathfinding
