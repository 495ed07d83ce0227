// The test walker (keys, touch halves, orbit, zoom, platforms) and the free
// camera (orbit, zoom limits, the unset rotation, the angle clamp).

#include <gtest/gtest.h>

#include "devtools/testcomponents/FreeView.h"
#include "devtools/testcomponents/PlayerController.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::RuntimePlatform;
using engine::Vec3;

// W is looked at first, then S, then A and D, and A wins over D when both are held. That is why
// W+A+D gives -45 and S with both side keys gives -180.
TEST(Walker, KeyYawOffsets) {
    struct Case {
        bool w, a, s, d;
        bool steers;
        float offset;
    };
    const Case cases[] = {
        {true, true, false, true, true, -45},  // W+A+D
        {true, true, false, false, true, -45}, {true, false, false, true, true, 45},
        {true, false, false, false, true, 0},  {true, false, true, false, true, 0},  // W+S ignores S
        {false, true, true, true, true, -180},  // S ignores A and D
        {false, true, false, false, true, -90}, {false, false, false, true, true, 90},
        {false, true, false, true, true, -90},  {false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        float offset = 0;
        EXPECT_EQ(PlayerController::KeyYawOffset(c.w, c.a, c.s, c.d, offset), c.steers);
        // The offset is an out parameter and counts when the function returns true, so the row
        // with no keys does not check it.
        if (c.steers) {
            EXPECT_EQ(offset, c.offset) << c.w << c.a << c.s << c.d;
        }
    }
}

// The longer axis decides: mostly sideways gives 90 or -90, mostly upward gives 0. Where both are
// equally long, as in (5, 5) or (0, 0), neither wins and the result is -180, the same as a
// downward drag.
TEST(Walker, DragYawOffsets) {
    struct Case {
        float dx, dy, offset;
    };
    const Case cases[] = {{10, 0, 90},  {-10, 0, -90}, {0, 10, 0},    {0, -10, -180},
                          {0, 0, -180}, {5, 5, -180},  {-5, 5, -180}, {5, -5, -180}};
    for (const Case& c : cases) EXPECT_EQ(PlayerController::DragYawOffset(c.dx, c.dy), c.offset) << c.dx << "," << c.dy;
}

// A scene with a hero at the origin, a camera pivot behind and above it, and a camera under the
// pivot. Input, screen width and platform are static, so the fixture sets up what it needs and
// puts them back.
class WalkerScene : public ::testing::Test {
protected:
    WalkerScene() {
        Input::Reset();
        engine::Screen::width = 1001;  // half = 500
        pivot = world.CreateGameObject("CameraPoint");
        pivot->transform()->SetPosition({0, 5, -10});
        camera = world.CreateGameObject("camera");
        // The camera's local position starts at zero, which the wheel test counts from.
        camera->transform()->SetParent(pivot->transform(), false);
        auto* go = world.CreateGameObject("hero");
        controller = go->AddComponent<engine::CharacterController>();
        walker = go->AddComponent<PlayerController>();
        hero = go->transform();
    }
    // This body runs before the members are destroyed, so the static state is already back to
    // normal when the world goes away.
    ~WalkerScene() override {
        Input::Reset();
        engine::Application::platform = RuntimePlatform::LinuxPlayer;
        engine::Screen::width = 1280;
    }
    // One game frame: the components read the input during the tick, and then EndFrame drops the
    // one-frame edges. Calling EndFrame first would hide a new key press or touch from the walker.
    void Frame() {
        world.Tick(0.1f);
        Input::EndFrame();
    }

    engine::World world;
    engine::GameObject* pivot = nullptr;
    engine::GameObject* camera = nullptr;
    engine::CharacterController* controller = nullptr;
    PlayerController* walker = nullptr;
    engine::Transform* hero = nullptr;
};

TEST_F(WalkerScene, InTheWindowsEditorKeysTurnAndWalkAndThePivotFollows) {
    engine::Application::platform = RuntimePlatform::WindowsEditor;
    pivot->transform()->SetEulerAngles({0, 90, 0});
    Frame();
    // The first frame stores the pivot's offset from the hero, which the walker then keeps while
    // following.
    EXPECT_EQ(walker->cameraDistance, Vec3(0, 5, -10));
    Input::SetKey(KeyCode::W, true);
    Input::SetKey(KeyCode::A, true);
    Frame();
    EXPECT_NEAR(hero->eulerAngles().y, 45, 1e-3);  // pivot yaw 90 - 45
    EXPECT_EQ(walker->speed, 10);
    Frame();
    // The speed of 10 is split along the 45 degree heading, about 7.07 on x.
    EXPECT_NEAR(controller->velocity.x, 10 * std::sin(glm::radians(45.0f)), 1e-3);
    EXPECT_GT(hero->position().x, 0);
    // The pivot may trail the hero by one frame of travel, 7.07 * 0.1 or about 0.71, which is what
    // the tolerance allows for.
    EXPECT_NEAR(pivot->transform()->position().x, hero->position().x - 0.0f, 0.8f);
    Input::SetKey(KeyCode::W, false);
    Input::SetKey(KeyCode::A, false);
    Frame();
    EXPECT_EQ(walker->speed, 0);
    EXPECT_EQ(controller->velocity, Vec3(0));
}

// The platform is not set here, so the walker turns to the key's heading but the controller is not
// asked to move.
TEST_F(WalkerScene, OffAndroidAndTheWindowsEditorKeysTurnButNothingMoves) {
    Frame();
    Input::SetKey(KeyCode::D, true);
    Frame();
    Frame();
    EXPECT_NEAR(hero->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(controller->moveCount, 0);
    EXPECT_EQ(hero->position(), Vec3(0));
}

TEST_F(WalkerScene, RightMouseOrbitsThreePixelsPerDegree) {
    engine::Application::platform = RuntimePlatform::WindowsEditor;
    Frame();
    Input::SetMousePosition({100, 100, 0});
    Input::SetMouseButton(1, true);
    // The frame of the press fixes the starting point, so the drag is measured from (100, 100).
    Frame();
    Input::SetMousePosition({130, 70, 0});
    Frame();
    EXPECT_NEAR(walker->pointOverAngels.x, 10, 1e-3);  // mouse down 30 px: pitch up 10
    EXPECT_NEAR(walker->pointOverAngels.y, 10, 1e-3);
    EXPECT_NEAR(pivot->transform()->eulerAngles().y, 10, 1e-3);
}

// With a width of 1001 the halves meet at x = 500. Touches left of it steer, touches right of it
// orbit, and each drag starts with one frame in which the touch has just begun.
TEST_F(WalkerScene, TouchHalvesSteerOrOrbitAndTheMiddleDoesNeither) {
    engine::Application::platform = RuntimePlatform::Android;
    Frame();
    Input::BeginTouch(1, {100, 100});
    Frame();
    EXPECT_EQ(walker->touchPos, Vec3(100, 100, 0));
    // Moving a touch to where it already is still marks it as moved, so the walker sees a drag of
    // (0, 0), which counts as downward.
    Input::MoveTouch(1, {100, 100});  // resting at the start: downward
    Frame();
    EXPECT_NEAR(hero->eulerAngles().y, 180, 1e-3);
    EXPECT_EQ(walker->speed, 10);
    EXPECT_GT(controller->moveCount, 0);
    // The drag from the start is (50, 10), so the sideways part is longer and the hero turns to
    // 90.
    Input::MoveTouch(1, {150, 110});
    Frame();
    EXPECT_NEAR(hero->eulerAngles().y, 90, 1e-3);
    Input::EndTouch(1);
    Frame();
    EXPECT_EQ(walker->speed, 0);
    Frame();

    // The exact middle, x = 500.
    const int moves = controller->moveCount;
    Input::BeginTouch(2, {500, 100});
    Frame();
    Input::MoveTouch(2, {500, 300});
    Frame();
    // The count is compared with the one saved before this touch. An upward drag of 200 pixels
    // would have moved the hero from the left half.
    EXPECT_EQ(controller->moveCount, moves);
    EXPECT_EQ(walker->pointOverAngels, Vec3(0));
    Input::EndTouch(2);
    Frame();
    Frame();

    Input::BeginTouch(3, {800, 100});
    Frame();
    Input::MoveTouch(3, {830, 100});
    Frame();
    // 30 pixels at three per degree, the same scale as the mouse.
    EXPECT_NEAR(pivot->transform()->eulerAngles().y, 10, 1e-3);
}

TEST_F(WalkerScene, TheWheelMovesThePivotCamera) {
    Frame();
    Input::SetAxis("Mouse ScrollWheel", -1);
    Frame();
    Frame();
    // The axis keeps its value across frames, so two frames give two steps of 1. The step depends
    // on the sign and not the size: 0.5 below also moves the camera by a whole unit, from 2 back
    // to 1.
    EXPECT_NEAR(camera->transform()->localPosition().z, 2, 1e-5);
    Input::SetAxis("Mouse ScrollWheel", 0.5f);
    Frame();
    EXPECT_NEAR(camera->transform()->localPosition().z, 1, 1e-5);
}

// A full turn is added or removed first and the limits apply afterwards: -400 becomes -40, which
// the range -10 to 10 then cuts to -10. -200 is within one turn, so it is cut to -180 and not
// turned into 160.
TEST(FreeCamera, ClampAngle) {
    EXPECT_FLOAT_EQ(FreeView::ClampAngle(-400, -180, 180), -40);
    EXPECT_FLOAT_EQ(FreeView::ClampAngle(-400, -10, 10), -10);
    EXPECT_FLOAT_EQ(FreeView::ClampAngle(400, -180, 180), 40);
    EXPECT_FLOAT_EQ(FreeView::ClampAngle(-200, -180, 180), -180);
    EXPECT_FLOAT_EQ(FreeView::ClampAngle(30, -180, 180), 30);
}

TEST(FreeCamera, SitsBehindTheTargetUntilTheFirstDragAndZoomsWithinLimits) {
    Input::Reset();
    engine::World world;
    auto* target = world.CreateGameObject("target")->transform();
    target->SetPosition({1, 2, 3});
    auto* view = world.CreateGameObject("view")->AddComponent<FreeView>();
    // Without damping the camera reaches its place in one tick, so positions can be compared
    // exactly.
    view->isNeedDamping = false;
    world.Tick(0.02f);
    EXPECT_EQ(view->transform()->position(), Vec3(0));  // no target: nothing moves
    view->Target = target;
    world.Tick(0.02f);
    EXPECT_EQ(view->transform()->position(), Vec3(1, 2, -2));  // straight behind along -Z
    // Scrolling forward shortens the distance. Both wheel values are large enough to hit a limit,
    // 1.5 near and 100 far.
    Input::SetAxis("Mouse ScrollWheel", 100);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(view->Distance, 1.5f);
    Input::SetAxis("Mouse ScrollWheel", -1000);
    world.Tick(0.02f);
    EXPECT_FLOAT_EQ(view->Distance, 100);
    // The axis would otherwise hold its value and go on zooming in the drag step.
    Input::SetAxis("Mouse ScrollWheel", 0);

    Input::SetMouseButton(1, true);
    // One tick turns by axis * 240 * 0.02, or 4.8 degrees per unit, so 18.75 units make 90
    // degrees.
    Input::SetAxis("Mouse X", 90 / (240 * 0.02f));  // a quarter turn of yaw
    world.Tick(0.02f);
    EXPECT_NEAR(view->mX, 90, 1e-3);
    const Vec3 p = view->transform()->position();
    EXPECT_NEAR(p.x, 1 - 100, 1e-2);  // yawed 90: behind is now -X
    EXPECT_NEAR(p.z, 3, 1e-2);
    Input::Reset();
}

TEST(FreeCamera, DampingEasesPositionTowardTheTarget) {
    Input::Reset();
    engine::World world;
    auto* target = world.CreateGameObject("target")->transform();
    auto* view = world.CreateGameObject("view")->AddComponent<FreeView>();
    view->Target = target;
    world.Tick(0.05f);  // t = 0.5
    // The camera starts at the origin and its goal is (0, 0, -5), so half of the way is -2.5.
    EXPECT_NEAR(view->transform()->position().z, -2.5f, 1e-5);
}

}  // namespace
