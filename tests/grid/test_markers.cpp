// Debug markers of the grid as scene objects: ray casts and the path finder
// add cubes of the selected kind only, calls from other threads wait for
// the main thread, and background searches leave the scene alone.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/debug/GridMarkers.h"
#include "grid/move/GridRaycast.h"
#include "test_astar_fixture.h"

using namespace Brisel;
using engine::GameObject;
using engine::Vec3;
using DC = Utils::DrawCurveUtils;

namespace {

class GridMarkersTest : public ::testing::Test {
protected:
    GridMarkersTest() {
        engine::MainThreadQueue::Instance().Clear();
        DC::SetEnabled(EDrawPointType::None);
    }
    ~GridMarkersTest() override {
        DC::SetEnabled(EDrawPointType::None);
        engine::MainThreadQueue::Instance().Clear();
    }
    // Names of the live marker cubes, in creation order.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& m : DC::GameObjectList)
            if (m) out.push_back(m->name());
        return out;
    }
    static engine::Color ColorOf(const GameObject& go) {
        return go.GetComponent<engine::Renderer>()->sharedMaterial()->color();
    }
    static std::unique_ptr<GridApi> MakeApi(const std::vector<std::string>& rows, bool async) {
        auto scene = gridtest::DrawScene(rows);
        auto arg = gridtest::Settings();
        arg.isAsync = async;
        auto pf = std::make_shared<AStarPathfinding::Pathfinding>(arg, scene->staticMap->totalCubeCount);
        pf->Initialize(*scene);
        return std::make_unique<GridApi>(scene, pf);
    }

    engine::World world;
};

}  // namespace

TEST_F(GridMarkersTest, RayCastMarkersOfTheSelectedKindAreSceneCubes) {
    auto api = MakeApi({"...", "..."}, false);
    DC::SetEnabled(EDrawPointType::RaycastByCamera);
    Vec3 hit;
    // Along +X at height 2, dipping onto the ground of cell 2.
    ASSERT_TRUE(api->GetRaycastPointByCamera(Vec3(0.5f, 2, 0.5f), Vec3(2, -1.5f, 0), 5, false, true, hit));
    world.Tick(0.02f);
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "Cube_start");
    EXPECT_EQ(names[1], "Cube_1_0");  // the first cell entered
    GameObject* start = GameObject::Find("Cube_start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->transform()->position(), Vec3(0.5f, 2, 0.5f));
    EXPECT_EQ(start->transform()->localScale(), Vec3(0.1f));
    EXPECT_EQ(ColorOf(*start), engine::Color::blue());
    GameObject* result = GameObject::Find("Cube_result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ColorOf(*result), engine::Color::red());
    EXPECT_EQ(result->transform()->position(), hit);

    // Another kind selected: the camera cast adds nothing, and switching
    // destroyed the camera markers.
    DC::SetEnabled(EDrawPointType::RaycastBySkill);
    api->GetRaycastPointByCamera(Vec3(0.5f, 2, 0.5f), Vec3(2, -1.5f, 0), 5, false, true, hit);
    world.Tick(0.02f);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(GameObject::Find("Cube_start"), nullptr);
}

TEST_F(GridMarkersTest, SynchronousSearchMarksItsNodesAndItsPathAndClearsTheLastOne) {
    auto api = MakeApi({".....", ".....", "....."}, false);
    const AStarPathfinding::PathRequest req(gridtest::At(0, 0), gridtest::At(4, 2), false);
    // Not selected: a search creates nothing.
    DC::SetEnabled(EDrawPointType::Jump);
    ASSERT_TRUE(api->FindPath(req).success);
    EXPECT_TRUE(Names().empty());

    DC::SetEnabled(EDrawPointType::PathFinding);
    const auto path = api->FindPath(req);
    ASSERT_TRUE(path.success);
    std::size_t nodes = 0, points = 0;
    for (const auto& m : DC::GameObjectList) {
        ASSERT_TRUE(m);
        const std::string& name = m->name();
        if (name.rfind("Cube_r_", 0) == 0) {
            ++nodes;
            EXPECT_EQ(ColorOf(*m), engine::Color::red()) << name;
            EXPECT_EQ(m->transform()->localScale(), Vec3(0.2f)) << name;
            EXPECT_FLOAT_EQ(m->transform()->position().y, 1) << name;  // on the ground
        } else {
            EXPECT_EQ(name, "Cube_rr");
            EXPECT_EQ(ColorOf(*m), engine::Color::green());
            EXPECT_EQ(m->transform()->localScale(), Vec3(0.3f));
            EXPECT_EQ(m->transform()->position(), path.path.at(points));
            ++points;
        }
    }
    EXPECT_EQ(points, path.path.size());
    EXPECT_GE(nodes, 5u);                              // at least one node per column crossed
    EXPECT_NE(GameObject::Find("Cube_r_0"), nullptr);  // the start node

    // The next search replaces them.
    const std::size_t before = DC::GameObjectList.size();
    ASSERT_TRUE(api->FindPath(req).success);
    EXPECT_EQ(DC::GameObjectList.size(), before);
}

TEST_F(GridMarkersTest, MarkersFromAnotherThreadAppearOnceTheMainThreadDrains) {
    DC::SetEnabled(EDrawPointType::PathFinding);
    GridMarkers::Add(EDrawPointType::PathFinding, "old", Vec3(0));
    bool enabledThere = false;
    std::thread worker([&] {
        enabledThere = GridMarkers::IsEnabled(EDrawPointType::PathFinding);
        GridMarkers::Clear(EDrawPointType::PathFinding);
        GridMarkers::Add(EDrawPointType::PathFinding, "bg", Vec3(1, 2, 3), engine::Color::green(),
                         Vec3(0.2f));
        GridMarkers::Add(EDrawPointType::Jump, "other", Vec3(0));
        GridMarkers::Add(EDrawPointType::None, "none", Vec3(0));
    });
    worker.join();
    EXPECT_TRUE(enabledThere);
    // Nothing touched the scene on the worker.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cube_old"}));
    EXPECT_EQ(GameObject::Find("Cube_bg"), nullptr);

    world.Tick(0.02f);  // the frame drains the main-thread queue
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cube_bg"}));
    GameObject* bg = GameObject::Find("Cube_bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->transform()->position(), Vec3(1, 2, 3));
    EXPECT_EQ(bg->transform()->localScale(), Vec3(0.2f));
    EXPECT_EQ(ColorOf(*bg), engine::Color::green());
    EXPECT_EQ(GameObject::Find("Cube_other"), nullptr);

    // The kind is checked when the main thread adds: a marker requested
    // while its kind was selected is dropped when the selection changed
    // before the drain.
    std::thread late([] { GridMarkers::Add(EDrawPointType::PathFinding, "late", Vec3(0)); });
    late.join();
    DC::SetEnabled(EDrawPointType::Jump);
    world.Tick(0.02f);
    EXPECT_TRUE(Names().empty());
}

TEST_F(GridMarkersTest, BackgroundSearchesLeaveTheSceneAlone) {
    auto api = MakeApi({".....", ".....", "....."}, true);
    DC::SetEnabled(EDrawPointType::PathFinding);
    const AStarPathfinding::PathRequest req(gridtest::At(0, 0), gridtest::At(4, 2), false);
    api->AsyncFindPath(0, 1, req);
    AStarPathfinding::PathResult got;
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        world.Tick(0.02f);
        done = api->AsyncGetFindPathResult(0, 1, got);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(got.success);
    world.Tick(0.02f);
    EXPECT_TRUE(Names().empty());
}
