/*
 * Draws the scene camera at a reduced viewport and blurs the result, and in a second component
 * renders a camera into a small texture that a command buffer draws back. In ScreenBlurEffect,
 * OnPreRender saves and shrinks the viewport, then OnRenderImage restores it before blurring
 * between two temporary textures. Enabling takes a set of layers out of the scene camera, and
 * disabling puts them back. In RTSceneRen, OnPreCull swaps the camera's target and OnPostRender
 * undoes the swap, so the two have to run as a pair around a render.
 */
#include "presentation/imageeffects/CameraFeeds.h"

#include <algorithm>

#include "engine/render/Graphics.h"
#include "engine/render/KitComponents.h"
#include "engine/scene/GameObject.h"
#include "presentation/imageeffects/ImageEffectSupport.h"

using engine::Graphics;
using engine::RenderTexturePtr;

// ---- ScreenBlurEffect ----

namespace {

engine::Camera* CameraNamed(engine::Ref<engine::Camera>& cache, const char* name) {
    // A failed lookup leaves the cache empty, so the next call searches by name again.
    if (!cache)
        if (engine::GameObject* go = engine::GameObject::Find(name)) cache = go->GetComponent<engine::Camera>();
    return cache.Get();
}

std::uint32_t Bit(int layer) {
    // The unsigned 1 keeps a shift into bit 31 defined; layer has to be 0..31. Layer 10, for
    // example, gives 1024.
    return 1u << layer;
}

}  // namespace

engine::Camera* ScreenBlurEffect::MainCamera() {
    return CameraNamed(_mainCamera, "Camera");
}

engine::Camera* ScreenBlurEffect::UICamera() {
    return CameraNamed(_uiCamera, "UICamera");
}

const engine::MaterialPtr& ScreenBlurEffect::_Material() {
    if (!material_ && shader) material_ = imagefx::MakeTested(shader);
    return material_;
}

void ScreenBlurEffect::OnEnable() {
    if (engine::Camera* main = MainCamera()) {
        // Starts from the camera's current mask, so layers outside kHiddenLayers keep their state.
        std::uint32_t mask = main->cullingMask();
        for (int layer : kHiddenLayers)
            mask &= ~Bit(layer);
        main->SetCullingMask(mask);
    }
    if (engine::Camera* ui = UICamera()) uiRectAtEnable_ = ui->rect();
}

void ScreenBlurEffect::OnDisable() {
    if (engine::Camera* main = MainCamera()) {
        std::uint32_t mask = main->cullingMask();
        // Layer 10 stays out while the kit's bloom on the camera shows it.
        bool kitBloom = false;
        // One enabled component among several is enough to hold layer 10 back.
        for (auto* b : main->GetComponents<engine::BloomKitEffect>())
            kitBloom = kitBloom || b->enabled();
        if (!kitBloom) mask |= Bit(10);
        for (int layer : kHiddenLayers)
            if (layer != 10) mask |= Bit(layer);
        main->SetCullingMask(mask);
    }
    RestoreRects();
}

void ScreenBlurEffect::OnDestroy() {
    RestoreRects();
}

void ScreenBlurEffect::RestoreRects() {
    // Uses the cached references directly, so no search by name runs during teardown and a camera
    // that was never found is skipped.
    if (engine::Camera* main = _mainCamera.Get()) main->SetRect(originalRect);
    if (engine::Camera* ui = _uiCamera.Get()) ui->SetRect(originalRect);
}

void ScreenBlurEffect::OnPreRender() {
    engine::Camera* main = MainCamera();
    if (main == nullptr) return;
    // Read afresh on each render, which relies on OnRenderImage having put the full viewport back.
    // Otherwise, at downSample 2, a width of 1 would become 0.5, then 0.25.
    originalRect = main->rect();
    // A reduction below 1 would make the viewport empty, negative or endless.
    if (downSample < 1) return;
    const float f = static_cast<float>(downSample);
    // The corner stays and only the size shrinks: at downSample 2 a 1 × 1 viewport becomes 0.5 ×
    // 0.5, while a 1 × 1 interface viewport grows to 2 × 2.
    scaledRect = engine::Rect(originalRect.x, originalRect.y, originalRect.width / f, originalRect.height / f);
    main->SetRect(scaledRect);
    // Scaled from the viewport it had when the blur was enabled, so the
    // scale does not grow frame after frame.
    if (engine::Camera* ui = UICamera())
        ui->SetRect(engine::Rect(uiRectAtEnable_.x, uiRectAtEnable_.y, uiRectAtEnable_.width * f,
                                 uiRectAtEnable_.height * f));
}

void ScreenBlurEffect::OnRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
    if (engine::Camera* main = MainCamera()) main->SetRect(originalRect);
    source->filterMode = filterMode;
    const engine::MaterialPtr& m = _Material();
    if (!m) return;
    RenderTexturePtr first = imagefx::Temporary(source->width(), source->height(), source->format());
    RenderTexturePtr second = imagefx::Temporary(source->width(), source->height(), source->format());
    Graphics::Blit(source, first);
    const int rounds = std::clamp(iteration, 0, kMaxIterations);
    // Each round blits there and back, so the result ends in first whatever the count. Three
    // rounds make six blits, and zero rounds leave a plain copy.
    for (int i = 0; i < rounds; ++i) {
        m->SetFloat("_BlurRadius", BlurRadius);
        Graphics::Blit(first, second, m, -1);
        Graphics::Blit(second, first, m, -1);
    }
    Graphics::Blit(first, destination);
    imagefx::Release(first);
    imagefx::Release(second);
}

// ---- RTSceneRen ----

const RenderTexturePtr& RTSceneRen::sceneColorRT() {
    // Later edits to rtWidth or rtHeight have no effect until ChangeRTSize drops this copy. The
    // sizes are clamped here too because the fields are public and can hold zero or negative
    // values.
    if (!_sceneColorRT) {
        _sceneColorRT = std::make_shared<engine::RenderTexture>(
            "SceneColorRT", std::clamp(rtWidth, 1, 16384), std::clamp(rtHeight, 1, 16384), 16,
            engine::RenderTextureFormat::ARGB32, engine::RenderTextureReadWrite::Linear);
        _sceneColorRT->Create();
    }
    return _sceneColorRT;
}

void RTSceneRen::ChangeRTSize(int width, int height) {
    rtWidth = std::clamp(width, 1, 16384);
    rtHeight = std::clamp(height, 1, 16384);
    if (_sceneColorRT) _sceneColorRT->Release();
    _sceneColorRT.reset();
    sceneColorRT();
    // The attached buffer would otherwise keep drawing the released copy.
    if (isAdded && _cmBuffer) FillBuffer();
}

void RTSceneRen::Awake() {
    mCamera = GetComponent<engine::Camera>();
}

void RTSceneRen::FillBuffer() {
    // Without the clear, refilling after a size change would add a second blit behind the old one.
    _cmBuffer->Clear();
    _cmBuffer->Blit(sceneColorRT(), engine::RenderTargetIdentifier{0});
}

void RTSceneRen::OnEnable() {
    engine::Camera* cam = mCamera.Get();
    if (isAdded || cam == nullptr) return;
    _cmBuffer = std::make_shared<engine::CommandBuffer>();
    _cmBuffer->name = "RTSceneRen";
    FillBuffer();
    // camEvent has to keep its value while the buffer is attached, because OnDisable removes the
    // buffer from the event that camEvent names then.
    cam->AddCommandBuffer(camEvent, _cmBuffer);
    isAdded = true;
}

void RTSceneRen::OnDisable() {
    if (!isAdded) return;
    if (_cmBuffer) _cmBuffer->Clear();
    if (engine::Camera* cam = mCamera.Get()) cam->RemoveCommandBuffer(camEvent, _cmBuffer);
    isAdded = false;
}

void RTSceneRen::OnPreCull() {
    engine::Camera* cam = mCamera.Get();
    if (cam == nullptr) return;
    preTex = cam->targetTexture();
    // A camera that already has a target keeps it, and the small copy is not rendered into.
    if (!preTex) cam->SetTargetTexture(sceneColorRT());
}

void RTSceneRen::OnPostRender() {
    // A null preTex is put back too, so the next OnPreCull finds no target and redirects the
    // camera again.
    if (engine::Camera* cam = mCamera.Get()) cam->SetTargetTexture(preTex);
}
