// The touch camera rig: the joystick's knob and events, the character's
// movement and animation triggers, and the camera's orbit, pinch, squash
// below the look-at point, automatic follow and placement.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RigFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "tests/support/VecNear.h"

using engine::Vec2;
using engine::Vec3;
using prestest::Rig;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-3f};

TEST(RpgJoystick, DragsPastTheThresholdMoveTheKnobWithinItsRange) {
    struct Case {
        Vec2 offset;     // From the centre.
        bool raised;     // Drag raised.
        Vec3 knob;       // Knob local position after the drag.
        Vec2 direction;  // Direction raised.
    };
    const std::vector<Case> cases = {
        {{0.6f, 0.6f}, false, {0, 0, 0}, {0, 0}},     // under 1 px from the centre
        {{1.0f, 0.0f}, false, {0, 0, 0}, {0, 0}},     // exactly the threshold
        {{0.0f, 200.0f}, true, {0, 75, 0}, {0, 1}},   // clamped to the range
        {{30.0f, 40.0f}, true, {30, 40, 0}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::vector<Vec2> raised;
        rig.joystick->Drag.AddListener([&](Vec2 d) { raised.push_back(d); });
        auto e = Rig::Pointer(rig.Centre() + c.offset, 3);
        rig.joystick->OnDrag(e);
        EXPECT_TRUE(rig.joystick->IsUsing);
        EXPECT_EQ(3, rig.joystick->PointerId());
        ExpectNear(rig.knob->transform()->localPosition(), c.knob, "knob");
        ASSERT_EQ(c.raised ? 1u : 0u, raised.size());
        if (c.raised) ExpectNear(raised[0], c.direction, "direction");
    }
}

TEST(RpgJoystick, AShortDragKeepsTheKnobWhereItWasAndLiftingReturnsIt) {
    Rig rig;
    int ends = 0;
    rig.joystick->DragEnd.AddListener([&] { ++ends; });
    auto far = Rig::Pointer(rig.Centre() + Vec2(50, 0));
    rig.joystick->OnPointerDown(far);
    auto near = Rig::Pointer(rig.Centre() + Vec2(0.5f, 0));
    rig.joystick->OnDrag(near);
    ExpectNear(rig.knob->transform()->localPosition(), Vec3(50, 0, 0));
    rig.joystick->OnPointerUp(near);
    EXPECT_FALSE(rig.joystick->IsUsing);
    EXPECT_EQ(1, ends);
    ExpectNear(rig.knob->transform()->localPosition(), Vec3(0));
    // Without a knob nothing moves and the events still come.
    rig.joystick->Handler = nullptr;
    rig.joystick->OnPointerUp(near);
    EXPECT_EQ(2, ends);
}

TEST(RpgCharacterController, MovesAlongTheCameraHeadingAndTurnsOnlyPastTheThreshold) {
    struct Case {
        float startYaw;    // Player facing before the drag, degrees.
        Vec2 stick;        // Joystick offset from the centre.
        float facingYaw;   // Player facing after one frame.
    };
    const std::vector<Case> cases = {
        {0.0f, {0, 60}, 0.0f},     // up with the camera looking north: north
        {0.5f, {0, 60}, 0.5f},     // within 1 degree: the facing stays
        {2.0f, {0, 60}, 0.0f},     // beyond: turns at once
        {0.0f, {60, 0}, 90.0f},    // right: east
        {0.0f, {0, -60}, 180.0f},  // down: toward the camera
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Frame();  // Start: the camera sits behind the player, looking north
        rig.player->SetEulerAngles(Vec3(0, c.startYaw, 0));
        auto e = Rig::Pointer(rig.Centre() + c.stick);
        rig.joystick->OnDrag(e);
        EXPECT_TRUE(rig.character->IsMoving);
        rig.Frame(0.5f);
        const std::string what = "yaw " + std::to_string(c.startYaw);
        EXPECT_NEAR(engine::DeltaAngle(rig.player->eulerAngles().y, c.facingYaw), 0.0f, 1e-3f) << what;
        // 4 units a second along the facing, no vertical movement.
        ExpectNear(rig.player->position(), rig.player->forward() * 2.0f, what);
    }
}

TEST(RpgCharacterController, DragEndStopsAndNothingMovesWithoutPlayerOrCamera) {
    Rig rig;
    rig.Frame();
    auto e = Rig::Pointer(rig.Centre() + Vec2(0, 60));
    rig.joystick->OnDrag(e);
    rig.joystick->OnPointerUp(e);
    EXPECT_FALSE(rig.character->IsMoving);
    EXPECT_EQ(Vec3(0), rig.character->JoystickDir);
    rig.Frame();
    EXPECT_EQ(Vec3(0), rig.player->position());

    rig.character->AttachedCamera = nullptr;
    rig.joystick->OnDrag(e);
    EXPECT_FALSE(rig.character->IsMoving);
    rig.Frame();
    EXPECT_EQ(Vec3(0), rig.player->position());
}

TEST(RpgCharacterController, StartsAndStopsTheRunAnimation) {
    Rig rig;
    rig.Frame();
    auto* animator = rig.player->gameObject()->AddComponent<engine::Animator>();
    rig.character->OnDrag(Vec2(0, 1));
    rig.character->OnDrag(Vec2(0, 1));  // still not in "run": triggered again
    animator->Play("run");
    rig.character->OnDrag(Vec2(0, 1));  // already running: nothing
    rig.character->OnDragEnd();
    EXPECT_EQ(animator->calls(), (std::vector<std::string>{"StopPlayback", "SetTrigger run", "StopPlayback",
                                                          "SetTrigger run", "StopPlayback", "SetTrigger idle"}));

    // The clip animation when there is no animator.
    engine::GameObject::DestroyImmediate(animator);
    auto* clips = rig.player->gameObject()->AddComponent<engine::Animation>();
    clips->AddClip("run");
    rig.character->OnDrag(Vec2(0, 1));
    EXPECT_TRUE(clips->IsPlaying("run"));
    rig.character->OnDragEnd();  // no "Stand01" clip: keeps running
    EXPECT_TRUE(clips->IsPlaying("run"));
    clips->AddClip("Stand01");
    rig.character->OnDragEnd();
    EXPECT_TRUE(clips->IsPlaying("Stand01"));
}

TEST(RpgCameraController, StartsFromItsDefaultsAndLogsTheDensity) {
    Rig rig;
    rig.player->SetEulerAngles(Vec3(0, 40, 0));
    rig.controller->DefaultRotateAngleToTarget = 10;
    engine::LogCapture log;
    rig.Frame();
    EXPECT_TRUE(log.Contains("xxxxx320"));
    EXPECT_EQ(rig.character, rig.controller->CharController.Get());
    EXPECT_NEAR(50.0f, rig.controller->CurrentRotationY, 1e-4f);
    EXPECT_EQ(2.0f, rig.controller->CurrentHeight);
    EXPECT_EQ(5.0f, rig.controller->CurrentDistance);
    EXPECT_NEAR(50.0f, rig.CameraYaw(), 1e-3f);
}

TEST(RpgCameraController, OrbitTouchesSkipTheJoysticksFinger) {
    struct Case {
        const char* what;
        bool joystickHeld;  // Finger 1 holds the joystick.
        float yaw;          // Camera yaw after the frame.
    };
    // Each moving finger goes 32 px right: 32 / 320 dpi * 360 = 36 degrees.
    const std::vector<Case> cases = {
        {"one finger", false, 36.0f},
        {"the joystick's finger alone", true, 0.0f},
        {"a second finger beside the joystick", true, 36.0f},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Frame();
        if (c.joystickHeld) {
            auto e = Rig::Pointer(rig.Centre() + Vec2(0, 60), 1);
            rig.joystick->OnPointerDown(e);
        }
        const bool twoFingers = std::string(c.what) == "a second finger beside the joystick";
        engine::Input::BeginTouch(1, Vec2(260, 200));
        if (twoFingers) engine::Input::BeginTouch(2, Vec2(1200, 500));
        rig.Frame();  // the touches begin without movement
        engine::Input::MoveTouch(1, Vec2(292, 200));
        if (twoFingers) engine::Input::MoveTouch(2, Vec2(1232, 500));
        rig.Frame();
        EXPECT_NEAR(c.yaw, rig.controller->CurrentRotationY, 1e-3f) << c.what;
    }
}

TEST(RpgCameraController, TwoFingersPinchWhileTheJoystickIsIdle) {
    Rig rig;
    rig.Frame();
    engine::Input::BeginTouch(4, Vec2(900, 500));
    engine::Input::BeginTouch(5, Vec2(1000, 500));
    rig.Frame();
    engine::Input::MoveTouch(4, Vec2(899, 500));
    engine::Input::MoveTouch(5, Vec2(1001, 500));  // spread by 2 px: 0.5 * -2 closer
    rig.Frame();
    EXPECT_NEAR(4.0f, rig.controller->CurrentDistance, 1e-5f);
    EXPECT_NEAR(2.0f * 4.0f / 5.0f, rig.controller->CurrentHeight, 1e-5f);
    EXPECT_EQ(0.0f, rig.controller->CurrentRotationY);  // no orbit
    // Three fingers: neither orbit nor zoom.
    engine::Input::BeginTouch(6, Vec2(100, 100));
    engine::Input::MoveTouch(4, Vec2(700, 500));
    rig.Frame();
    EXPECT_NEAR(4.0f, rig.controller->CurrentDistance, 1e-5f);
}

TEST(RpgCameraController, PitchStaysWithinItsLimitsAndPinchKeepsIt) {
    Rig rig;
    rig.Frame();
    struct Case {
        float deltaY;  // Finger movement, px.
        float pitch;   // Resulting pitch, degrees from straight above.
    };
    for (const Case& c : std::vector<Case>{{100000, 170}, {-100000, 10}, {0, 10}}) {
        rig.controller->AdjustView(0, c.deltaY);
        EXPECT_NEAR(5.0f * std::cos(c.pitch * 0.017453292f), rig.controller->CurrentHeight, 1e-4f) << c.deltaY;
    }
    // Moving the finger up lowers the camera: 32 px is 20 degrees.
    rig.controller->CurrentHeight = 0;  // pitch 90
    rig.controller->AdjustView(0, 32);
    EXPECT_NEAR(5.0f * std::cos(110 * 0.017453292f), rig.controller->CurrentHeight, 1e-4f);

    rig.controller->CurrentHeight = 2;
    rig.controller->PinchZoom(2);  // 5 -> 6
    EXPECT_NEAR(6.0f, rig.controller->CurrentDistance, 1e-6f);
    EXPECT_NEAR(2.0f * 6.0f / 5.0f, rig.controller->CurrentHeight, 1e-5f);
    rig.controller->PinchZoom(100);  // clamped at the farthest distance
    EXPECT_EQ(6.0f, rig.controller->CurrentDistance);
}

TEST(RpgCameraController, AHeightAboveTheDistanceStillOrbits) {
    Rig rig;
    rig.controller->DefaultHeight = 7;  // more than DefaultDistance 5
    rig.Frame();
    rig.controller->AdjustView(16, 16);
    EXPECT_TRUE(std::isfinite(rig.controller->CurrentHeight));
    EXPECT_NEAR(5.0f * std::cos(10 * 0.017453292f), rig.controller->CurrentHeight, 1e-4f);
    rig.Frame();
    const Vec3 p = rig.camera->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(RpgCameraController, BelowTheLookAtPointTheOrbitIsSquashedIntoAHalfEllipse) {
    Rig rig;
    rig.Frame();
    rig.controller->CurrentHeight = -1;
    float d = 0, h = 0;
    rig.controller->ZoomIfNeeded(d, h);
    EXPECT_NEAR(-0.844f, h, 1e-3f);
    EXPECT_NEAR(4.219f, d, 1e-3f);
    rig.Frame();
    // On the same ray from the look-at point, 0.656 above the player's feet.
    const Vec3 p = rig.camera->transform()->position();
    EXPECT_NEAR(4.134f, std::hypot(p.x, p.z), 1e-3f);
    EXPECT_NEAR(0.656f, p.y, 1e-3f);
    ExpectNear(rig.camera->transform()->forward(), engine::Normalize(Vec3(0, 1.5f, 0) - p));
    // Above it nothing is squashed.
    rig.controller->CurrentHeight = 3;
    rig.controller->ZoomIfNeeded(d, h);
    EXPECT_EQ(5.0f, d);
    EXPECT_EQ(3.0f, h);
}

TEST(RpgCameraController, AutoFollowTurnsBehindThePlayerUntilWithinTheThreshold) {
    Rig rig;
    rig.controller->AutoFollowTarget = true;
    rig.Frame();
    rig.player->SetEulerAngles(Vec3(0, 90, 0));  // turned right of the camera
    std::vector<float> yaws;
    for (int i = 0; i < 40; ++i) {
        rig.Frame();  // 0.1 s at 30 degrees a second
        yaws.push_back(rig.controller->CurrentRotationY);
    }
    EXPECT_NEAR(3.0f, yaws[0], 1e-3f);
    EXPECT_NEAR(6.0f, yaws[1], 1e-3f);
    EXPECT_NEAR(90.0f, yaws.back(), 1.0f);
    EXPECT_EQ(yaws[35], yaws.back());  // at rest
    // Turned left: the camera turns the other way.
    rig.player->SetEulerAngles(Vec3(0, 60, 0));
    rig.Frame();
    EXPECT_LT(rig.controller->CurrentRotationY, yaws.back());
}

TEST(RpgCameraController, SwitchedOffItLeavesTheCameraAndBackOnItSnapsBack) {
    Rig rig;
    rig.Frame();
    const Vec3 orbit = rig.camera->transform()->position();
    rig.controller->SetEnabled(false);
    rig.camera->transform()->SetPosition(Vec3(9, 9, 9));
    rig.Frame();
    EXPECT_EQ(Vec3(9, 9, 9), rig.camera->transform()->position());
    rig.controller->SetEnabled(true);
    rig.Frame();
    ExpectNear(rig.camera->transform()->position(), orbit);
}

TEST(RpgCameraController, NoScreenDensityUsesTheFallbackSettingWithOneWarning) {
    Rig rig;
    rig.Frame();
    engine::Screen::dpi = 0;
    engine::Settings::Set(RpgCameraController::kFallbackDpiSetting, 100.0);
    engine::LogCapture log;
    rig.controller->AdjustView(10, 0);
    rig.controller->AdjustView(10, 0);
    EXPECT_NEAR(72.0f, rig.controller->CurrentRotationY, 1e-3f);  // 2 x 10 / 100 * 360
    EXPECT_EQ(1u, log.Texts(engine::LogType::Warning).size());
    // A fallback that is no density either gives way to 160.
    engine::Settings::Set(RpgCameraController::kFallbackDpiSetting, -5.0);
    rig.controller->AdjustView(16, 0);
    EXPECT_NEAR(72.0f + 36.0f, rig.controller->CurrentRotationY, 1e-3f);
}

TEST(RpgCameraController, WithoutItsCharacterControllerNothingHappens) {
    engine::World world;
    auto* alone = world.CreateGameObject("rig")->AddComponent<RpgCameraController>();
    engine::Input::BeginTouch(1, Vec2(10, 10));
    world.Tick(0.1f);
    engine::Input::MoveTouch(1, Vec2(50, 10));
    world.Tick(0.1f);
    EXPECT_EQ(0.0f, alone->CurrentRotationY);
    engine::Input::Reset();
}

}  // namespace
