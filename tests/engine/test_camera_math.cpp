#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/CameraMath.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {

constexpr testsupport::VecNear ExpectNear{1e-3f};

// A camera at the origin looking along +Z on a 200 x 100 screen.
CameraMath Camera200x100() {
    CameraMath cam;
    cam.screenWidth = 200;
    cam.screenHeight = 100;
    cam.fieldOfView = 90.0f;
    return cam;
}

}  // namespace

TEST(CameraMath, PerspectiveProjectsIntoBottomLeftPixelsWithDepthAlongForward) {
    const CameraMath cam = Camera200x100();  // aspect 2, tan(45) = 1
    struct Case {
        Vec3 world, screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {100, 50, 10}},    // centre
        {{10, 0, 10}, {150, 50, 10}},   // +X is to the right
        {{0, 10, 10}, {100, 100, 10}},  // +Y is up, the top edge at y = height
        {{-20, -10, 10}, {0, 0, 10}},   // bottom-left corner
        {{2, 1, 2}, {150, 75, 2}},      // the same direction nearer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x);
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam.WorldToViewportPoint(c.world), {c.screen.x / 200, c.screen.y / 100, c.screen.z});
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
    }
    // A point behind the camera reports a negative depth.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST(CameraMath, WorldScreenWorldRoundTripsForTurnedCameras) {
    struct Case {
        std::string name;
        bool ortho;
        Rect rect;
        float aspect;  // 0 keeps the pixel ratio
    };
    const Case cases[] = {
        {"perspective", false, {0, 0, 1, 1}, 0},
        {"perspective in a viewport", false, {0.25f, 0.1f, 0.5f, 0.6f}, 0},
        {"perspective with a set aspect", false, {0, 0, 1, 1}, 0.75f},
        {"orthographic", true, {0, 0, 1, 1}, 0},
        {"orthographic in a viewport", true, {0.5f, 0.5f, 0.5f, 0.5f}, 0},
    };
    const Vec3 points[] = {{0, 0, 0}, {3, -2, 7}, {-10, 5, 40}, {1, 1, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraMath cam;
        cam.screenWidth = 1280;
        cam.screenHeight = 720;
        cam.position = {2, 3, -10};
        cam.rotation = Euler(15, 30, 5);
        cam.orthographic = c.ortho;
        cam.orthographicSize = 8;
        cam.rect = c.rect;
        if (c.aspect > 0) cam.SetAspect(c.aspect);
        for (const Vec3& p : points) {
            const Vec3 screen = cam.WorldToScreenPoint(p);
            ExpectNear(cam.ScreenToWorldPoint(screen), p, 2e-3f);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 2e-3f);
            // The depth is the distance along the forward axis.
            EXPECT_NEAR(screen.z, glm::dot(p - cam.position, cam.rotation * Vec3(0, 0, 1)), 1e-3f);
            // A ray through the screen point passes through the world point.
            const Ray ray = cam.ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const float along = glm::dot(p - ray.origin, ray.direction);
            ExpectNear(ray.origin + ray.direction * along, p, 2e-3f);
        }
    }
}

TEST(CameraMath, CentreRayRunsAlongForwardFromTheNearPlane) {
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        CameraMath cam;
        cam.orthographic = ortho;
        cam.position = {1, 2, 3};
        cam.rotation = Euler(30, 45, 0);
        cam.nearClipPlane = 0.5f;
        const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
        const Ray ray = cam.ScreenPointToRay({960, 540, 0});
        ExpectNear(ray.direction, forward, 1e-5f);
        ExpectNear(ray.origin, cam.position + forward * 0.5f, 1e-4f);
        const Ray vray = cam.ViewportPointToRay({0.5f, 0.5f, 0});
        ExpectNear(vray.direction, forward, 1e-5f);
    }
    // Off-centre, a perspective ray spreads out and an orthographic one stays parallel.
    CameraMath cam = Camera200x100();
    const Ray corner = cam.ViewportPointToRay({1, 1, 0});
    ExpectNear(corner.direction, Normalize({2, 1, 1}), 1e-5f);
    cam.orthographic = true;
    cam.orthographicSize = 5;
    const Ray ortho = cam.ViewportPointToRay({1, 1, 0});
    ExpectNear(ortho.direction, {0, 0, 1}, 1e-5f);
    ExpectNear(ortho.origin, {10, 5, 0.3f}, 1e-4f);
}

TEST(CameraMath, OrthographicSizeIsTheHalfHeight) {
    CameraMath cam = Camera200x100();
    cam.orthographic = true;
    cam.orthographicSize = 5;  // 10 units tall, 20 wide
    ExpectNear(cam.WorldToScreenPoint({5, 2.5f, 7}), {150, 75, 7});
    ExpectNear(cam.WorldToScreenPoint({5, 2.5f, 70}), {150, 75, 70});  // no perspective shrink
    ExpectNear(cam.ScreenToWorldPoint({0, 100, 3}), {-10, 5, 3});
}

TEST(CameraMath, ViewportRectScalesIntoThePixelRectAndSetsTheAspect) {
    CameraMath cam = Camera200x100();
    cam.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    const Rect px = cam.pixelRect();
    EXPECT_FLOAT_EQ(px.x, 100);
    EXPECT_FLOAT_EQ(px.y, 0);
    EXPECT_FLOAT_EQ(px.width, 100);
    EXPECT_FLOAT_EQ(px.height, 100);
    EXPECT_EQ(cam.pixelWidth(), 100);
    EXPECT_EQ(cam.pixelHeight(), 100);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // The centre of the camera's own rect is its forward axis; viewport
    // coordinates run 0..1 across the rect, not the screen.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 4}), {150, 50, 4});
    ExpectNear(cam.WorldToViewportPoint({0, 0, 4}), {0.5f, 0.5f, 4});
    ExpectNear(cam.WorldToViewportPoint({4, 4, 4}), {1, 1, 4});
    ExpectNear(cam.ScreenToViewportPoint({100, 0, 1}), {0, 0, 1});
}

TEST(CameraMath, AspectFollowsThePixelRectUntilSetAndAfterReset) {
    CameraMath cam = Camera200x100();
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    cam.SetAspect(0.5f);
    EXPECT_TRUE(cam.HasCustomAspect());
    cam.screenWidth = 400;
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
    ExpectNear(cam.WorldToViewportPoint({5, 0, 10}), {1, 0.5f, 10});  // tan(45) * 0.5 * 10 = 5
    cam.ResetAspect();
    EXPECT_FLOAT_EQ(cam.aspect(), 4.0f);
    // A screen without height gives a usable square aspect, not NaN.
    cam.screenHeight = 0;
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    const Vec3 p = cam.WorldToViewportPoint({1, 1, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(CameraMath, MatricesFollowTheFlippedViewAndOpenGlClipSpace) {
    CameraMath cam = Camera200x100();
    cam.position = {0, 0, -2};
    cam.rotation = Euler(0, 90, 0);  // looking along +X
    const Mat4 view = cam.worldToCameraMatrix();
    // In camera space the camera looks down -Z.
    ExpectNear(Vec3(view * Vec4(5, 0, -2, 1)), {0, 0, -5}, 1e-5f);
    const Mat4 proj = cam.projectionMatrix();
    for (const float depth : {cam.nearClipPlane, cam.farClipPlane}) {
        const Vec4 clip = proj * view * Vec4(depth, 0, -2, 1);
        EXPECT_NEAR(clip.z / clip.w, depth == cam.nearClipPlane ? -1.0f : 1.0f, 1e-4f);
        EXPECT_NEAR(clip.w, depth, 1e-3f);
    }
    cam.orthographic = true;
    const Vec4 clipNear = cam.projectionMatrix() * view * Vec4(cam.nearClipPlane, 0, -2, 1);
    EXPECT_NEAR(clipNear.z, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(clipNear.w, 1.0f);
}
