// What image effects lean on beyond the plain chain: the pool of temporary
// render textures, the camera's copy of another's settings, manual renders
// with a replacement shader, command buffers at camera events, and the
// projector and kit stand-ins by name.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEvents.h"
#include "engine/render/Graphics.h"
#include "engine/render/KitComponents.h"
#include "engine/render/Projector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks temporary textures and cameras through counters, getters and the draw log instead of
// pixels. The texture pool is static state shared by the whole test program, so PoolScope resets
// it on the way in and on the way out, and the exact counts in a pool test do not depend on what
// ran before. The camera tests set up a camera in a World, render by hand and read back which
// shader was used or which textures were drawn. The draw log is static too, so it is cleared just
// before the renders whose entries are counted.
struct PoolScope {
    PoolScope() { RenderTexture::ResetTemporaryPool(); }
    ~PoolScope() { RenderTexture::ResetTemporaryPool(); }
};

}  // namespace

TEST(TemporaryTextures, ReturnedTexturesAreReusedSoASteadyFrameMakesNone) {
    PoolScope pool;
    auto a = RenderTexture::GetTemporary(480, 270);
    auto b = RenderTexture::GetTemporary(480, 270);
    // Both textures are lent out at once, so the second request cannot be answered with the first
    // one.
    EXPECT_NE(a, b);
    EXPECT_EQ(2, RenderTexture::temporaryOutstanding());
    // Moves two settings away from their defaults, so that the checks on the reused texture can
    // show they were put back.
    a->filterMode = FilterMode::Point;
    a->isPowerOfTwo = true;
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
    EXPECT_EQ(0, RenderTexture::temporaryOutstanding());
    // The created count is a running total that a release does not lower, while the outstanding
    // count follows what is lent out now.
    EXPECT_EQ(2, RenderTexture::temporaryCreated());

    // The next frame asks for the same: nothing new, settings back to default.
    auto c = RenderTexture::GetTemporary(480, 270);
    auto d = RenderTexture::GetTemporary(480, 270);
    // Still 2, so both requests were met with the textures returned above.
    EXPECT_EQ(2, RenderTexture::temporaryCreated());
    EXPECT_EQ(FilterMode::Bilinear, c->filterMode);
    EXPECT_FALSE(c->isPowerOfTwo);
    // Another size or format is another texture.
    auto e = RenderTexture::GetTemporary(480, 270, 0, RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(3, RenderTexture::temporaryCreated());
    for (auto& t : {c, d, e})
        RenderTexture::ReleaseTemporary(t);
}

TEST(TemporaryTextures, SizesAreAtLeastOnePixelAndBadReturnsAreRefused) {
    PoolScope pool;
    LogCapture capture;
    struct Case {
        // The size asked for, then the size the texture must have.
        int w, h, wantW, wantH;
    } cases[] = {{0, 0, 1, 1}, {-5, 3, 1, 3}, {1 << 20, 2, RenderTexture::kMaxTemporarySide, 2}};
    // Each side is limited on its own: -5 by 3 becomes 1 by 3, and 1 << 20, which is 1048576, is
    // cut to kMaxTemporarySide while the height of 2 stays.
    for (const Case& c : cases) {
        auto t = RenderTexture::GetTemporary(c.w, c.h);
        EXPECT_EQ(c.wantW, t->width()) << c.w;
        EXPECT_EQ(c.wantH, t->height()) << c.h;
        RenderTexture::ReleaseTemporary(t);
    }
    auto t = RenderTexture::GetTemporary(4, 4);
    RenderTexture::ReleaseTemporary(t);
    RenderTexture::ReleaseTemporary(t);  // twice
    // This texture has the same size as the one above but was not lent by the pool, so the pool
    // must not take it in.
    RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>("mine", 4, 4));
    RenderTexture::ReleaseTemporary(nullptr);
    // Refused returns leave the count alone; it must not fall below zero.
    EXPECT_EQ(0, RenderTexture::temporaryOutstanding());
    // One error each for the second release, the texture from outside the pool and the null. The
    // capture has been open since the start, so this also shows that adjusting a size logs
    // nothing.
    EXPECT_EQ(3u, capture.Texts(LogType::Error).size());
}

TEST(CameraSettings, CopyFromTakesEverySettingButTheTransformAndBuffers) {
    World world;
    auto* main = world.CreateGameObject("main")->AddComponent<Camera>();
    // The position here and the command buffer below are the two things CopyFrom must leave
    // behind. Both are set on the source so that a wrongly copied one would show on the copy.
    main->transform()->SetPosition(Vec3(1, 2, 3));
    main->SetFieldOfView(40);
    main->SetFarClipPlane(300);
    // 0x30 has bits 4 and 5 set, so the mask selects layers 4 and 5.
    main->SetCullingMask(0x30u);
    main->SetClearFlags(CameraClearFlags::Depth);
    main->SetBackgroundColor(Color::red());
    main->SetRenderingPath(RenderingPath::DeferredShading);
    main->SetUseOcclusionCulling(false);
    main->SetDepthTextureMode(kDepthTextureDepth | kDepthTextureDepthNormals);
    main->AddCommandBuffer(CameraEvent::AfterEverything, std::make_shared<CommandBuffer>());
    auto* copy = world.CreateGameObject("copy")->AddComponent<Camera>();
    copy->CopyFrom(*main);
    EXPECT_FLOAT_EQ(40, copy->fieldOfView());
    EXPECT_FLOAT_EQ(300, copy->farClipPlane());
    EXPECT_EQ(0x30u, copy->cullingMask());
    EXPECT_EQ(CameraClearFlags::Depth, copy->clearFlags());
    EXPECT_EQ(Color::red(), copy->backgroundColor());
    EXPECT_EQ(RenderingPath::DeferredShading, copy->renderingPath());
    EXPECT_FALSE(copy->useOcclusionCulling());
    // 3 is the two depth texture flags combined, so both have to arrive.
    EXPECT_EQ(3u, copy->depthTextureMode());
    EXPECT_EQ(Vec3(0), copy->transform()->position());
    EXPECT_EQ(0, copy->commandBufferCount());
}

TEST(CameraSettings, ManualRenderRunsTheHooksOfADisabledCameraWithTheShaderAsked) {
    World world;
    GameObject* go = world.CreateGameObject("bloom");
    auto* cam = go->AddComponent<Camera>();
    // Disabling the camera keeps it out of Tick, so the renders counted later come from the
    // explicit calls alone.
    cam->SetEnabled(false);
    auto target = std::make_shared<RenderTexture>("bloom target", 512, 512);
    cam->SetTargetTexture(target);
    world.Tick(0.02f);
    EXPECT_EQ(0, cam->renderCount());  // disabled: not in the frame's render step

    auto shader = Shader::Register("Replace", {});
    Graphics::ClearDrawLog();
    // The shader and tag are given for this call, without installing a replacement on the camera
    // first.
    cam->RenderWithShader(shader, "RenderType");
    EXPECT_EQ(1, cam->renderCount());
    EXPECT_EQ(shader, cam->lastRenderShader());
    EXPECT_EQ("RenderType", cam->lastRenderTag());
    // With no command buffers attached a render logs a single entry, and it goes to the camera's
    // target texture, not to the screen.
    ASSERT_EQ(1u, Graphics::drawLog().size());
    EXPECT_EQ(target, Graphics::drawLog().back().destination);

    // Unlike RenderWithShader, this stays in force: plain Render() calls use the shader until
    // ResetReplacementShader, after which the last render shader is null.
    cam->SetReplacementShader(shader, "");
    cam->Render();
    EXPECT_EQ(shader, cam->lastRenderShader());
    EXPECT_EQ("", cam->lastRenderTag());
    cam->ResetReplacementShader();
    cam->Render();
    EXPECT_EQ(nullptr, cam->lastRenderShader());
    // The shader registry is static, so the entry registered here would otherwise still be there
    // for later tests.
    Shader::ClearRegistry();
}

TEST(CameraSettings, CommandBuffersRunAtTheirEventOnceEachAndCanBeDetached) {
    World world;
    GameObject* go = world.CreateGameObject("cam");
    auto* cam = go->AddComponent<Camera>();
    auto texture = std::make_shared<RenderTexture>("scene colour", 64, 64);
    auto buffer = std::make_shared<CommandBuffer>();
    // The destination is an identifier, not a texture. During the render it stands for the
    // camera's own image, which the log below shows as the source of the last copy.
    buffer->Blit(texture, RenderTargetIdentifier{0});
    cam->AddCommandBuffer(CameraEvent::BeforeImageEffects, buffer);
    cam->AddCommandBuffer(CameraEvent::BeforeImageEffects, buffer);  // once only
    EXPECT_EQ(1, cam->commandBufferCount());

    Graphics::ClearDrawLog();
    cam->Render();
    // Two entries: one blit from the buffer and one copy to the screen. Had the second
    // AddCommandBuffer counted, the blit would run twice and there would be three.
    ASSERT_EQ(2u, Graphics::drawLog().size());
    EXPECT_EQ(texture, Graphics::drawLog()[0].source);     // the buffer, into the camera's image
    EXPECT_EQ(Graphics::drawLog()[0].destination, Graphics::drawLog()[1].source);  // then the copy out
    EXPECT_EQ(Camera::ScreenTexture(), Graphics::drawLog()[1].destination);

    cam->RemoveCommandBuffer(CameraEvent::BeforeImageEffects, buffer);
    EXPECT_TRUE(cam->GetCommandBuffers(CameraEvent::BeforeImageEffects).empty());
    Graphics::ClearDrawLog();
    cam->Render();
    // With the buffer detached only the copy to the screen is left.
    EXPECT_EQ(1u, Graphics::drawLog().size());
}

TEST(CameraSettings, ProjectorAndKitStandInsAreAddedByName) {
    World world;
    GameObject* go = world.CreateGameObject("warning");
    // Adding by name returns a base pointer, so the cast checks the concrete type. It also covers
    // a failed add, since casting null gives null.
    EXPECT_NE(nullptr, dynamic_cast<Projector*>(go->AddComponent("Projector")));
    auto* scroll = dynamic_cast<TextureScroller*>(go->AddComponent("TextureScroller"));
    ASSERT_NE(nullptr, scroll);
    scroll->Restart();
    EXPECT_EQ(1, scroll->restartCount());
    EXPECT_NE(nullptr, dynamic_cast<BloomKitEffect*>(go->AddComponent("BloomKitEffect")));
}
