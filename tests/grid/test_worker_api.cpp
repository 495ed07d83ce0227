// The grid facade's path finding: the two modes and their errors, the
// background path through the facade equal to the synchronous one, link
// edits held back while a background search runs, and unloading during a
// search.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "grid/GridApi.h"
#include "grid/model/GridScene.h"
#include "test_astar_fixture.h"

using namespace AStarPathfinding;
using Brisel::GridApi;
using engine::Vec3;
using gridtest::At;

namespace {

template <class Cond>
bool WaitFor(Cond cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::unique_ptr<GridApi> MakeApi(const std::vector<std::string>& rows, bool async) {
    auto scene = gridtest::DrawScene(rows);
    auto arg = gridtest::Settings();
    arg.isAsync = async;
    auto pf = std::make_shared<Pathfinding>(arg, scene->staticMap->totalCubeCount);
    pf->Initialize(*scene);
    return std::make_unique<GridApi>(scene, pf);
}

// Holds each background search at its start until released.
struct Hold {
    std::mutex lock;
    std::condition_variable cv;
    int permits = 0;
    int entered = 0;
    void Wrap(Pathfinding& pf) {
        auto original = pf.hooks.checkReachable;
        pf.hooks.checkReachable = [this, original](const Brisel::GridCube& a, const Brisel::GridCube& b,
                                                   bool j) {
            {
                std::unique_lock guard(lock);
                ++entered;
                cv.wait_for(guard, std::chrono::seconds(10), [this] { return permits > 0; });
                if (permits > 0) --permits;
            }
            return original(a, b, j);
        };
    }
    void Give(int n) {
        {
            std::lock_guard guard(lock);
            permits += n;
        }
        cv.notify_all();
    }
    int Entered() {
        std::lock_guard guard(lock);
        return entered;
    }
};

const std::vector<std::string> kRoom = {
    "..........", "..........", "...####...", "..........", "..........",
};

}  // namespace

TEST(GridApiPaths, EachModeRefusesTheOtherAndReachabilityWorksInBoth) {
    auto sync = MakeApi(kRoom, false);
    auto async = MakeApi(kRoom, true);
    const PathRequest req(At(0, 0), At(9, 4), false);
    try {
        async->FindPath(req);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), GridApi::SYNC_CALL_ON_ASYNC);
    }
    try {
        sync->AsyncFindPath(0, 1, req);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), GridApi::ASYNC_CALL_ON_SYNC);
    }
    EXPECT_TRUE(sync->CheckReachable(req));
    EXPECT_TRUE(async->CheckReachable(req));

    engine::LogCapture capture;
    PathResult r;
    r.success = true;
    EXPECT_FALSE(sync->AsyncGetFindPathResult(0, 1, r));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(capture.Texts(engine::LogType::Warning).size(), 1u);
}

TEST(GridApiPaths, BackgroundPathEqualsTheSynchronousOne) {
    auto sync = MakeApi(kRoom, false);
    auto async = MakeApi(kRoom, true);
    const PathRequest req(At(0, 3), At(9, 1), false);
    const PathResult expected = sync->FindPath(req);
    ASSERT_TRUE(expected.success);
    async->AsyncFindPath(0, 1, req);
    PathResult got;
    ASSERT_TRUE(WaitFor([&] { return async->AsyncGetFindPathResult(0, 1, got); }));
    EXPECT_EQ(got.path, expected.path);
    EXPECT_EQ(got.path.back(), req.PathEnd);
}

TEST(GridApiPaths, LinkAddedDuringASearchTakesEffectBeforeTheNextOne) {
    auto api = MakeApi({"..#.."}, true);  // the hole splits two regions
    Hold hold;
    hold.Wrap(*api->pathfinding);
    const PathRequest req(At(0, 0), At(4, 0), true);
    api->AsyncFindPath(0, 1, req);
    ASSERT_TRUE(WaitFor([&] { return hold.Entered() == 1; }));
    api->AsyncFindPath(1, 2, req);
    api->AddJumpJoinpoint({JumpJoinpoint(7, At(1, 0), At(3, 0), 25)}, false);
    hold.Give(100);
    PathResult first, second;
    ASSERT_TRUE(WaitFor([&] { return api->AsyncGetFindPathResult(0, 1, first); }));
    EXPECT_FALSE(first.success);  // searched without the link
    ASSERT_TRUE(WaitFor([&] { return api->AsyncGetFindPathResult(1, 2, second); }));
    EXPECT_TRUE(second.success);
    EXPECT_TRUE(second.jumpAtEnd);
    ASSERT_EQ(second.path.size(), 1u);
    EXPECT_FLOAT_EQ(second.path[0].x, 1.5f);
}

TEST(GridApiPaths, UnloadDuringABackgroundSearchKeepsTheWorldUntilItEnds) {
    auto api = MakeApi(kRoom, true);
    Hold hold;
    hold.Wrap(*api->pathfinding);
    std::weak_ptr<Brisel::GridScene> scene = api->scene;
    api->AsyncFindPath(0, 1, PathRequest(At(0, 0), At(9, 4), false));
    ASSERT_TRUE(WaitFor([&] { return hold.Entered() == 1; }));
    api->Dispose();
    api.reset();
    EXPECT_FALSE(scene.expired());
    hold.Give(1);
    EXPECT_TRUE(WaitFor([&] { return scene.expired(); }));
    // The expiry is seen through a relaxed count; the lock orders the
    // worker's last use of `hold` before this frame goes.
    EXPECT_EQ(hold.Entered(), 1);
}

// The facade and the search's straightening walk with the scene's own mover,
// made with the world: a mistyped sample cap is reported once, when the
// scene is built, not by every move and every straight-walk test of a search
// (which may run on the background thread).
TEST(GridApiPaths, MovesAndSearchesUseTheScenesOwnMover) {
    auto api = MakeApi(kRoom, false);
    api->scene->move->maxJumpSamples = 1;
    engine::Settings::Set("grid.maxJumpSamples", "lots");
    engine::LogCapture capture;
    Vec3 actual(0.0f);
    int terrain = 0;
    EXPECT_EQ(api->Move(0, 2.0f, 0.0f, At(0, 0), At(2, 0), actual, terrain), Brisel::EMoveResult::PASS);
    const PathResult path = api->FindPath(PathRequest(At(0, 3), At(9, 1), false));
    EXPECT_TRUE(path.success);
    engine::AnimationCurve rise;
    rise.AddKey(0.0f, 0.0f);
    rise.AddKey(1.0f, 1.0f);
    // One sample (the scene's cap) stops the rising jump at its first aim point.
    const Vec3 end = api->SimulateJump(0, 2.0f, At(0, 0), Vec3(0, 0, 1), rise, rise, 1.0f, 10.0f);
    const float first = rise.Evaluate(0.1f);
    EXPECT_NEAR(end.y, At(0, 0).y + first, 1e-5f);
    EXPECT_NEAR(end.z, At(0, 0).z + first, 1e-5f);
    engine::Settings::Remove("grid.maxJumpSamples");
    const auto warnings = capture.Texts(engine::LogType::Warning);
    for (const auto& w : warnings) EXPECT_EQ(w.find("grid.maxJumpSamples"), std::string::npos) << w;
}

TEST(GridApiPaths, ArrangeByARayThatMissesIsRefused) {
    auto api = MakeApi(kRoom, false);
    Vec3 actual(1.0f), hit(0.0f);
    bool raycastOK = true;
    EXPECT_FALSE(api->CanArrangeByRaycast(1, "none", 2.0f, Vec3(0, 0, 1), Vec3(2, 10, 2), Vec3(0, 1, 0), 5.0f,
                                          actual, raycastOK, hit));
    EXPECT_FALSE(raycastOK);
    EXPECT_EQ(actual, Vec3(0.0f));
}
