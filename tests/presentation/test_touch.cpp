// The two touch components the scripts use: the two-finger zoom source and
// the model manipulator.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Input.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "presentation/touch/TouchObj.h"
#include "presentation/touch/ZoomTrigger.h"
#include "tests/support/VecNear.h"

using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-3f};

engine::PointerEventData Finger(int id) {
    engine::PointerEventData e;
    e.pointerId = id;
    return e;
}

class Zoom : public ::testing::Test {
protected:
    Zoom() {
        Input::Reset();
        zoom = world.CreateGameObject("zoom")->AddComponent<ZoomTrigger>();
        zoom->zoomHandler.Set(engine::lua::Action<float>::MakeTarget([this](float d) { reported.push_back(d); }));
        world.Tick(0.02f);
    }
    ~Zoom() override { Input::Reset(); }
    void Down(int id, Vec2 at) {
        Input::BeginTouch(id, at);
        auto e = Finger(id);
        zoom->OnPointerDown(e);
    }
    void Drag() {
        auto e = Finger(0);
        zoom->OnDrag(e);
    }
    engine::World world;
    ZoomTrigger* zoom = nullptr;
    std::vector<float> reported;
};

TEST_F(Zoom, TwoFingersSpreadingReportTheirChangeOnceAFrame) {
    Down(1, Vec2(100, 100));
    Down(2, Vec2(200, 100));
    world.Tick(0.02f);
    Input::MoveTouch(1, Vec2(95, 100));
    Input::MoveTouch(2, Vec2(205, 100));  // 10 px further apart
    Drag();
    Drag();  // same frame: ignored
    EXPECT_EQ(reported, (std::vector<float>{10}));
    world.Tick(0.02f);  // the touches rest: no change, nothing reported
    Drag();
    Input::MoveTouch(2, Vec2(195, 100));
    world.Tick(0.0f);
    Drag();
    EXPECT_EQ(reported, (std::vector<float>{10}));  // the move was cleared by the frame's end
    Input::MoveTouch(2, Vec2(185, 100));
    Drag();
    EXPECT_EQ(reported, (std::vector<float>{10}));  // still the same frame as the last evaluation
    world.Tick(0.0f);
    Input::MoveTouch(2, Vec2(175, 100));
    Drag();
    EXPECT_EQ(reported, (std::vector<float>{10, -10}));
}

TEST_F(Zoom, OneOrThreeFingersReportNothing) {
    Down(1, Vec2(100, 100));
    world.Tick(0.02f);
    Input::MoveTouch(1, Vec2(150, 100));
    Drag();
    Down(2, Vec2(300, 100));
    Down(3, Vec2(500, 100));
    world.Tick(0.02f);
    Input::MoveTouch(1, Vec2(50, 100));
    Drag();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(3, zoom->GetPointersCount());
    // Lifting one brings it back to two.
    auto up = Finger(3);
    zoom->OnPointerUp(up);
    Drag();
    EXPECT_EQ(1u, reported.size());
}

TEST_F(Zoom, FingersAreForgottenOnEnableDisableFocusLossAndPause) {
    struct Case {
        const char* what;
        void (*reset)(engine::World&, ZoomTrigger*);
        bool clears;
    };
    const std::vector<Case> cases = {
        {"disable", [](engine::World&, ZoomTrigger* z) { z->SetEnabled(false); }, true},
        {"enable",
         [](engine::World&, ZoomTrigger* z) {
             z->SetEnabled(false);
             z->pointers = {1, 2};
             z->SetEnabled(true);
         },
         true},
        {"focus lost", [](engine::World& w, ZoomTrigger*) { w.ApplicationFocus(false); }, true},
        {"paused", [](engine::World& w, ZoomTrigger*) { w.ApplicationPause(true); }, true},
        {"focus back", [](engine::World& w, ZoomTrigger*) { w.ApplicationFocus(true); }, false},
        {"resumed", [](engine::World& w, ZoomTrigger*) { w.ApplicationPause(false); }, false},
    };
    for (const Case& c : cases) {
        zoom->SetEnabled(true);
        zoom->pointers = {1, 2};
        zoom->lastZoomFrame = 7;
        c.reset(world, zoom);
        EXPECT_EQ(c.clears ? 0 : 2, zoom->GetPointersCount()) << c.what;
        EXPECT_EQ(c.clears ? 0 : 7, zoom->lastZoomFrame) << c.what;
    }
}

TEST_F(Zoom, WithoutAHandlerOrItsTouchesNothingIsReported) {
    Down(1, Vec2(100, 100));
    auto e = Finger(9);  // a pointer the touches do not know
    zoom->OnPointerDown(e);
    world.Tick(0.02f);
    Input::MoveTouch(1, Vec2(0, 100));
    Drag();
    EXPECT_TRUE(reported.empty());
    zoom->zoomHandler.Clear();
    zoom->pointers = {1};
    Down(2, Vec2(300, 100));
    world.Tick(0.02f);
    Input::MoveTouch(2, Vec2(400, 100));
    Drag();
    EXPECT_TRUE(reported.empty());
}

// A model at height 2 seen by a camera at (0, 10, -10) looking at the origin.
class Manipulate : public ::testing::Test {
protected:
    Manipulate() {
        Input::Reset();
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        cam = world.CreateGameObject("look")->AddComponent<engine::Camera>();
        cam->transform()->SetPosition(Vec3(0, 10, -10));
        cam->transform()->LookAt(Vec3(0));
        model = world.CreateGameObject("model")->AddComponent<BriselAR::TouchObj>();
        model->transform()->SetPosition(Vec3(0, 2, 0));
        model->lookCamera = cam;
    }
    ~Manipulate() override {
        Input::Reset();
        engine::Screen::Reset();
    }
    engine::Transform* T() const { return model->transform(); }
    // Two fingers down in one frame, then moved to the given points.
    void Pinch(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1) {
        Input::BeginTouch(1, a0);
        Input::BeginTouch(2, b0);
        world.Tick(0.02f);
        Input::MoveTouch(1, a1);
        Input::MoveTouch(2, b1);
        world.Tick(0.02f);
        Input::Reset();
    }
    engine::World world;
    engine::Camera* cam = nullptr;
    BriselAR::TouchObj* model = nullptr;
};

TEST_F(Manipulate, OneFingerDragsTheModelOverItsOwnHeight) {
    model->canMove = true;
    Input::BeginTouch(1, Vec2(1200, 700));
    world.Tick(0.02f);
    const Vec3 p = T()->position();
    EXPECT_NEAR(2.0f, p.y, 1e-4f);
    // Under the finger: the camera's ray through the touch meets the point.
    const Vec3 screen = cam->WorldToScreenPoint(p);
    ExpectNear(Vec2(screen), Vec2(1200, 700));
    EXPECT_GT(p.x, 0.0f);
}

TEST_F(Manipulate, ATouchThatStartsOverTheUiMovesNothing) {
    model->canMove = true;
    Input::BeginTouch(1, Vec2(1200, 700));
    Input::SetPointerOverUI(1, true);
    world.Tick(0.02f);
    EXPECT_EQ(Vec3(0, 2, 0), T()->position());
    // Nor without a camera to look through.
    Input::SetPointerOverUI(1, false);
    model->lookCamera = nullptr;
    world.Tick(0.02f);
    EXPECT_EQ(Vec3(0, 2, 0), T()->position());
}

TEST_F(Manipulate, PinchingScalesBetweenTheLimits) {
    model->canScale = true;
    Pinch(Vec2(900, 500), Vec2(1000, 500), Vec2(850, 500), Vec2(1050, 500));  // twice as far apart
    ExpectNear(T()->localScale(), Vec3(2));
    Pinch(Vec2(900, 500), Vec2(1000, 500), Vec2(700, 500), Vec2(1200, 500));  // 5 x: clamped
    ExpectNear(T()->localScale(), Vec3(3));
    Pinch(Vec2(900, 500), Vec2(1000, 500), Vec2(949.9f, 500), Vec2(950, 500));  // nearly together
    ExpectNear(T()->localScale(), Vec3(0.01f));
    // Two fingers on the same spot last frame: the gap is floored, not divided by.
    Pinch(Vec2(900, 500), Vec2(900, 500), Vec2(899, 500), Vec2(901, 500));
    ExpectNear(T()->localScale(), Vec3(3));
}

TEST_F(Manipulate, FingersMovingTheSameWayTurnTheModelWhenAllowed) {
    model->canScale = true;
    model->canRotate = true;
    Input::BeginTouch(1, Vec2(900, 500));
    Input::BeginTouch(2, Vec2(1000, 500));
    world.Tick(0.02f);
    Input::MoveTouch(1, Vec2(930, 500));
    Input::MoveTouch(2, Vec2(1030, 500));
    world.Tick(0.02f);  // the remembered movement was 0 in the first frame
    Input::MoveTouch(1, Vec2(960, 500));
    Input::MoveTouch(2, Vec2(1060, 500));
    world.Tick(0.02f);  // now turns by the last frame's 30 px / pi degrees
    EXPECT_NEAR(30.0f / 3.1415927f, T()->eulerAngles().y, 1e-3f);
    ExpectNear(T()->localScale(), Vec3(1));
    // Without canRotate the same movement scales (here by 1) instead.
    model->canRotate = false;
    Input::MoveTouch(1, Vec2(990, 500));
    Input::MoveTouch(2, Vec2(1090, 500));
    world.Tick(0.02f);
    EXPECT_NEAR(30.0f / 3.1415927f, T()->eulerAngles().y, 1e-3f);
}

}  // namespace
