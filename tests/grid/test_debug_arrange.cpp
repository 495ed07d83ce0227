// The live placement view: what it checks, where the mouse ray takes the
// object while Ctrl is held, and what it draws for each answer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/gizmo/Gizmos.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/debug/GridArrangeDebug.h"
#include "grid/move/Placement.h"
#include "test_astar_fixture.h"
#include "test_move_fixtures.h"
#include "tests/support/VecNear.h"

using namespace Brisel;
using engine::Color;
using engine::Gizmos;
using engine::Input;
using engine::KeyCode;
using engine::Vec3;

namespace {

// The pole takes these two colours: grey when the object may stand at the checked place, yellow
// when it may not.
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kYellow{1, 0.92f, 0.016f, 1};

constexpr testsupport::VecNear ExpectNear{1e-4f};

// Cell size 1, one row along X: ground [0, 1] in cells 0 and 1, a wall
// [0, 6] in cell 2, nothing in cell 3. Shapes: "pillar" (one cell, slab
// [0, 2]) and "wide" (two cells along X, slab [0, 2]).
class ArrangeDebugTest : public gridtest::PooledGridTest {
protected:
    // The base class sets up first and tears down last, so the scene and facade built here live
    // entirely inside its lifetime.
    void SetUp() override {
        PooledGridTest::SetUp();
        GridLoader::ApplySharedColliderArchive(
            engine::Zip::Write({{"pillar", gridtest::ShapeBytes(1, 1, 1.0f, {{0, 2}}), true},
                        {"wide", gridtest::ShapeBytes(2, 1, 1.0f, {{0, 2}}), true}}),
            "shared");
        // Four cells along X, one along Z. A slab lists its top before its bottom, so {mask, 6, 0,
        // 1} is the wall [0, 6]. Column 3 gets no slab at all, which is how "no ground" arises.
        auto m = BlockFile::Map::Make(4, 1, 1.0f, 1.0f);
        m.Column(0, 0) = {{gridtest::Mask(0), 1, 0, 1}};
        m.Column(1, 0) = {{gridtest::Mask(0), 1, 0, 1}};
        m.Column(2, 0) = {{gridtest::Mask(0), 6, 0, 1}};
        std::shared_ptr<GridScene> scene(gridtest::MakeScene(m));
        scene->arrange->setSetting({true, 0.1f});
        auto pf = std::make_shared<AStarPathfinding::Pathfinding>(gridtest::Settings(),
                                                                  scene->staticMap->totalCubeCount);
        pf->Initialize(*scene);
        api = std::make_unique<GridApi>(scene, pf);
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // goes. It hands out a plain pointer; the facade stays owned by api.
        GridArrangeDebug::LiveApi = [this] { return api.get(); };

        object = engine::GameObject::Create("piece");
        debug = object->AddComponent<GridArrangeDebug>();
        // Keys and drawn commands are global state and would otherwise carry over from an earlier
        // test.
        Input::Reset();
        Gizmos::Clear();
    }
    // The hook goes before the facade it points to, so nothing can ask for a facade that has
    // already been released.
    void TearDown() override {
        GridArrangeDebug::LiveApi = nullptr;
        Input::Reset();
        api.reset();
        PooledGridTest::TearDown();
    }
    // A main camera straight above (x, z), the mouse at the screen's centre.
    void CameraAbove(float x, float z) {
        auto* go = engine::GameObject::Create("camera");
        go->SetTag("MainCamera");
        go->AddComponent<engine::Camera>();
        go->transform()->SetPosition(Vec3(x, 10, z));
        // A pitch of 90 degrees turns the view straight down. With the mouse at the screen's
        // centre the ray falls on (x, z), starting at height 10, above the wall's top at 6.
        go->transform()->SetRotation(engine::Euler(90, 0, 0));
        Input::SetMousePosition(Vec3(static_cast<float>(engine::Screen::width) / 2,
                                     static_cast<float>(engine::Screen::height) / 2, 0));
    }
    // Commands come in drawing order since the last Gizmos::Clear: index 0 is the answer box, 1
    // the pole, and from 2 on one slab for each cell of the shape.
    const std::vector<engine::GizmoCommand>& Drawn() const { return Gizmos::Commands(); }

    engine::World world;
    std::unique_ptr<GridApi> api;
    // Plain pointers that the fixture never deletes.
    engine::GameObject* object = nullptr;
    GridArrangeDebug* debug = nullptr;
};

}  // namespace

TEST_F(ArrangeDebugTest, DefaultsAndFirstUseFillTheCameraAndTheShapeNames) {
    EXPECT_EQ(debug->uuid, 0);
    EXPECT_TRUE(debug->colliderName.empty());
    EXPECT_FLOAT_EQ(debug->gridSizeRate, 0.6f);
    EXPECT_FLOAT_EQ(debug->resultHeight, 100);
    EXPECT_FALSE(debug->stopWhenArrangeConflict);
    EXPECT_TRUE(debug->showColliderShape);
    EXPECT_EQ(debug->result, Vec3(0.0f));

    CameraAbove(0.5f, 0.5f);
    // The first call still fills in the camera and the list of names although the shape itself
    // cannot be found.
    debug->colliderName = "no such shape";
    debug->ApplyArrange();
    EXPECT_EQ(debug->mainCamera.Get(), engine::Camera::main());
    EXPECT_EQ(debug->colliderNames, (std::vector<std::string>{"pillar", "wide"}));
    EXPECT_TRUE(Drawn().empty());  // an unknown shape draws nothing
}

// There are two ways to have no live grid: an empty hook, and a hook that returns null. Both have
// to be survived.
TEST_F(ArrangeDebugTest, WithoutALiveGridNothingIsCheckedOrDrawn) {
    GridArrangeDebug::LiveApi = nullptr;
    debug->colliderName = "pillar";
    debug->ApplyArrange();
    EXPECT_TRUE(Drawn().empty());
    // The shared archive is loaded, yet the list stays empty: names are not gathered until a grid
    // is live.
    EXPECT_TRUE(debug->colliderNames.empty());
    GridArrangeDebug::LiveApi = [] { return static_cast<GridApi*>(nullptr); };
    debug->ApplyArrange();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ArrangeDebugTest, DrawsTheAnswerAndTheShapeAtTheObject) {
    debug->colliderName = "pillar";
    struct Case {
        const char* what;
        Vec3 at;
        bool ok;
        Vec3 result;
    };
    // Both points are cell middles at height 1. Cell 0 has its floor top exactly there and is
    // accepted; cell 3 has nothing to stand on and is refused, with the result still at the asked
    // point.
    const Case cases[] = {
        {"ground", {0.5f, 1, 0.5f}, true, {0.5f, 1, 0.5f}},
        {"no ground", {3.5f, 1, 0.5f}, false, {3.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object->transform()->SetPosition(c.at);
        Gizmos::Clear();
        debug->ApplyArrange();
        ExpectNear(debug->result, c.result, "result");
        // An assertion, because the checks below index into the list: box, pole and the pillar's
        // single cell.
        ASSERT_EQ(Drawn().size(), 3u);
        EXPECT_EQ(Drawn()[0].color, c.ok ? Color::green() : Color::red());
        ExpectNear(Drawn()[0].a, c.result, "answer box");
        // The width is gridSizeRate 0.6 times the cell size 1. The pole below is half as wide,
        // 0.3, and as high as resultHeight, 100.
        ExpectNear(Drawn()[0].b, Vec3(0.6f, 0.5f, 0.6f), "answer box size");
        EXPECT_EQ(Drawn()[1].color, c.ok ? kGrey : kYellow);
        ExpectNear(Drawn()[1].b, Vec3(0.3f, 100, 0.3f), "pole size");
        // The slab [0, 2] at the object, its corner on the object's point.
        EXPECT_EQ(Drawn()[2].color, Color::blue());
        // A box is given by its centre and size. For an object at y = 1 the slab [0, 2] spans 1 to
        // 3, so its centre is at y = 2.
        ExpectNear(Drawn()[2].a, c.at + Vec3(0, 1, 0), "shape slab");
        ExpectNear(Drawn()[2].b, Vec3(0.6f, 2, 0.6f), "shape slab size");
        EXPECT_EQ(object->transform()->position(), c.at);  // without Ctrl it stays
    }
    // Without the shape, the box and the pole remain.
    debug->showColliderShape = false;
    Gizmos::Clear();
    debug->ApplyArrange();
    EXPECT_EQ(Drawn().size(), 2u);
}

TEST_F(ArrangeDebugTest, TheShapeIsTurnedWithTheObject) {
    debug->colliderName = "wide";
    object->transform()->SetPosition(Vec3(1.5f, 1, 0.5f));
    object->transform()->SetRotation(engine::Euler(0, 90, 0));  // facing +X
    debug->ApplyArrange();
    ASSERT_EQ(Drawn().size(), 4u);
    // Its second cell lies one step along the turned X axis: towards -Z.
    const Vec3 forward = object->transform()->forward();
    // Facing +X gives atan2(1, 0), a quarter turn, with cosine 0 and sine 1. The second cell is
    // then expected at (1.5, 2, -0.5). That is outside the one-row map, but the slab is drawn all
    // the same.
    const float yaw = std::atan2(forward.x, forward.z);
    ExpectNear(Drawn()[2].a, Vec3(1.5f, 2, 0.5f), "first cell");
    ExpectNear(Drawn()[3].a, Vec3(1.5f + std::cos(yaw), 2, 0.5f - std::sin(yaw)), "second cell");
}

TEST_F(ArrangeDebugTest, CtrlMakesTheObjectFollowTheMouseUnlessItConflicts) {
    struct Case {
        const char* what;
        KeyCode key;
        float mouseX;  // cell the camera looks down on
        bool stopWhenConflict;
        bool ok;
        Vec3 objectAfter;
    };
    const Vec3 start(0.5f, 1, 0.5f);
    // At x = 1.5 the ray meets the floor of cell 1, but the second cell of "wide" falls at 2.5,
    // inside the wall, so the answer is a conflict. Whether the object moves there anyway depends
    // on stopWhenConflict; the answer is red either way. At 3.5 the ray finds no slab, so the
    // start position is checked instead and passes.
    const Case cases[] = {
        {"no key: own position", KeyCode::None, 0.5f, false, true, start},
        {"left Ctrl onto free ground", KeyCode::LeftControl, 0.5f, false, true, {0.5f, 1, 0.5f}},
        {"right Ctrl, the second cell in the wall, moves anyway",
         KeyCode::RightControl,
         1.5f,
         false,
         false,
         {1.5f, 1, 0.5f}},
        {"the same, stopping at conflicts", KeyCode::LeftControl, 1.5f, true, false, start},
        {"a ray that meets nothing keeps the own position", KeyCode::LeftControl, 3.5f, false, true, start},
    };
    // The place does not matter here, since each case moves the camera over its own cell.
    CameraAbove(0, 0);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    debug->colliderName = "wide";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This drops the key held by the previous case. The mouse position is set again afterwards
        // for the same reason.
        Input::Reset();
        if (c.key != KeyCode::None) Input::SetKey(c.key, true);
        EXPECT_EQ(debug->isFollowMouseMove(), c.key != KeyCode::None);
        Input::SetMousePosition(Vec3(static_cast<float>(engine::Screen::width) / 2,
                                     static_cast<float>(engine::Screen::height) / 2, 0));
        camera->transform()->SetPosition(Vec3(c.mouseX, 10, 0.5f));
        // An earlier case may have moved the object, and the cases that expect it to stay compare
        // against start.
        object->transform()->SetPosition(start);
        debug->stopWhenArrangeConflict = c.stopWhenConflict;
        Gizmos::Clear();
        debug->ApplyArrange();
        ASSERT_FALSE(Drawn().empty());
        EXPECT_EQ(Drawn()[0].color, c.ok ? Color::green() : Color::red());
        ExpectNear(object->transform()->position(), c.objectAfter, "object");
        // The result then names the obstacle and not the asked point: x is 1.5 plus one cell, and
        // y = 0 is the bottom of the wall [0, 6].
        if (!c.ok) ExpectNear(debug->result, Vec3(2.5f, 0, 0.5f), "the failing slab's corner, lowest bottom");
    }
}
