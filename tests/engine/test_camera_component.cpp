// The camera component: which camera is main, the depth order of all
// cameras, and conversions posed by the transform on the shared screen size.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

// Called like a function; 1e-3 is the tolerance unless a call passes its own as the last argument.
constexpr testsupport::VecNear ExpectNear{1e-3f};

// Create takes no world argument, so each test builds its World before calling this.
Camera* MakeCamera(const char* name, const char* tag = "Untagged", float depth = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    auto* cam = go->AddComponent<Camera>();
    cam->SetDepth(depth);
    return cam;
}

// Sets the shared screen size for one test.
struct ScreenSize {
    // These initialisers run before the constructor body, so they hold the old size when it is
    // overwritten. The destructor puts it back even when a failed ASSERT leaves the test early.
    int w0 = Screen::width, h0 = Screen::height;
    ScreenSize(int w, int h) { Screen::width = w, Screen::height = h; }
    ~ScreenSize() { Screen::width = w0, Screen::height = h0; }
};

}  // namespace

TEST(CameraComponent, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera("Plain");
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    Camera* first = MakeCamera("First", "MainCamera");
    Camera* second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Enabled again before its object is deactivated, so that the inactive object alone explains
    // why First is passed over.
    first->SetEnabled(true);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    plain->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), plain);
}

TEST(CameraComponent, AllCamerasAreEnabledActiveOnesInDepthOrder) {
    World world;
    Camera* ui = MakeCamera("UI", "Untagged", 2);
    Camera* scene = MakeCamera("Scene", "MainCamera", -1);
    Camera* a = MakeCamera("A", "Untagged", 0);
    Camera* b = MakeCamera("B", "Untagged", 0);
    Camera* off = MakeCamera("Off", "Untagged", -5);
    off->SetEnabled(false);
    Camera* hidden = MakeCamera("Hidden", "Untagged", -5);
    hidden->gameObject()->SetActive(false);
    // Depths run -1, 0, 0, 2, and the tied A and B keep their creation order. Off and Hidden sit
    // at -5, so either would come first if it were wrongly counted.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{scene, a, b, ui}));
    EXPECT_EQ(Camera::allCamerasCount(), 4);
}

TEST(CameraComponent, ConversionsUseTheTransformPoseAndTheScreenSize) {
    World world;
    ScreenSize screen(200, 100);
    Camera* cam = MakeCamera("Cam");
    // With 90 degrees the half height equals the depth, since tan(45) = 1. The origin plane is 10
    // away, so the view is 10 up and 20 sideways at aspect 2; x = 10 is halfway to the right edge,
    // which is pixel 150.
    cam->SetFieldOfView(90);
    Transform* t = cam->transform();
    t->SetPosition({0, 0, -10});
    t->SetLocalScale({3, 3, 3});  // the camera's scale plays no part
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(cam->pixelWidth(), 200);
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {150, 50, 10});
    ExpectNear(cam->ScreenToWorldPoint({150, 50, 10}), {10, 0, 0});

    t->SetRotation(Euler(0, 90, 0));  // now looking along +X
    // The camera stands at z = -10, so this point is now 10 straight ahead and lands on the screen
    // centre.
    ExpectNear(cam->WorldToScreenPoint({10, 0, -10}), {100, 50, 10});
    ExpectNear(cam->ViewportPointToRay({0.5f, 0.5f, 0}).direction, {1, 0, 0}, 1e-5f);

    // Half of 200 pixels by the full 100 gives a square rect, hence aspect 1 until SetAspect
    // overrides it.
    cam->SetRect({0, 0, 0.5f, 1});
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->SetAspect(3);
    EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    Screen::width = 400;  // the pixel rect follows the screen
    EXPECT_FLOAT_EQ(cam->pixelRect().width, 200.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST(CameraComponent, ScreenRaysHitAndMissColliders) {
    World world;
    ScreenSize screen(640, 480);
    Camera* cam = MakeCamera("Main Camera", "MainCamera");
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetRotation(Euler(90, 0, 0));  // looking straight down
    GameObject* ground = GameObject::Create("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    // The box is centred on the origin, so its top face is at y = 0.5, which is 9.5 below the
    // camera. It reaches 2 units from the view axis in x and z, so rays near the centre pixel hit
    // and those at the screen corners miss.
    box->SetSize({4, 1, 4});

    struct Case {
        Vec3 screen;
        bool hit;
    };
    const Case cases[] = {
        {{320, 240, 0}, true}, {{330, 250, 0}, true}, {{0, 0, 0}, false}, {{639, 479, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
        const Ray ray = Camera::main()->ScreenPointToRay(c.screen);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(ray, hit), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
        // The hit point projects back onto the pixel the ray came from.
        ExpectNear(cam->WorldToScreenPoint(hit.point), {c.screen.x, c.screen.y, 9.5f}, 1e-2f);
    }
}
