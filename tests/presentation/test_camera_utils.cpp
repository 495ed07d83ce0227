// The camera helpers: screen points and UI placement over world points,
// ground directions, the pull-in against a small block map written with the
// grid's own writer, layer cull distances, the triangle test, and the two
// small camera components.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/GridApi.h"
#include "grid/files/GridLoader.h"
#include "presentation/camera/AjustCameraRect.h"
#include "presentation/camera/CamEdge.h"
#include "presentation/camera/CameraGridQueries.h"
#include "presentation/camera/CameraUtils.h"
#include "tests/grid/test_astar_fixture.h"
#include "tests/support/VecNear.h"

using engine::Vec2;
using engine::Vec3;
using Utils::CameraUtils;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-3f};

// A 1920 x 1080 screen with an orthographic main camera at the origin looking
// along +Z whose view is the screen in pixels (one unit per pixel, centred),
// and a UI camera with the same view.
class Placement : public ::testing::Test {
protected:
    Placement() {
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        main = MakeCamera("main");
        ui = MakeCamera("ui");
        label = world.CreateGameObject("label")->transform();
    }
    ~Placement() override { engine::Screen::Reset(); }
    engine::Camera* MakeCamera(const char* name) {
        auto* c = world.CreateGameObject(name)->AddComponent<engine::Camera>();
        c->SetOrthographic(true);
        c->SetOrthographicSize(540);
        return c;
    }
    bool Shown() const { return label->gameObject()->activeSelf(); }

    engine::World world;
    engine::Camera* main = nullptr;
    engine::Camera* ui = nullptr;
    engine::Transform* label = nullptr;
};

TEST_F(Placement, WorldToScreenPointGivesPixelsAndDepthAndNeedsACamera) {
    ExpectNear(CameraUtils::WorldToScreenPoint(main, 100, -40, 7), Vec3(1060, 500, 7));
    try {
        CameraUtils::WorldToScreenPoint(nullptr, 0, 0, 1);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string("CameraUtils.WorldToScreenPoint: the camera is missing"), e.what());
    }
}

TEST_F(Placement, TheScreenEdgeShowsOnePixelBeyondOrBehindHides) {
    struct Case {
        Vec3 world;  // World point.
        bool shown;  // UI element shown afterwards.
    };
    const std::vector<Case> cases = {
        {{960, 0, 5}, true},     // right edge (x = 1920)
        {{961, 0, 5}, false},    // one pixel beyond
        {{-960, -540, 5}, true}, // bottom-left corner
        {{0, 541, 5}, false},    // above the top
        {{0, 0, -1}, false},     // behind the camera, though on screen
        {{100, 50, 5}, true},
    };
    for (const Case& c : cases) {
        label->gameObject()->SetActive(!c.shown);
        CameraUtils::SetUIPositionByWorldPosition(label, c.world.x, c.world.y, c.world.z, main, ui, 0);
        EXPECT_EQ(c.shown, Shown()) << engine::ToString(c.world);
        if (c.shown) ExpectNear(label->position(), Vec3(c.world.x, c.world.y, 0));
    }
}

TEST_F(Placement, TheUiLiftAppliesFromAThousandthOn) {
    engine::Transform* parent = world.CreateGameObject("panel")->transform();
    parent->SetPosition(Vec3(10, 10, 0));
    label->SetParent(parent, true);
    for (float lift : {0.0005f, 0.001f, -0.002f, 25.0f}) {
        CameraUtils::SetUIPositionByWorldPosition(label, 100, 50, 5, main, ui, lift);
        const float added = std::fabs(lift) >= 0.001f ? lift : 0.0f;
        ExpectNear(label->localPosition(), Vec3(90, 40 + added, 0), std::to_string(lift));
    }
}

TEST_F(Placement, OverAWorldObjectsLocalPositionLiftedPastAThousandth) {
    engine::Transform* parent = world.CreateGameObject("npc root")->transform();
    parent->SetPosition(Vec3(500, 0, 0));  // ignored: the local position is used
    engine::Transform* head = world.CreateGameObject("head")->transform();
    head->SetParent(parent, false);
    head->SetLocalPosition(Vec3(100, 50, 5));
    CameraUtils::SetUIPositionByWorldTransLocalPosition(label, head, 0.0005f, main, ui, 0);
    ExpectNear(label->position(), Vec3(100, 50, 0));
    CameraUtils::SetUIPositionByWorldTransLocalPosition(label, head, 2, main, ui, 0);
    ExpectNear(label->position(), Vec3(100, 52, 0));
}

TEST_F(Placement, MissingObjectsDoNothing) {
    label->SetPosition(Vec3(1, 2, 3));
    CameraUtils::SetUIPositionByWorldPosition(nullptr, 0, 0, 5, main, ui, 0);
    CameraUtils::SetUIPositionByWorldPosition(label, 0, 0, 5, nullptr, ui, 0);
    CameraUtils::SetUIPositionByWorldPosition(label, 0, 0, 5, main, nullptr, 0);
    CameraUtils::SetUIPositionByWorldTransLocalPosition(label, nullptr, 0, main, ui, 0);
    // A destroyed camera reaches the helpers as null (handles and script boxes read missing).
    engine::Ref<engine::Camera> gone(ui);
    engine::Object::DestroyImmediate(ui);
    CameraUtils::SetUIPositionByWorldPosition(label, 0, 0, 5, main, gone.Get(), 0);
    ExpectNear(label->position(), Vec3(1, 2, 3));
    CameraUtils::SetCameraLayerDistance(nullptr, 1, 2, 3);
}

TEST(CameraUtils, TransformXzDirTurnsIntoTheGroundHeading) {
    engine::World world;
    engine::Transform* t = world.CreateGameObject("cam")->transform();
    struct Case {
        Vec3 euler;  // t's orientation.
        Vec2 in;     // (x, z) given.
        Vec2 out;    // (x', z') returned.
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 1}, {0, 1}},
        {{0, 90, 0}, {0, 1}, {1, 0}},    // heading east
        {{0, 90, 0}, {1, 0}, {0, -1}},   // its right: south
        {{30, 180, 0}, {0, 1}, {0, -1}}, // pitch does not matter
        {{90, 0, 0}, {0.3f, 0.7f}, {0.3f, 0.7f}},    // straight down: unchanged
        {{-90, 45, 0}, {0.3f, 0.7f}, {0.3f, 0.7f}},  // straight up: unchanged
        {{0, 90, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        t->SetEulerAngles(c.euler);
        float x = 9, z = 9;
        CameraUtils::TransformXzDir(t, c.in.x, c.in.y, x, z);
        ExpectNear(Vec2(x, z), c.out, engine::ToString(c.euler));
    }
    float x = 0, z = 0;
    EXPECT_THROW(CameraUtils::TransformXzDir(nullptr, 1, 0, x, z), std::invalid_argument);
}

TEST(CameraUtils, IsINTriangleCountsEdgesAndTheToleranceAsInside) {
    const Vec2 a(0, 0), b(4, 0), c(0, 4);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{1, 1}, true},           {{2, 2}, true},  // on the edge BC
        {{0, 0}, true},           {{4, 0}, true},  // corners
        {{2.001f, 2.001f}, true},                  // outside by an area of 0.008
        {{2.01f, 2.01f}, false},                   // outside by 0.08
        {{-1, 1}, false},         {{5, 5}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.inside, CameraUtils::IsINTriangle(k.p, a, b, c)) << engine::ToString(k.p);
}

TEST(CameraUtils, LayerDistancesSetOnlyTheNearObjectLayers) {
    engine::World world;
    auto* cam = world.CreateGameObject("cam")->AddComponent<engine::Camera>();
    engine::Camera::LayerDistances before{};
    before.fill(7);
    cam->SetLayerCullDistances(before);
    CameraUtils::SetCameraLayerDistance(cam, 20, 35, 50);
    const auto& d = cam->layerCullDistances();
    for (int i = 0; i < 32; ++i) {
        const float want = i == 22 ? 20 : i == 23 ? 35 : i == 24 ? 50 : 0;
        EXPECT_EQ(want, d[i]) << "layer " << i;
    }
}

// ---- The pull-in against the grid world ----

// Ground (top 1) over 12 x 3 cells with a wall (top 10) in column x = 6.
Brisel::BlockFile::Map WallMap() {
    auto map = Brisel::BlockFile::Map::Make(12, 3, 1.0f, 0.6f);
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 3; ++z)
            map.Column(x, z).push_back(
                {gridtest::Mask(0, Brisel::GridCube::MASK_MAINLAND), x == 6 ? 10.0f : 1.0f, 0.0f, 1});
    return map;
}

// Counts what the pull-in asks of the world it passes the questions to.
struct Counting : Utils::CameraGridQueries {
    explicit Counting(Utils::CameraGridQueries& inner) : inner(inner) {}
    bool IsAboveGround(const Vec3& p) override {
        ++aboveGround;
        return inner.IsAboveGround(p);
    }
    bool GetRaycastPointByCamera(const Vec3& start, const Vec3& dir, float length, bool onlyMainland, bool clear,
                                 Vec3& hit) override {
        ++casts;
        EXPECT_TRUE(onlyMainland);
        clears.push_back(clear);
        lengths.push_back(length);
        return inner.GetRaycastPointByCamera(start, dir, length, onlyMainland, clear, hit);
    }
    Utils::CameraGridQueries& inner;
    int aboveGround = 0;
    int casts = 0;
    std::vector<bool> clears;
    std::vector<float> lengths;
};

// Answers "below ground" everywhere and casts nothing.
struct Underground : Utils::CameraGridQueries {
    bool IsAboveGround(const Vec3&) override { return false; }
    bool GetRaycastPointByCamera(const Vec3&, const Vec3&, float, bool, bool, Vec3&) override {
        ++casts;
        return false;
    }
    int casts = 0;
};

class CameraCollision : public ::testing::Test {
protected:
    CameraCollision() {
        Brisel::GridLoaderArg arg;
        arg.pathfindingSettingArg = gridtest::Settings(1);
        api = Brisel::GridLoader::BuildGrid(gridtest::LoadMap(WallMap()), arg);
    }
    ~CameraCollision() override {
        api->Dispose();
        Brisel::GridLoader::gridApi.reset();
    }
    std::shared_ptr<Brisel::GridApi> api;
    const Vec3 target{2.5f, 2.0f, 1.5f};
    static constexpr float kMin = 0.3f;
};

TEST_F(CameraCollision, OpenAirNeedsNoPullInAndCastsNoRay) {
    Utils::GridApiQueries live(*api);
    Counting grid(live);
    Vec3 hit(9);
    EXPECT_FALSE(CameraUtils::CameraCollision(grid, Vec3(5, 3, 1.5f), target, kMin, 60, 16.0f / 9, hit));
    EXPECT_EQ(Vec3(0), hit);
    EXPECT_EQ(5, grid.aboveGround);  // the target and the four near corners
    EXPECT_EQ(0, grid.casts);
}

TEST_F(CameraCollision, AWallPullsTheCameraInOnItsLineToTheTarget) {
    Utils::GridApiQueries live(*api);
    Counting grid(live);
    const Vec3 camera(14, 2, 1.5f);  // beyond the map: not above its ground
    Vec3 hit(0);
    ASSERT_TRUE(CameraUtils::CameraCollision(grid, camera, target, kMin, 60, 16.0f / 9, hit));
    EXPECT_EQ(2, grid.aboveGround);  // the target, then the first corner that is not
    EXPECT_EQ(4, grid.casts);
    EXPECT_EQ(grid.clears, (std::vector<bool>{true, false, false, false}));
    EXPECT_NEAR(11.5f - kMin, grid.lengths[0], 1e-4f);
    // On the camera-target line, the near rectangle at the wall's face (x = 6).
    const Vec3 dir = engine::Normalize(camera - target);
    const Vec3 fromTarget = hit - target;
    EXPECT_NEAR(0.0f, glm::length(glm::cross(fromTarget, dir)), 1e-4f);
    EXPECT_GE(glm::dot(fromTarget, dir), kMin);
    EXPECT_NEAR(6.0f + kMin, hit.x, 1e-3f);

    // The script form reads the live grid world.
    Brisel::GridLoader::gridApi = api;
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(CameraUtils::CameraCollision(camera, target, kMin, 60, 16.0f / 9, x, y, z));
    ExpectNear(Vec3(x, y, z), hit);
}

TEST_F(CameraCollision, ACameraNearerThanItsNearRectangleIsNeverPulledIn) {
    Underground grid;
    Vec3 hit(0);
    EXPECT_FALSE(CameraUtils::CameraCollision(grid, target + Vec3(0.2f, 0, 0), target, kMin, 60, 1.5f, hit));
    EXPECT_FALSE(CameraUtils::CameraCollision(grid, target + Vec3(kMin, 0, 0), target, kMin, 60, 1.5f, hit));
    EXPECT_EQ(0, grid.casts);
    // Past it the rays are cast (and miss).
    EXPECT_FALSE(CameraUtils::CameraCollision(grid, target + Vec3(1, 0, 0), target, kMin, 60, 1.5f, hit));
    EXPECT_EQ(4, grid.casts);
}

TEST_F(CameraCollision, WithoutAGridWorldItIsACallerError) {
    Brisel::GridLoader::gridApi.reset();
    float x = 0, y = 0, z = 0;
    try {
        CameraUtils::CameraCollision(Vec3(5, 3, 1.5f), target, kMin, 60, 1.5f, x, y, z);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(CameraUtils::NO_GRID_WORLD), e.what());
    }
}

// ---- Small camera components ----

TEST(AjustCameraRect, EachPropertyReplacesOneCoordinateOfTheViewport) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("cam");
    auto* rect = go->AddComponent<AjustCameraRect>();
    rect->SetW(0.5f);  // no camera yet: only stored
    EXPECT_EQ(0.5f, rect->W());
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetRect(engine::Rect(0.1f, 0.2f, 0.8f, 0.7f));
    rect->SetX(0.25f);
    EXPECT_EQ(engine::Rect(0.25f, 0.2f, 0.8f, 0.7f), cam->rect());
    rect->SetY(0.5f);
    rect->SetW(0.4f);
    rect->SetH(0.3f);
    EXPECT_EQ(engine::Rect(0.25f, 0.5f, 0.4f, 0.3f), cam->rect());
    EXPECT_EQ(0.25f, rect->X());
    EXPECT_EQ(0.3f, rect->H());
}

TEST(CamEdge, TheCamerasImageGoesOutThroughTheEdgeMaterial) {
    engine::World world;
    engine::Graphics::ClearDrawLog();
    auto* cam = world.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    auto* edge = cam->gameObject()->AddComponent<CamEdge>();
    edge->curMaterial = std::make_shared<engine::Material>("edge");
    world.Tick(0.02f);
    ASSERT_EQ(1u, engine::Graphics::drawLog().size());
    const engine::BlitRecord& draw = engine::Graphics::drawLog()[0];
    EXPECT_EQ(edge->curMaterial, draw.material);
    EXPECT_EQ("Main Camera image", draw.values.textures.at("_MainTex")->name());
    EXPECT_EQ(engine::Camera::ScreenTexture(), draw.destination);
    // Without a material the image is copied unchanged.
    edge->curMaterial = nullptr;
    world.Tick(0.02f);
    EXPECT_EQ(nullptr, engine::Graphics::drawLog().back().material);
    EXPECT_EQ(engine::Camera::ScreenTexture(), engine::Graphics::drawLog().back().destination);
    engine::Graphics::ClearDrawLog();
}

}  // namespace
