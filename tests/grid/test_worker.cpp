// The background path worker's request/poll protocol: the newest request of
// a type wins, results go only to their id, completions arrive on the next
// poll, held-back edits run before the next search, and a disposed worker
// lets a running search finish on the world it captured.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/threads/ThreadPool.h"
#include "grid/path/PathWorker.h"
#include "test_astar_fixture.h"

using namespace AStarPathfinding;
using gridtest::At;

namespace {

// Holds every search at its start until a permit is given, and records the
// order in which searches began (by the start cell's x).
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    int permits = 0;
    std::vector<int> started;

    void Enter(int startX) {
        std::unique_lock guard(lock);
        started.push_back(startX);
        // Bounded: a test that forgets a permit fails instead of hanging.
        cv.wait_for(guard, std::chrono::seconds(10), [this] { return permits > 0; });
        if (permits > 0) --permits;
    }
    void Give(int n = 1) {
        {
            std::lock_guard guard(lock);
            permits += n;
        }
        cv.notify_all();
    }
    int StartedCount() {
        std::lock_guard guard(lock);
        return static_cast<int>(started.size());
    }
    std::vector<int> Started() {
        std::lock_guard guard(lock);
        return started;
    }
};

template <class Cond>
bool WaitFor(Cond cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct WorkerWorld {
    std::shared_ptr<Brisel::GridScene> scene = gridtest::DrawScene({
        "..........",
        "..........",
        "....##....",
        "..........",
    });
    std::shared_ptr<Pathfinding> impl;
    Gate gate;
    engine::ThreadPool pool{1};
    std::unique_ptr<AsyncPathfinding> worker;

    explicit WorkerWorld(int typeCount = 3) {
        auto arg = gridtest::Settings();
        arg.isAsync = true;
        arg.typeCount = typeCount;
        impl = std::make_shared<Pathfinding>(arg, scene->staticMap->totalCubeCount);
        impl->Initialize(*scene);
        const Brisel::StaticMap* map = scene->staticMap.get();
        impl->hooks.checkReachable = [this, map](const Brisel::GridCube& start, const Brisel::GridCube&,
                                                 bool) {
            // Find the start cell's x for the record.
            for (int x = 0; x < map->collider.gridCountX; ++x)
                for (int z = 0; z < map->collider.gridCountZ; ++z)
                    if (!map->GetCubeArray(x, z).empty() && &map->GetCubeArray(x, z)[0] == &start)
                        gate.Enter(x);
            return true;
        };
        worker = std::make_unique<AsyncPathfinding>(impl, scene, pool);
    }
    ~WorkerWorld() {
        gate.Give(100);  // let any held search finish before the pool joins
    }

    // Polls until the type's result for id arrives (or the time runs out).
    bool PollUntil(int type, int id, PathResult& out) {
        return WaitFor([&] { return worker->TryGetAndCleanResult(type, id, out); });
    }
};

PathRequest From(int x) {
    return PathRequest(At(x, 0), At(9, 3), false);
}

}  // namespace

TEST(PathWorker, BackgroundResultEqualsTheSynchronousSearch) {
    WorkerWorld w;
    w.gate.Give(100);
    w.worker->Findpath(0, 1, From(0));
    EXPECT_TRUE(w.worker->IsWorking());
    PathResult async;
    ASSERT_TRUE(w.PollUntil(0, 1, async));
    EXPECT_FALSE(w.worker->IsWorking());
    PathResult sync = w.impl->FindPath(*w.scene, From(0));
    ASSERT_TRUE(sync.success);
    EXPECT_TRUE(async.success);
    EXPECT_EQ(async.path, sync.path);
    // The result was taken: a second poll finds nothing.
    PathResult again;
    EXPECT_FALSE(w.worker->TryGetAndCleanResult(0, 1, again));
    EXPECT_TRUE(again.path.empty());
}

TEST(PathWorker, NewestRequestOfATypeWinsAndLowerTypesGoFirst) {
    WorkerWorld w;
    w.worker->Findpath(1, 10, From(1));  // starts at once and is held
    ASSERT_TRUE(WaitFor([&] { return w.gate.StartedCount() == 1; }));
    w.worker->Findpath(2, 20, From(2));
    for (int id : {1, 2, 3})
        w.worker->Findpath(0, id, From(3 + id));  // ids 1, 2 are dropped
    w.gate.Give(100);
    PathResult r;
    ASSERT_TRUE(w.PollUntil(0, 3, r));
    EXPECT_TRUE(r.success);
    ASSERT_TRUE(w.PollUntil(2, 20, r));
    // Type 1 ran first, then type 0 (lower) with only its newest id, then 2.
    EXPECT_EQ(w.gate.Started(), (std::vector<int>{1, 6, 2}));
    EXPECT_FALSE(w.worker->TryGetAndCleanResult(0, 1, r));
    // Type 1's result was kept for its own id all along.
    EXPECT_TRUE(w.worker->TryGetAndCleanResult(1, 10, r));
}

TEST(PathWorker, NewerIdWhileItsTypeIsSearchedDiscardsTheOlderResult) {
    WorkerWorld w;
    w.worker->Findpath(0, 4, From(0));
    ASSERT_TRUE(WaitFor([&] { return w.gate.StartedCount() == 1; }));
    w.worker->Findpath(0, 5, From(1));
    w.gate.Give(1);
    PathResult r;
    // Polls for id 5 run the completion of id 4 (stored, then discarded by
    // the poll that asks for 5), which starts the search for id 5.
    ASSERT_TRUE(WaitFor([&] {
        EXPECT_FALSE(w.worker->TryGetAndCleanResult(0, 5, r));
        return w.gate.StartedCount() == 2;
    }));
    EXPECT_TRUE(w.worker->IsWorking());
    w.gate.Give(1);
    ASSERT_TRUE(w.PollUntil(0, 5, r));
    EXPECT_FALSE(w.worker->TryGetAndCleanResult(0, 4, r));
}

TEST(PathWorker, SameIdFiledTwiceIsSearchedOnce) {
    WorkerWorld w;
    w.worker->Findpath(0, 7, From(0));
    ASSERT_TRUE(WaitFor([&] { return w.gate.StartedCount() == 1; }));
    w.worker->Findpath(0, 7, From(0));
    w.gate.Give(100);
    PathResult r;
    ASSERT_TRUE(w.PollUntil(0, 7, r));
    EXPECT_FALSE(w.worker->IsWorking());
    EXPECT_EQ(w.gate.StartedCount(), 1);
}

TEST(PathWorker, HeldBackActionsRunOnThePollThatCompletesBeforeTheNextSearch) {
    WorkerWorld w;
    std::vector<std::string> events;
    w.worker->ExecuteWhileNotWorking([&] { events.push_back("idle"); });  // runs now
    w.worker->Findpath(0, 1, From(0));
    ASSERT_TRUE(WaitFor([&] { return w.gate.StartedCount() == 1; }));
    w.worker->Findpath(1, 2, From(1));  // pending behind the running search
    w.worker->ExecuteWhileNotWorking([&] {
        events.push_back("edit");
        events.push_back("searches started " + std::to_string(w.gate.StartedCount()));
    });
    EXPECT_EQ(events, (std::vector<std::string>{"idle"}));

    // Without a poll the finished search stays busy-marked and nothing new starts.
    w.gate.Give(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(w.worker->IsWorking());
    EXPECT_EQ(w.gate.StartedCount(), 1);
    EXPECT_EQ(events.size(), 1u);

    PathResult r;
    ASSERT_TRUE(w.worker->TryGetAndCleanResult(0, 1, r));
    EXPECT_EQ(events, (std::vector<std::string>{"idle", "edit", "searches started 1"}));
    w.gate.Give(1);
    ASSERT_TRUE(w.PollUntil(1, 2, r));
}

TEST(PathWorker, BadTypeIsAScriptErrorAndSearchErrorsAreLoggedOnThePoll) {
    WorkerWorld w(2);
    EXPECT_THROW(w.worker->Findpath(2, 1, From(0)), std::out_of_range);
    EXPECT_THROW(w.worker->Findpath(-1, 1, From(0)), std::out_of_range);
    PathResult r;
    EXPECT_THROW(w.worker->TryGetAndCleanResult(5, 1, r), std::out_of_range);

    // Terrain tables of one type over a map of terrain 0 and 9 make the search fail.
    auto arg = gridtest::Settings(1);
    arg.isAsync = true;
    arg.typeCount = 1;
    auto scene = gridtest::DrawScene({"..9.."});
    auto impl = std::make_shared<Pathfinding>(arg, scene->staticMap->totalCubeCount);
    impl->Initialize(*scene);
    engine::ThreadPool pool(1);
    AsyncPathfinding worker(impl, scene, pool);
    engine::LogCapture capture;
    worker.Findpath(0, 1, PathRequest(At(0, 0), At(4, 0), false));
    ASSERT_TRUE(WaitFor([&] {
        worker.TryGetAndCleanResult(0, 1, r);
        return !worker.IsWorking();
    }));
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.path.empty());
    EXPECT_EQ(capture.Texts(engine::LogType::Exception).size(), 1u);
    EXPECT_TRUE(capture.Contains("outside the path-finding tables"));
}

TEST(PathWorker, DisposeDuringASearchOnlyDropsReferences) {
    WorkerWorld w;
    w.worker->Findpath(0, 1, From(0));
    ASSERT_TRUE(WaitFor([&] { return w.gate.StartedCount() == 1; }));
    std::weak_ptr<Brisel::GridScene> scene = w.scene;
    std::weak_ptr<Pathfinding> impl = w.impl;
    w.worker->Dispose();
    w.scene.reset();  // the world is unloaded meanwhile
    // The search still holds the world: nothing is freed under it.
    EXPECT_FALSE(scene.expired());
    EXPECT_FALSE(impl.expired());
    w.gate.Give(100);
    ASSERT_TRUE(WaitFor([&] { return w.pool.PendingCount() == 0 && scene.expired(); }));
    PathResult r;
    EXPECT_FALSE(w.worker->TryGetAndCleanResult(0, 1, r));  // the completion is dropped
    w.worker->Findpath(0, 2, From(0));                      // and nothing new starts
    EXPECT_EQ(w.gate.StartedCount(), 1);
}
