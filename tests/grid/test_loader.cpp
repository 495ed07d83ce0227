// The grid loader end to end under the frame loop: block file and shape
// archives written to a folder and fetched from there by name, the load
// read over several frames, the callback with a working facade, a
// background path equal to the synchronous one, the unload operations, and
// failed loads that leave the live facade alone.

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/debug/GridArrangeDebug.h"
#include "grid/debug/GridDebug.h"
#include "grid/move/GridRaycast.h"
#include "test_astar_fixture.h"
#include "tests/support/TempDir.h"

using namespace Brisel;
using AStarPathfinding::PathRequest;
using AStarPathfinding::PathResult;
using gridtest::At;

namespace {

// A room with a row of holes; terrain 2 at (4, 3).
const std::vector<std::string> kRoom = {
    "..........", "..........", "...####...", "....2.....", "..........",
};

struct Host : engine::GameBehaviour {};

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A shape archive holding one-slab shapes whose slab starts at the given height.
std::vector<std::uint8_t> Shapes(const std::vector<std::pair<std::string, float>>& shapes) {
    std::vector<engine::Zip::Entry> entries;
    for (const auto& [name, y] : shapes) {
        auto s = ColliderFile::Shape::Make(2, 2, 0.5f, 1, 1, y);
        s.Column(1, 1).push_back({y + 1, y});
        entries.push_back({name, ColliderFile::Write(s), true});
    }
    return engine::Zip::Write(entries);
}

AStarPathfinding::PathfindingSettingArg Setting(bool async) {
    auto s = gridtest::Settings(3, 3, 1);
    s.isAsync = async;
    s.typeCount = 2;
    return s;
}

// A folder that the loader fetches from, the loader's statics cleared
// around each test, and a world with a component to run the loads on.
class GridLoaderTest : public ::testing::Test {
protected:
    GridLoaderTest() {
        previousResolve = GridLoader::ResolvePath;
        GridLoader::ResolvePath = [d = dir.path()](std::string_view name) {
            return (d / std::string(name)).string();
        };
        Reset();
        dir.Write("blockcfg/scene1", Text(gridtest::BlockZip(gridtest::DrawMap(kRoom))));
        dir.Write("blockcfg/private.colliders", Text(Shapes({{"door", 1}, {"gate", 1}})));
        dir.Write("blockcfg/dynamic.colliders", Text(Shapes({{"door", 2}, {"cart", 2}})));
        host = world.CreateGameObject("grid")->AddComponent<Host>();
    }
    ~GridLoaderTest() override {
        Reset();
        GridLoader::ResolvePath = previousResolve;
    }
    static void Reset() {
        if (GridLoader::gridApi) GridLoader::gridApi->Dispose();
        GridLoader::gridApi.reset();
        gridtest::ColliderMapsReset::Reset();
    }

    static GridLoaderArg Arg(bool async = true) {
        GridLoaderArg arg;
        arg.blockfileName = "blockcfg/scene1";
        arg.hitTypeArray = {0, 0, 2};
        arg.ingoreDynamicObjWhenClickGround = true;
        arg.pathfindingSettingArg = Setting(async);
        arg.dynamicColliderFileName = "blockcfg/dynamic.colliders";
        arg.arrangeSetting = {true, 0.25f};
        arg.privateColliderSetting = {"blockcfg/private.colliders", {"door"}};
        return arg;
    }

    // Starts a load and ticks until its task ends (bounded); the facades
    // handed to the callback, and the frames the task took.
    struct Outcome {
        std::vector<std::shared_ptr<GridApi>> calls;
        int frames = 0;
        int callFrame = -1;  // Frame of the (first) callback.
    };
    Outcome Load(const GridLoaderArg& arg) {
        Outcome out;
        const engine::TaskHandle task =
            GridLoader::LoadFile(host, arg, [&out](const std::shared_ptr<GridApi>& api) {
                out.calls.push_back(api);
                if (out.callFrame < 0) out.callFrame = out.frames;
            });
        EXPECT_TRUE(out.calls.empty()) << "no callback before the first frame";
        while (task.IsRunning() && out.frames < 60) {
            world.Tick(0.02f);
            ++out.frames;
        }
        EXPECT_FALSE(task.IsRunning());
        return out;
    }

    testsupport::TempDir dir;
    std::function<std::string(std::string_view)> previousResolve;
    engine::World world;
    Host* host = nullptr;
};

// Polls a background result each frame, bounded in frames and time.
bool PollUntilDone(engine::World& world, GridApi& api, int type, int id, PathResult& out) {
    for (int frame = 0; frame < 5000; ++frame) {
        world.Tick(0.02f);
        if (api.AsyncGetFindPathResult(type, id, out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The same map and settings built by hand, searched synchronously.
PathResult SynchronousPath(const PathRequest& request) {
    auto scene = gridtest::DrawScene(kRoom);
    auto pf =
        std::make_shared<AStarPathfinding::Pathfinding>(Setting(false), scene->staticMap->totalCubeCount);
    pf->Initialize(*scene);
    GridApi api(scene, pf);
    return api.FindPath(request);
}

}  // namespace

TEST_F(GridLoaderTest, SlicedLoadCallsBackWithTheWiredWorldAndABackgroundPathMatchesTheSynchronousOne) {
    const Outcome out = Load(Arg());
    ASSERT_EQ(out.calls.size(), 1u);
    // Private shapes, three slices of columns, the world, then the shared
    // shapes: several frames, never the first.
    EXPECT_GT(out.callFrame, 3);
    const std::shared_ptr<GridApi> api = out.calls[0];
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api, GridLoader::gridApi);
    ASSERT_TRUE(GridDebug::LiveScene);
    EXPECT_EQ(GridDebug::LiveScene(), api->scene.get());
    ASSERT_TRUE(GridArrangeDebug::LiveApi);
    EXPECT_EQ(GridArrangeDebug::LiveApi(), api.get());

    // The world is wired as the arguments say.
    GridScene& scene = *api->scene;
    EXPECT_TRUE(scene.raycast->ingoreDynamicObjWhenClickGround);
    EXPECT_TRUE(scene.arrange->setting.checkCubeArrange);
    EXPECT_FLOAT_EQ(scene.arrange->setting.allowableErrorHeightDifference, 0.25f);
    EXPECT_TRUE(GridCube::HaveMask(scene.staticMap->GetCubeArray(4, 3)[0].mask, GridCube::MASK_IGNORE_HIT));
    EXPECT_FALSE(GridCube::HaveMask(scene.staticMap->GetCubeArray(5, 3)[0].mask, GridCube::MASK_IGNORE_HIT));
    EXPECT_GT(scene.staticMap->GetCubeArray(4, 1)[0].movementPenalty, 0) << "penalties set up";
    ASSERT_NE(api->ayncPathfinding, nullptr);
    EXPECT_EQ(api->ayncPathfinding->TypeCount(), 2);
    // Private shapes win over shared ones of the same name; both are in.
    ASSERT_NE(GridLoader::GetDynamicCollider("door"), nullptr);
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("door")->anchor.y, 1);
    EXPECT_NE(GridLoader::GetDynamicCollider("cart"), nullptr);
    EXPECT_EQ(GridLoader::GetDynamicCollider("gate"), nullptr) << "not required by the scene";

    const PathRequest request{At(0, 0), At(4, 4), false};
    const PathResult want = SynchronousPath(request);
    ASSERT_TRUE(want.success);
    api->AsyncFindPath(1, 42, request);
    PathResult got;
    ASSERT_TRUE(PollUntilDone(world, *api, 1, 42, got));
    EXPECT_TRUE(got.success);
    EXPECT_EQ(got.jumpAtEnd, want.jumpAtEnd);
    EXPECT_EQ(got.path, want.path);
}

TEST_F(GridLoaderTest, EachStepWaitsOnlyTheFramesItNeeds) {
    // The ticks (counted from 0) in which the world is built and the callback
    // runs. First load: the private fetch and one frame, the block fetch and
    // one frame, ten columns in two slices of five and the completion a frame
    // later, one more frame, then the build and the shared fetch. On a reload
    // the private shape is held (one frame) and the shared map is held (one
    // frame before its fetch).
    struct Case {
        const char* what;
        int built, called;
    };
    const Case cases[] = {{"first load", 6, 7}, {"reload", 5, 7}};
    for (const Case& c : cases) {
        const std::shared_ptr<GridApi> before = GridLoader::gridApi;
        int tick = 0, builtAt = -1, calledAt = -1;
        const engine::TaskHandle task =
            GridLoader::LoadFile(host, Arg(false), [&](const std::shared_ptr<GridApi>&) { calledAt = tick; });
        for (; task.IsRunning() && tick < 60; ++tick) {
            world.Tick(0.02f);
            if (builtAt < 0 && GridLoader::gridApi != before) builtAt = tick;
        }
        EXPECT_EQ(builtAt, c.built) << c.what;
        EXPECT_EQ(calledAt, c.called) << c.what;
    }
}

TEST_F(GridLoaderTest, EmptyPrivateListAndAFailingSharedArchiveStillCallBack) {
    GridLoaderArg arg = Arg(false);
    arg.privateColliderSetting = {"blockcfg/private.colliders", {}};
    arg.dynamicColliderFileName = "blockcfg/missing.colliders";
    engine::LogCapture log;
    const Outcome out = Load(arg);
    ASSERT_EQ(out.calls.size(), 1u);
    const auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Load File [blockcfg/missing.colliders] Error. "), std::string::npos)
        << errors[0];

    // The world works; only shapes are missing.
    GridApi& api = *out.calls[0];
    EXPECT_TRUE(api.FindPath({At(0, 0), At(4, 4), false}).success);
    EXPECT_EQ(GridLoader::colliderMap, nullptr);
    ASSERT_NE(GridLoader::privateColliderMap, nullptr);
    EXPECT_TRUE(GridLoader::privateColliderMap->empty());
    EXPECT_EQ(GridLoader::GetDynamicCollider("cart"), nullptr);
}

TEST_F(GridLoaderTest, ASecondLoadReplacesTheFacadeWithoutDisposingTheFirst) {
    const std::shared_ptr<GridApi> first = Load(Arg(false)).calls.at(0);
    const std::shared_ptr<GridApi> second = Load(Arg(false)).calls.at(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(GridLoader::gridApi, second);
    ASSERT_NE(first->scene, nullptr) << "the first facade was disposed";
    EXPECT_TRUE(first->FindPath({At(0, 0), At(4, 4), false}).success);
    EXPECT_EQ(GridDebug::LiveScene(), second->scene.get());
}

TEST_F(GridLoaderTest, UnloadsDropWhatTheirTypeSays) {
    // Each row: the operation, then whether the facade, the shared map and
    // the private map are still held afterwards.
    struct Case {
        const char* name;
        std::function<void()> unload;
        bool facade, shared, privateMap;
    };
    const Case cases[] = {
        {"UnloadGrid", [] { GridLoader::UnloadGrid(); }, false, true, false},
        {"PerfTest 0", [] { GridLoader::UnloadGrid4PerfTest(0); }, false, false, true},
        {"PerfTest 1", [] { GridLoader::UnloadGrid4PerfTest(1); }, false, true, true},
        {"PerfTest 2", [] { GridLoader::UnloadGrid4PerfTest(2); }, true, false, true},
        {"PerfTest 5", [] { GridLoader::UnloadGrid4PerfTest(5); }, true, true, true},
        {"PerfTest -1", [] { GridLoader::UnloadGrid4PerfTest(-1); }, true, true, true},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<GridApi> api = Load(Arg(false)).calls.at(0);
        const auto shared = GridLoader::colliderMap;
        const auto privateMap = GridLoader::privateColliderMap;
        ASSERT_TRUE(shared && privateMap);
        c.unload();
        EXPECT_EQ(GridLoader::gridApi != nullptr, c.facade) << c.name;
        EXPECT_EQ(api->scene != nullptr, c.facade) << c.name << ": a dropped facade is disposed";
        EXPECT_EQ(GridLoader::colliderMap != nullptr, c.shared) << c.name;
        EXPECT_EQ(shared->empty(), !c.shared) << c.name << ": a dropped map is emptied";
        EXPECT_EQ(GridLoader::privateColliderMap != nullptr, c.privateMap) << c.name;
        Reset();
    }
}

TEST_F(GridLoaderTest, UnloadWithNothingLoadedAndPrivateShapesFallBackToSharedOnes) {
    GridLoader::UnloadGrid();
    EXPECT_EQ(GridLoader::gridApi, nullptr);
    EXPECT_EQ(GridLoader::LiveScene(), nullptr);

    Load(Arg(false));
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("door")->anchor.y, 1);
    GridLoader::UnloadGrid();
    ASSERT_NE(GridLoader::GetDynamicCollider("door"), nullptr);
    EXPECT_FLOAT_EQ(GridLoader::GetDynamicCollider("door")->anchor.y, 2) << "the shared shape of that name";
    EXPECT_EQ(GridLoader::GetDynamicCollider("gate"), nullptr);
}

TEST_F(GridLoaderTest, ABlockFileThatCannotBeReadLeavesTheLiveFacadeAndCallsNothing) {
    const std::shared_ptr<GridApi> previous = Load(Arg(false)).calls.at(0);
    auto block = BlockFile::Write(gridtest::DrawMap(kRoom));
    block.resize(block.size() - 3);
    dir.Write("blockcfg/cut", Text(engine::Zip::Write({{"cut", block, true}})));
    dir.Write("blockcfg/junk", "not a zip container");
    dir.Write("blockcfg/other", Text(gridtest::BlockZip(gridtest::DrawMap(kRoom), "scene1")));
    const std::pair<const char*, const char*> cases[] = {
        {"blockcfg/nowhere", "missing file"},
        {"blockcfg/junk", "not a zip"},
        {"blockcfg/other", "no entry of that name"},
        {"blockcfg/cut", "entry cut short"},
    };
    for (auto [name, what] : cases) {
        GridLoaderArg arg = Arg(false);
        arg.blockfileName = name;
        engine::LogCapture log;
        const Outcome out = Load(arg);
        EXPECT_TRUE(out.calls.empty()) << what;
        EXPECT_EQ(GridLoader::gridApi, previous) << what;
        ASSERT_NE(previous->scene, nullptr) << what;
        const auto errors = log.Texts(engine::LogType::Error);
        const std::string wanted = std::string("Load grid [") + name + "] failed";
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::string& e) { return e.find(wanted) != std::string::npos; }))
            << what << ": " << (errors.empty() ? "no error" : errors.back());
    }
}

TEST_F(GridLoaderTest, ADamagedShapeArchiveEndsTheLoadAtTheStepThatReadsIt) {
    const std::shared_ptr<GridApi> previous = Load(Arg(false)).calls.at(0);
    const auto shared = GridLoader::colliderMap;
    dir.Write("blockcfg/broken.colliders", "not a zip container");
    // The private shapes are read before the map: nothing is built. The
    // shared ones after the build: the new world is live, the shared map
    // stays as it was. Either way the scripts are not called back.
    struct Case {
        const char* what;
        bool privateBroken;
        bool newWorldLive;
    };
    for (const Case& c : {Case{"private archive", true, false}, Case{"shared archive", false, true}}) {
        GridLoaderArg arg = Arg(false);
        if (c.privateBroken)
            arg.privateColliderSetting = {"blockcfg/broken.colliders", {"gate"}};
        else
            arg.dynamicColliderFileName = "blockcfg/broken.colliders";
        engine::LogCapture log;
        const Outcome out = Load(arg);
        EXPECT_TRUE(out.calls.empty()) << c.what;
        ASSERT_NE(GridLoader::gridApi, nullptr) << c.what;
        EXPECT_EQ(GridLoader::gridApi != previous, c.newWorldLive) << c.what;
        EXPECT_EQ(GridLoader::colliderMap.get(), shared.get()) << c.what;
        EXPECT_FALSE(log.Texts(engine::LogType::Exception).empty()) << c.what << ": the error is in the log";
    }

    // The private load on its own does not report completion either.
    int called = 0;
    const engine::TaskHandle task =
        GridLoader::LoadPrivateCollider(host, {"blockcfg/broken.colliders", {"gate"}}, [&] { ++called; });
    for (int i = 0; task.IsRunning() && i < 20; ++i)
        world.Tick(0.02f);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(called, 0);
}

TEST_F(GridLoaderTest, StoppingTheComponentMidLoadAndUnloadingDuringASearchAreSafe) {
    // The component goes away at each step of the load in turn (the whole
    // load takes `frames`): nothing is built and nothing is called.
    const int frames = Load(Arg()).frames;
    Reset();
    for (int stopAt = 0; stopAt < frames; ++stopAt) {
        host = world.CreateGameObject("grid")->AddComponent<Host>();
        bool called = false;
        GridLoader::LoadFile(host, Arg(), [&](const std::shared_ptr<GridApi>&) { called = true; });
        for (int i = 0; i < stopAt; ++i)
            world.Tick(0.02f);
        const bool builtAlready = GridLoader::gridApi != nullptr;
        world.DestroyImmediate(host->gameObject());
        for (int i = 0; i < 10; ++i)
            world.Tick(0.02f);
        EXPECT_FALSE(called) << stopAt;
        EXPECT_EQ(GridLoader::gridApi != nullptr, builtAlready) << stopAt;
        Reset();
    }

    // A background search outlives the unload of its world.
    host = world.CreateGameObject("grid2")->AddComponent<Host>();
    const std::shared_ptr<GridApi> api = Load(Arg()).calls.at(0);
    api->AsyncFindPath(0, 1, {At(0, 0), At(9, 4), false});
    GridLoader::UnloadGrid();
    EXPECT_EQ(api->scene, nullptr);
    for (int i = 0; i < 20; ++i) {
        world.Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
